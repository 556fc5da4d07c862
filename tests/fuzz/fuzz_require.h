// FUZZ_REQUIRE(condition): a property the target checks. When it does not
// hold, the condition and its place are printed and the process aborts, which
// libFuzzer reports as a finding with the input that shows it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

[[noreturn]] inline void PropertyFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
    std::abort();
}

}  // namespace Fuzz

#define FUZZ_REQUIRE(condition) ((condition) ? (void)0 : ::Fuzz::PropertyFailed(#condition, __FILE__, __LINE__))
