// Whether a line of the sorted work file belongs to the group whose head is
// another line.
//
// Exact rule: columns 1-60 (the keys, padded with spaces) are equal.
// Subset rule (subset true), in addition: the key of one line without its
// trailing spaces occurs anywhere in the whole other line, every column
// counted (title, number and path too), compared byte for byte. An empty key
// occurs in every line.
#pragma once

#include <string_view>

namespace Checker {

bool LinesMatch(std::string_view head, std::string_view line, bool subset);

// The key of a work line without its trailing spaces.
std::string_view TrimmedKey(std::string_view line);

}  // namespace Checker
