/*
 * Builds a work line with plain string operations and takes one apart again over the same fixed
 * columns. Padding turns the title's line feeds into blanks, so RewriteLine notes their columns
 * after the number, and ParseRewriteLine hands that tail to RestoreLineFeeds to put them back. The
 * key is not read back.
 */
#include "tests/support/reference_work_lines.h"

#include <cstdio>

namespace TestSupport {

namespace {

constexpr std::size_t Columns = 60;

std::string Padded(std::string_view text) {
    std::string field(text.substr(0, Columns));
    for (char& c : field)
        if (c == '\n') c = ' ';
    field.resize(Columns, ' ');
    return field;
}

}  // namespace

std::string RewriteLine(std::string_view key, std::string_view title, std::int64_t recordNumber) {
    char number[24];
    std::snprintf(number, sizeof number, " %17lld ", static_cast<long long>(recordNumber));
    std::string line = Padded(key) + Padded(title) + number;
    std::string_view shown = title.substr(0, Columns);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\n') continue;
        char mark[4];
        // Columns count from 1: a line feed at index 4 gives "+05". The title is cut to 60 first,
        // so two digits suffice and the mark fits its four bytes.
        std::snprintf(mark, sizeof mark, "+%02zu", i + 1);
        line += mark;
    }
    return line;
}

DbFiles::WorkLine ParseRewriteLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    DbFiles::WorkLine fields;
    // A line that ends inside the title yields what is there, padded with blanks; one without a
    // title yields 60 blanks.
    fields.title = line.size() > 2 * Columns ? std::string(line.substr(Columns, Columns))
                                             : (line.size() > Columns ? std::string(line.substr(Columns)) : "");
    fields.title.resize(Columns, ' ');
    std::size_t position = 2 * Columns;
    while (position < line.size() && line[position] == ' ') ++position;
    const bool negative = position < line.size() && line[position] == '-';
    if (negative) ++position;
    std::int64_t value = 0;
    while (position < line.size() && line[position] >= '0' && line[position] <= '9')
        value = value * 10 + (line[position++] - '0');
    fields.recordNumber = negative ? -value : value;
    if (position < line.size()) DbFiles::RestoreLineFeeds(line.substr(position), fields.title.data());
    return fields;
}

}  // namespace TestSupport
