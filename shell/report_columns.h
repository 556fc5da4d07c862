// The columns of the recipe lines of the reports (CAT.TXT, NOCAT.TXT,
// PREVIEW.TXT): the title from column 1, a recipe number in six columns from
// column 62, the next column from 69. Columns are counted from 1 and reached
// by writing spaces; a text that already reaches past a column gets no
// spaces and is never cut.
#pragma once

#include <cstdint>
#include <string>

namespace Shell {

// The text followed by spaces up to (not including) the 1-based column.
std::string PadToColumn(std::string text, int column);

// A recipe number in the picture "##,###". "##,###" would print a number
// above 99,999 as "%100,000"; such numbers are plain digits instead, which
// keep six columns up to 999,999.
std::string RecipeNumberText(std::int64_t number);

// Appends RecipeNumberText(number), then spaces up to nextColumn; a number
// of plain digits that reaches nextColumn - 1 gets one blank after it, so
// that it never runs into the next column's text.
void AppendNumberColumn(std::string& line, std::int64_t number, int nextColumn);

}  // namespace Shell
