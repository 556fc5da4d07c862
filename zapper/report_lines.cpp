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
    // "##,###" would print a number above 99,999 as "%100,000" and run it into
    // the database path; such numbers are written as plain digits instead,
    // which keep six columns up to 999,999, and a blank always parts them
    // from the path.
    if (recipeNumber <= 99999) {
        line += Shell::FormatPicture("##,###", static_cast<double>(recipeNumber));
    } else {
        line += std::to_string(recipeNumber);
        if (static_cast<int>(line.size()) >= DatabaseColumn - 1) line += ' ';
    }
    return PadToColumn(std::move(line), DatabaseColumn) + std::string(database);
}

}  // namespace Zapper
