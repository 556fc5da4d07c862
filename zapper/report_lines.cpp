#include "zapper/report_lines.h"

namespace Zapper {

std::string ColumnHeadLine() { return PadToColumn(PadToColumn("Title", NumberColumn) + "Number", DatabaseColumn) + "Database"; }

std::string ColumnRuleLine() { return PadToColumn(PadToColumn("-----", NumberColumn) + "------", DatabaseColumn) + "--------"; }

std::string RecipeLine(std::string_view title, std::int64_t recipeNumber, std::string_view database) {
    std::string line = PadToColumn(std::string(title), NumberColumn);
    // A blank always parts a number of more than six digits from the path.
    Shell::AppendNumberColumn(line, recipeNumber, DatabaseColumn);
    return line + std::string(database);
}

void AppendRecipeLine(std::string& text, std::string_view title, std::int64_t recipeNumber,
                      std::string_view database) {
    text += RecipeLine(title, recipeNumber, database);
}

}  // namespace Zapper
