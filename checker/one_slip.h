// Whether two comparison keys are one slip apart, the pairs that
// --match=near joins (match_method.h).
//
// OneEditApart(a, b): the keys differ by exactly one edit: one byte
// inserted or removed, one byte replaced, or two neighbouring bytes swapped.
// Equal keys are not one edit apart.
//
// IsOneSlip(a, b): OneEditApart, both keys at least MinimumSlipLength bytes
// long, and the edit is not one that makes another number of a numbered
// part or version:
//   - it touches a digit (a digit inserted, removed, replaced or replacing,
//     or swapped): "PART 1 OF 2" and "PART 2 OF 2", "#1" and "#4";
//   - it turns one roman number into another: the run of the letters I, V
//     and X around the edit is in both keys a roman number from I to XXXIX
//     standing as a word (no letter right before or after it; or, for keys
//     whose spaces were dropped, at the key's end): "TAMALE PIE II" and
//     "TAMALE PIE III", "PART IV" and "PART VI".
// Both are symmetric and never fail; keys are compared byte for byte,
// without the blanks that pad them in the work file.
#pragma once

#include <cstddef>
#include <string_view>

namespace Checker {

inline constexpr std::size_t MinimumSlipLength = 10;

bool OneEditApart(std::string_view a, std::string_view b);

bool IsOneSlip(std::string_view a, std::string_view b);

}  // namespace Checker
