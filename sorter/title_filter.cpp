#include "sorter/title_filter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Sorter {

namespace {

// Room for a title that an expansion may lengthen: an expansion that would
// pass 61 bytes is never made, so a longer title is never copied here.
constexpr std::size_t WorkRoom = FilteredTitleLimit;

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

bool IsAnd(const char* at) {
    return (at[0] == 'a' || at[0] == 'A') && (at[1] == 'n' || at[1] == 'N') && (at[2] == 'd' || at[2] == 'D');
}

// Every " & " becomes " AND " (title all upper case) or " And ". Searching
// again from the start after each replacement finds exactly the '&' bytes
// that have a space on both sides, as a replacement keeps the spaces and
// brings no '&'; so one pass does it. Undone whole past the limit.
std::size_t ExpandAmpersands(char* title, std::size_t length) {
    std::size_t found = 0;
    bool upper = true;
    for (std::size_t i = 0; i < length; ++i) {
        if (IsLower(title[i])) upper = false;
        if (title[i] == '&' && i > 0 && i + 1 < length && title[i - 1] == ' ' && title[i + 1] == ' ') ++found;
    }
    if (found == 0 || length + 2 * found > FilteredTitleLimit) return length;
    const char* word = upper ? "AND" : "And";
    char source[WorkRoom];
    std::memcpy(source, title, length);
    std::size_t out = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (source[i] == '&' && i > 0 && i + 1 < length && source[i - 1] == ' ' && source[i + 1] == ' ') {
            std::memcpy(title + out, word, 3);
            out += 3;
        } else {
            title[out++] = source[i];
        }
    }
    return out;
}

// Every " and " in any letter case becomes " & ". As above, the repeated
// search from the start comes to every "and" with a space on both sides.
std::size_t CompressAnds(char* title, std::size_t length) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < length;) {
        if (i > 0 && i + 3 < length && title[i - 1] == ' ' && title[i + 3] == ' ' && IsAnd(title + i)) {
            title[out++] = '&';
            i += 3;
        } else {
            title[out++] = title[i++];
        }
    }
    return out;
}

// Tildes to commas, space runs squeezed and filter characters deleted, in one
// pass: the squeeze looks at the title as it is before the deletion.
std::size_t FinishTitle(char* title, std::size_t length, const SorterOptions& options) {
    const bool tildes = options.TildeToComma;
    const bool squeeze = options.SqueezeSpaces;
    std::uint64_t deleted[4] = {0, 0, 0, 0};
    bool anyDeleted = false;
    const std::string& characters = options.FilterCharacters;
    for (std::size_t i = 0; i < characters.size() && i < 15; ++i) {
        unsigned char c = static_cast<unsigned char>(characters[i]);
        if (c == ' ') continue;
        deleted[c >> 6] |= std::uint64_t(1) << (c & 63);
        anyDeleted = true;
    }
    if (!tildes && !squeeze && !anyDeleted) return length;
    std::size_t out = 0;
    bool afterSpace = false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = title[i];
        if (tildes && c == '~') c = ',';
        if (squeeze) {
            bool space = c == ' ';
            if (space && afterSpace) continue;
            afterSpace = space;
        }
        unsigned char u = static_cast<unsigned char>(c);
        if ((deleted[u >> 6] >> (u & 63)) & 1) continue;
        title[out++] = c;
    }
    return out;
}

}  // namespace

std::size_t FilterTitle(std::string_view title, const SorterOptions& options, char* out) {
    std::size_t length = title.size();
    std::memcpy(out, title.data(), length);
    out[length++] = ' ';
    if (options.ExpandAmpersand) length = ExpandAmpersands(out, length);
    if (options.CompressAnd) length = CompressAnds(out, length);
    return FinishTitle(out, length, options);
}

std::string FilterTitle(std::string_view title, const SorterOptions& options) {
    std::string result(std::max(title.size() + 1, FilteredTitleLimit), ' ');
    result.resize(FilterTitle(title, options, result.data()));
    return result;
}

}  // namespace Sorter
