/*
 * Finds pairs of names that look like two spellings of one, without comparing every name with
 * every other. SimilarNames files each name under several keys derived from its upper-case form,
 * and only names that meet under a key are passed to LikenessOf, which decides whether they are
 * alike and why. The keys must therefore cover every likeness LikenessOf knows: a new kind that
 * shares no key would never be found.
 */
#include "zapper/similar_names.h"

#include <algorithm>
#include <unordered_map>

namespace Zapper {

namespace {

std::string Upper(const std::string& name) {
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool IsWordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// An upper-case name with every word AND as "&" and no blank beside an "&".
std::string AmpersandForm(const std::string& upper) {
    std::string text;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        // AND counts only as a whole word: "HAM AND EGGS" becomes "HAM & EGGS" and then
        // "HAM&EGGS", while "SANDWICH" stays as it is. Near the end of the name compare sees fewer
        // than three characters and simply does not match.
        const bool word = upper.compare(i, 3, "AND") == 0 && (i == 0 || !IsWordCharacter(upper[i - 1])) &&
                          (i + 3 >= upper.size() || !IsWordCharacter(upper[i + 3]));
        if (word) {
            text += '&';
            // Together with the loop's own step this passes the three letters of the word.
            i += 2;
        } else {
            text += upper[i];
        }
    }
    std::string joined;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && ((i + 1 < text.size() && text[i + 1] == '&') || (!joined.empty() && joined.back() == '&')))
            continue;
        joined += text[i];
    }
    return joined;
}

// True when one insertion, deletion or change turns a into b (a != b).
bool OneEditApart(const std::string& a, const std::string& b) {
    // With the shorter name always first, a deletion from one is handled as an insertion into the
    // other.
    if (a.size() > b.size()) return OneEditApart(b, a);
    if (b.size() - a.size() > 1) return false;
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    if (a.size() == b.size()) return i < a.size() && a.compare(i + 1, std::string::npos, b, i + 1) == 0;
    // The names agree up to i, and the extra character of b is skipped. For "PIE" and "PIPE" i is
    // 2, and both rests are "E".
    return a.compare(i, std::string::npos, b, i + 1) == 0;
}

}  // namespace

// The order of the tests matters: "Pie" and "Pies" are also one edit apart, but are reported as a
// plural. likeness is written only when the result is true.
bool LikenessOf(const std::string& a, const std::string& b, Likeness& likeness) {
    if (a == b) return false;
    const std::string x = Upper(a), y = Upper(b);
    if (x == y) {
        likeness = Likeness::LetterCase;
    } else if (x + "S" == y || y + "S" == x) {
        likeness = Likeness::PluralS;
    } else if (AmpersandForm(x) == AmpersandForm(y)) {
        likeness = Likeness::Ampersand;
    } else if (OneEditApart(x, y)) {
        likeness = Likeness::OneEdit;
    } else {
        return false;
    }
    return true;
}

const char* LikenessText(Likeness likeness) {
    switch (likeness) {
    case Likeness::LetterCase: return "letter case";
    case Likeness::PluralS: return "plural s";
    case Likeness::Ampersand: return "& and and";
    case Likeness::OneEdit: break;
    }
    return "one edit";
}

SimilarNamesFound SimilarNames(const std::vector<std::string>& names) {
    // The keys: "=" + the upper-case form with one character deleted (or
    // none), "&" + the ampersand form. Names one edit apart, or differing in
    // letter case or a plural s, share a key of the first kind.
    std::unordered_map<std::string, std::vector<std::size_t>> keys;
    for (std::size_t n = 0; n < names.size(); ++n) {
        const std::string upper = Upper(names[n]);
        auto add = [&](std::string key) {
            std::vector<std::size_t>& holders = keys[key];
            // Names are added in rising order, so looking at the last holder is enough to keep a
            // name from entering twice, as when "EGG" gives "EG" for either G.
            if (holders.empty() || holders.back() != n) holders.push_back(n);
        };
        add("=" + upper);
        for (std::size_t i = 0; i < upper.size(); ++i) add("=" + upper.substr(0, i) + upper.substr(i + 1));
        add("&" + AmpersandForm(upper));
    }
    SimilarNamesFound found;
    for (const auto& [key, holders] : keys) {
        if (holders.size() < 2) continue;
        // A pair skipped here can still be found through another, less crowded key.
        if (holders.size() > SimilarKeyLimit) {
            ++found.crowdedKeys;
            continue;
        }
        for (std::size_t i = 0; i < holders.size(); ++i)
            for (std::size_t j = i + 1; j < holders.size(); ++j) {
                SimilarPair pair{std::min(holders[i], holders[j]), std::max(holders[i], holders[j])};
                // A shared key is only a hint: "CAT" and "ATE" both give "AT" but are two edits
                // apart, so LikenessOf has the last word.
                if (LikenessOf(names[pair.first], names[pair.second], pair.likeness)) found.pairs.push_back(pair);
            }
    }
    // The hash map has no fixed order, so sorting makes the result repeatable. It also brings
    // together a pair found under several keys, which the unique step below needs.
    std::sort(found.pairs.begin(), found.pairs.end(), [](const SimilarPair& a, const SimilarPair& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    found.pairs.erase(std::unique(found.pairs.begin(), found.pairs.end(),
                                  [](const SimilarPair& a, const SimilarPair& b) {
                                      return a.first == b.first && a.second == b.second;
                                  }),
                      found.pairs.end());
    return found;
}

}  // namespace Zapper
