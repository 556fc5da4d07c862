/*
 * Pads by byte count: a 5-character text padded to column 62 gets 56 blanks and is then 61 long.
 */
#include "shell/report_columns.h"

#include "shell/number_picture.h"

namespace Shell {

namespace {

constexpr std::int64_t LargestPictured = 99999;

}  // namespace

std::string PadToColumn(std::string text, int column) {
    if (static_cast<int>(text.size()) < column - 1) text.append(column - 1 - text.size(), ' ');
    return text;
}

std::string RecipeNumberText(std::int64_t number) {
    if (number <= LargestPictured) return FormatPicture("##,###", static_cast<double>(number));
    return std::to_string(number);
}

void AppendNumberColumn(std::string& line, std::int64_t number, int nextColumn) {
    line += RecipeNumberText(number);
    // With nextColumn 69, the number 1000000 after 61 characters makes 68, where padding adds
    // nothing; this blank keeps it apart from the next text.
    if (number > LargestPictured && static_cast<int>(line.size()) >= nextColumn - 1) line += ' ';
    line = PadToColumn(std::move(line), nextColumn);
}

}  // namespace Shell
