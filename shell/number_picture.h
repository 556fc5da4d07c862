// Number pictures: "#,###,###", "##,###", "###.##%", "Database File ##:".
//
// Each "#" is a digit position; the number is right-aligned in the field with
// leading blanks. A comma among the "#"s puts commas between groups of three
// digits and takes one position; a point places the decimal point, and the
// fraction is rounded to the "#"s after it. Every other character is printed
// unchanged. A number too wide for its field is printed in full, preceded by
// "%". The field is the run from the first "#" to the last "#".
#pragma once

#include <string>
#include <string_view>

namespace Shell {

std::string FormatPicture(std::string_view picture, double value);

// The decimal text of a whole number with thousands separators: 1234567
// gives 1,234,567.
std::string GroupDigits(long long number);

}  // namespace Shell
