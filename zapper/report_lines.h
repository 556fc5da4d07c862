// Lines shared by the two reports of this program, CAT.TXT and NOCAT.TXT.
//
// A recipe line holds the title from column 1 (a line feed byte in it as a
// space), the recipe number in the picture "##,###" from column 62 and the
// database directory from column 69. A number above 99,999 is too wide for
// the picture and is printed in full after a "%" ("%100,001"), then one
// blank and the directory. Columns are reached by writing spaces; a text
// that already reaches past a column gets no spaces (and is never cut).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/report_columns.h"

namespace Zapper {

inline constexpr int NumberColumn = 62;
inline constexpr int DatabaseColumn = 69;

using Shell::PadToColumn;

// "Title", "Number", "Database" and the line of dashes under them.
std::string ColumnHeadLine();
std::string ColumnRuleLine();

std::string RecipeLine(std::string_view title, std::int64_t recipeNumber, std::string_view database);

// The same line appended to text; allocates nothing once text has room.
void AppendRecipeLine(std::string& text, std::string_view title, std::int64_t recipeNumber,
                      std::string_view database);

}  // namespace Zapper
