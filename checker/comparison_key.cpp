#include "checker/comparison_key.h"

#include <cstring>

namespace Checker {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position of the first " AND " in any case from 'from', or npos.
std::size_t FindConjunction(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i + 5 <= text.size(); ++i) {
        if (text[i] == ' ' && text[i + 4] == ' ' && Upper(text[i + 1]) == 'A' && Upper(text[i + 2]) == 'N' &&
            Upper(text[i + 3]) == 'D')
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::string MakeComparisonKey(std::string_view title, const CheckerOptions& options) {
    // A replacement changes only what lies at and after it; the text before
    // it held no " AND " and still holds none, except where the new " & "
    // ends: a following "AND " may now start at its closing space. Searching
    // again from that space gives the same result as searching from the start.
    // Most titles hold none, and are read as they are.
    std::string replaced;
    std::size_t found = FindConjunction(title, 0);
    if (found != std::string_view::npos) {
        replaced.assign(title);
        while (found != std::string_view::npos) {
            replaced.replace(found, 5, " & ");
            found = FindConjunction(replaced, found + 2);
        }
        title = replaced;
    }

    const bool dropSpecial = options.IgnoreSpecial;
    const bool dropDigits = options.IgnoreNumerics;
    std::string key(title.size(), ' ');
    std::size_t length = 0;
    for (char c : title) {
        char upper = Upper(c);
        if (dropSpecial || dropDigits) {
            bool keep = IsLetter(upper) || (IsDigit(upper) ? !dropDigits : !dropSpecial);
            if (!keep) continue;
        }
        key[length++] = upper;
    }
    key.resize(length);
    return key;
}

std::size_t PutComparisonKey(std::string_view title, const CheckerOptions& options, char* out) {
    // The same steps as above, in place at out: each replacement shortens
    // the text, so it never needs more room than the title.
    std::size_t length = title.size();
    std::memcpy(out, title.data(), length);
    std::size_t found = FindConjunction(title, 0);
    while (found != std::string_view::npos) {
        std::memmove(out + found + 3, out + found + 5, length - found - 5);
        out[found + 1] = '&';
        out[found + 2] = ' ';
        length -= 2;
        found = FindConjunction(std::string_view(out, length), found + 2);
    }
    const bool dropSpecial = options.IgnoreSpecial;
    const bool dropDigits = options.IgnoreNumerics;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char upper = Upper(out[i]);
        if (dropSpecial || dropDigits) {
            bool keep = IsLetter(upper) || (IsDigit(upper) ? !dropDigits : !dropSpecial);
            if (!keep) continue;
        }
        out[kept++] = upper;
    }
    return kept;
}

bool GathersRecipe(const DbFiles::IndexRecord& record, const CheckerOptions& options) {
    return options.IncludeFlagged || !DbFiles::IsFlaggedForDeletion(record);
}

}  // namespace Checker
