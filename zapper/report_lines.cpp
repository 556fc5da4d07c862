#include "zapper/report_lines.h"

#include <algorithm>
#include <cstring>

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

namespace {

// The number in the picture "##,###" into out (at least 32 bytes): six
// columns, right-aligned with blanks, or "%" and the whole grouped number
// when it is wider. Returns the length.
std::size_t FormatNumberPicture(std::int64_t number, char* out) {
    char digits[24];
    std::size_t count = 0;
    for (std::uint64_t rest = static_cast<std::uint64_t>(number); count == 0 || rest > 0; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    char grouped[32];
    std::size_t length = 0;
    for (std::size_t i = count; i-- > 0;) {
        grouped[length++] = digits[i];
        if (i > 0 && i % 3 == 0) grouped[length++] = ',';
    }
    constexpr std::size_t Field = 6;
    std::size_t at = 0;
    if (length < Field)
        for (; at < Field - length; ++at) out[at] = ' ';
    else if (length > Field)
        out[at++] = '%';
    std::memcpy(out + at, grouped, length);
    return at + length;
}

}  // namespace

void AppendRecipeLine(std::string& text, std::string_view title, std::int64_t recipeNumber,
                      std::string_view database) {
    // The picture's own formatting takes care of the numbers no recipe has.
    if (recipeNumber < 0) {
        text += RecipeLine(title, recipeNumber, database);
        return;
    }
    const std::size_t start = text.size();
    text.append(title);
    std::replace(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), '\n', ' ');
    auto padTo = [&](int column) {
        const std::size_t width = text.size() - start;
        if (width < static_cast<std::size_t>(column - 1)) text.append(static_cast<std::size_t>(column - 1) - width, ' ');
    };
    padTo(NumberColumn);
    char number[32];
    text.append(number, FormatNumberPicture(recipeNumber, number));
    if (text.size() - start >= static_cast<std::size_t>(DatabaseColumn - 1)) text += ' ';
    padTo(DatabaseColumn);
    text.append(database);
}

}  // namespace Zapper
