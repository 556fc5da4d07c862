#include "checker/comparison_key.h"

namespace Checker {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position of the first " AND " in any case from 'from', or npos.
std::size_t FindConjunction(const std::string& text, std::size_t from) {
    for (std::size_t i = from; i + 5 <= text.size(); ++i) {
        if (text[i] == ' ' && Upper(text[i + 1]) == 'A' && Upper(text[i + 2]) == 'N' &&
            Upper(text[i + 3]) == 'D' && text[i + 4] == ' ')
            return i;
    }
    return std::string::npos;
}

}  // namespace

std::string MakeComparisonKey(std::string_view title, const CheckerOptions& options) {
    std::string text(title);
    // A replacement changes only what lies at and after it; the text before
    // it held no " AND " and still holds none, except where the new " & "
    // ends: a following "AND " may now start at its closing space. Searching
    // again from that space gives the same result as searching from the start.
    std::size_t found = FindConjunction(text, 0);
    while (found != std::string::npos) {
        text.replace(found, 5, " & ");
        found = FindConjunction(text, found + 2);
    }

    const bool dropSpecial = options.IgnoreSpecial;
    const bool dropDigits = options.IgnoreNumerics;
    std::string key;
    key.reserve(text.size());
    for (char c : text) {
        char upper = Upper(c);
        if (dropSpecial || dropDigits) {
            bool keep = IsLetter(upper) || (IsDigit(upper) ? !dropDigits : !dropSpecial);
            if (!keep) continue;
        }
        key += upper;
    }
    return key;
}

bool GathersRecipe(const DbFiles::IndexRecord& record, const CheckerOptions& options) {
    return options.IncludeFlagged || !DbFiles::IsFlaggedForDeletion(record);
}

}  // namespace Checker
