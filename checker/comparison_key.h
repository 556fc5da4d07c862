// The comparison key of a title: two titles are exact duplicates when their
// keys are equal.
//
// MakeComparisonKey(title, options):
// 1. Every " AND " (any case, a space on both sides) becomes " & ", one at a
//    time, each search starting again from the beginning.
// 2. With IgnoreSpecial or IgnoreNumerics on, only letters A-Z (after
//    upper-casing a-z), digits (unless IgnoreNumerics is on) and every other
//    byte (unless IgnoreSpecial is on) are kept.
// 3. The key is upper case; only a-z change, bytes from 128 up stay as they
//    are. It is never longer than the title and never fails.
//
// PutComparisonKey writes the same key at out (room for the title's bytes)
// and returns its length, with no string of its own.
//
// GathersRecipe: a record is gathered when it is not flagged for deletion, or
// when IncludeFlagged is on.
#pragma once

#include <string>
#include <string_view>

#include "checker/checker_options.h"
#include "dbfiles/index_record.h"

namespace Checker {

std::string MakeComparisonKey(std::string_view title, const CheckerOptions& options);
std::size_t PutComparisonKey(std::string_view title, const CheckerOptions& options, char* out);

bool GathersRecipe(const DbFiles::IndexRecord& record, const CheckerOptions& options);

}  // namespace Checker
