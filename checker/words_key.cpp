/*
 * Builds a key that does not depend on word order: it cuts the comparison key into words, sorts
 * them and joins them again. The words are views into key or reduced, so neither string store may
 * change while they are in use.
 */
#include "checker/words_key.h"

#include <algorithm>
#include <vector>

#include "checker/comparison_key.h"

namespace Checker {

namespace {

bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string WordsKey(std::string_view title, const CheckerOptions& options) {
    CheckerOptions spacesKept = options;
    // With IgnoreSpecial on, the comparison key would lose its spaces, and with them the borders
    // of the words.
    spacesKept.IgnoreSpecial = false;
    const std::string key = MakeComparisonKey(title, spacesKept);

    std::vector<std::string_view> words;
    std::vector<std::string> reduced;
    std::size_t at = 0;
    while (at < key.size()) {
        const std::size_t start = key.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        std::size_t end = key.find(' ', start);
        if (end == std::string::npos) end = key.size();
        words.push_back(std::string_view(key).substr(start, end - start));
        at = end;
    }
    // Done before the sort because it can change the order: "(B" sorts before "A", but "B" after
    // it.
    if (options.IgnoreSpecial) {
        reduced.reserve(words.size());
        for (std::string_view word : words) {
            std::string kept;
            for (char c : word)
                if (IsLetterOrDigit(c)) kept += c;
            if (!kept.empty()) reduced.push_back(std::move(kept));
        }
        words.assign(reduced.begin(), reduced.end());
    }
    std::sort(words.begin(), words.end());
    std::string sorted;
    sorted.reserve(key.size());
    for (std::string_view word : words) {
        if (!sorted.empty() && !options.IgnoreSpecial) sorted += ' ';
        sorted += word;
    }
    return sorted;
}

}  // namespace Checker
