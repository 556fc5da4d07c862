#include "zapper/report_lines.h"

#include <cstdio>

#include "shell/number_picture.h"

namespace Zapper {

std::string PadToColumn(std::string text, int column) {
    if (static_cast<int>(text.size()) < column - 1) text.append(column - 1 - text.size(), ' ');
    return text;
}

std::string ColumnHeadLine() { return PadToColumn(PadToColumn("Title", NumberColumn) + "Number", DatabaseColumn) + "Database"; }

std::string ColumnRuleLine() { return PadToColumn(PadToColumn("-----", NumberColumn) + "------", DatabaseColumn) + "--------"; }

std::string RecipeLine(std::string_view title, std::int64_t recipeNumber, std::string_view database) {
    std::string line;
    AppendRecipeLine(line, title, recipeNumber, database);
    return line;
}

void AppendRecipeLine(std::string& text, std::string_view title, std::int64_t recipeNumber,
                      std::string_view database) {
    const std::size_t start = text.size();
    auto padTo = [&text, start](int column) {
        const std::size_t width = static_cast<std::size_t>(column - 1);
        if (text.size() - start < width) text.append(width - (text.size() - start), ' ');
    };
    text.append(title);
    padTo(NumberColumn);
    // "##,###" would print a number above 99,999 as "%100,000" and run it into
    // the database path; such numbers are written as plain digits instead,
    // which keep six columns up to 999,999, and a blank always parts them
    // from the path.
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(recipeNumber));
    if (recipeNumber >= 0 && recipeNumber <= 99999) {
        // "##,###": right-aligned in six columns, a comma before the last three digits.
        char field[6];
        int position = 6;
        for (int k = length - 1, placed = 0; k >= 0; --k, ++placed) {
            if (placed == 3) field[--position] = ',';
            field[--position] = digits[k];
        }
        text.append(static_cast<std::size_t>(position), ' ');
        text.append(field + position, static_cast<std::size_t>(6 - position));
    } else if (recipeNumber < 0) {
        text += Shell::FormatPicture("##,###", static_cast<double>(recipeNumber));
    } else {
        text.append(digits, static_cast<std::size_t>(length));
        if (text.size() - start >= static_cast<std::size_t>(DatabaseColumn - 1)) text += ' ';
    }
    padTo(DatabaseColumn);
    text.append(database);
}

}  // namespace Zapper
