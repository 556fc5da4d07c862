// How much of each sweep the fault tests run. A sanitizer build runs the
// programs several times slower, so it takes every 4th point of a sweep and
// fewer random instants; FAULT_STRIDE overrides the step of the sweeps.
#pragma once

#include <algorithm>
#include <cstdlib>

namespace FaultTest {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SanitizerBuild = true;
#else
inline constexpr bool SanitizerBuild = false;
#endif

inline int SweepStride() {
    const char* text = std::getenv("FAULT_STRIDE");
    if (text) return std::max(1, std::atoi(text));
    return SanitizerBuild ? 4 : 1;
}

}  // namespace FaultTest
