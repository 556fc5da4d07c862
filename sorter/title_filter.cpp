#include "sorter/title_filter.h"

#include <algorithm>

#include "shell/path_table.h"

namespace Sorter {

namespace {

bool IsUpperCase(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void ExpandAmpersands(std::string& title) {
    const std::string saved = title;
    for (std::size_t at = title.find(" & "); at != std::string::npos; at = title.find(" & "))
        title.replace(at, 3, IsUpperCase(title) ? " AND " : " And ");
    if (title.size() > FilteredTitleLimit) title = saved;
}

void CompressAnds(std::string& title) {
    for (;;) {
        std::size_t at = Shell::UpperCase(title).find(" AND ");
        if (at == std::string::npos) return;
        title.replace(at, 5, " & ");
    }
}

void TildesToCommas(std::string& title) { std::replace(title.begin(), title.end(), '~', ','); }

void SqueezeSpaces(std::string& title) {
    auto end = std::unique(title.begin(), title.end(), [](char a, char b) { return a == ' ' && b == ' '; });
    title.erase(end, title.end());
}

void StripCharacters(std::string& title, std::string_view characters) {
    for (char c : characters.substr(0, 15)) {
        if (c == ' ') continue;
        title.erase(std::remove(title.begin(), title.end(), c), title.end());
    }
}

}  // namespace

std::string FilterTitle(std::string_view title, const Shell::SorterOptions& options) {
    std::string result(title);
    result += ' ';
    if (options.ExpandAmpersand == "Y") ExpandAmpersands(result);
    if (options.CompressAnd == "Y") CompressAnds(result);
    if (options.TildeToComma == "Y") TildesToCommas(result);
    if (options.SqueezeSpaces == "Y") SqueezeSpaces(result);
    StripCharacters(result, options.FilterCharacters);
    return result;
}

}  // namespace Sorter
