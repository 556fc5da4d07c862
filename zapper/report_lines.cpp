#include "zapper/report_lines.h"

#include "shell/number_picture.h"

namespace Zapper {

std::string PadToColumn(std::string text, int column) {
    if (static_cast<int>(text.size()) < column - 1) text.append(column - 1 - text.size(), ' ');
    return text;
}

std::string ColumnHeadLine() { return PadToColumn(PadToColumn("Title", NumberColumn) + "Number", DatabaseColumn) + "Database"; }

std::string ColumnRuleLine() { return PadToColumn(PadToColumn("-----", NumberColumn) + "------", DatabaseColumn) + "--------"; }

std::string RecipeLine(std::string_view title, std::int64_t recipeNumber, std::string_view database) {
    std::string line = PadToColumn(std::string(title), NumberColumn);
    line += Shell::FormatPicture("##,###", static_cast<double>(recipeNumber));
    return PadToColumn(std::move(line), DatabaseColumn) + std::string(database);
}

}  // namespace Zapper
