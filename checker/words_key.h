// The words key of a title, the key of --match=words: the words of the
// comparison key in sorted order, so that titles made of the same words in
// another order (Chicken Curry, Curry Chicken) have equal keys.
//
// WordsKey(title, options):
// 1. The comparison key of the title with its spaces kept
//    (comparison_key.h: " AND " as " & ", upper case, digits dropped with
//    IgnoreNumerics on).
// 2. Its words: the runs of bytes between spaces (several spaces part two
//    words as one does; spaces at either end part nothing).
// 3. With IgnoreSpecial on, each word loses its special characters, as the
//    comparison key does; a word left empty is dropped.
// 4. The words in byte order, joined by one space; with IgnoreSpecial on by
//    nothing, as that key holds no spaces.
// The key is never longer than the title and never fails.
#pragma once

#include <string>
#include <string_view>

#include "checker/checker_options.h"

namespace Checker {

std::string WordsKey(std::string_view title, const CheckerOptions& options);

}  // namespace Checker
