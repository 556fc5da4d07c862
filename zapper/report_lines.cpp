#include "zapper/report_lines.h"

#include <algorithm>

#include "shell/number_picture.h"

namespace Zapper {

std::string ColumnHeadLine() { return PadToColumn(PadToColumn("Title", NumberColumn) + "Number", DatabaseColumn) + "Database"; }

std::string ColumnRuleLine() { return PadToColumn(PadToColumn("-----", NumberColumn) + "------", DatabaseColumn) + "--------"; }

std::string RecipeLine(std::string_view title, std::int64_t recipeNumber, std::string_view database) {
    std::string line(title);
    // A line feed byte (a damaged title) would split the report line.
    std::replace(line.begin(), line.end(), '\n', ' ');
    line = PadToColumn(std::move(line), NumberColumn);
    line += Shell::FormatPicture("##,###", static_cast<double>(recipeNumber));
    // A number too wide for the picture ("%100,000") still gets a blank
    // before the path.
    if (static_cast<int>(line.size()) >= DatabaseColumn - 1) line += ' ';
    return PadToColumn(std::move(line), DatabaseColumn) + std::string(database);
}

void AppendRecipeLine(std::string& text, std::string_view title, std::int64_t recipeNumber,
                      std::string_view database) {
    text += RecipeLine(title, recipeNumber, database);
}

}  // namespace Zapper
