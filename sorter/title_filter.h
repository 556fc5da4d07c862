// Title filters: the cleaning a title gets on its way into a sorted index.
//
// FilterTitle(title, options) takes a stored title (0-60 bytes) and returns
// the filtered title (1-61 bytes; it may end in spaces). The steps run in
// this order, each on the result of the one before:
//   1. one space is appended, so that a word at the end can match " and ";
//   2. ExpandAmpersand: every " & " becomes " AND " while the whole
//      title is upper case, else " And "; when that makes the title longer
//      than 61 bytes, every expansion is undone;
//   3. CompressAnd: every " and " in any letter case becomes " & ";
//   4. TildeToComma: every "~" becomes ",";
//   5. SqueezeSpaces: runs of spaces shrink to one space;
//   6. always: every byte named by a non-blank position 1-15 of
//      FilterCharacters is deleted (exact byte match).
// Every search starts again from the beginning after a replacement, so
// occurrences that a replacement brings together are handled too.
//
// The caller keeps the first 60 bytes: their upper case form is the sort key
// and they are the title written back. Never fails.
#pragma once

#include <string>
#include <string_view>

#include "sorter/sorter_options.h"

namespace Sorter {

inline constexpr std::size_t FilteredTitleLimit = 61;

std::string FilterTitle(std::string_view title, const SorterOptions& options);

// The same into a caller's buffer of at least FilteredTitleLimit bytes and at
// least title.size() + 1 (an expansion may lengthen a title up to 61 bytes);
// returns the filtered length. Allocates nothing.
std::size_t FilterTitle(std::string_view title, const SorterOptions& options, char* out);

}  // namespace Sorter
