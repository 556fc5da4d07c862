// Work split into parts that run at the same time: the old records of a
// batch are fetched by several threads at once, because each fetch is a
// page-cache lookup and a copy, and one thread alone spends most of the
// rewrite on them.
//
//   Platform::RunInParts(parts, [&](std::size_t part) { ... });
//
// Part 0 runs on the calling thread, every other part on a thread of its
// own; RunInParts returns when all are done. When parts throw, the
// exception of the lowest-numbered one is rethrown (the others are
// dropped), so the error reported does not depend on timing. The threads
// block every signal: interrupts, resizes and stops reach the main thread,
// as the terminal code expects. A thread that cannot be started leaves its
// part to the calling thread. Parts must not draw on the screen.
#pragma once

#include <cstddef>
#include <functional>

namespace Platform {

// How many parts work of `units` units is worth splitting into: one part
// per `unitsPerPart`, at most PartsAtMost and no more than the processors
// the program may use.
std::size_t PartsFor(std::size_t units, std::size_t unitsPerPart);

inline constexpr std::size_t PartsAtMost = 4;

void RunInParts(std::size_t parts, const std::function<void(std::size_t part)>& work);

}  // namespace Platform
