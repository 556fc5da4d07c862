// Category names that are probably one name spelled two ways, for the
// census report.
//
// Two names are probably the same when, with both in upper case (a to z
// only), they are equal (LetterCase), one is the other with an "S" added
// (PluralS), they are equal once every word "AND" is written "&" and the
// blanks around each "&" are dropped (Ampersand), or one insertion,
// deletion or change of a character turns one into the other (OneEdit). The
// first of these that holds is the reason given.
//
// SimilarNames(names) takes distinct names and gives every such pair once,
// first the lower index. Candidates are found through shared keys (each
// name's upper-case form, its forms with one character deleted, and its
// "&" form), so the work grows with the names, not with their square; a key
// shared by more than SimilarKeyLimit names (short names that all share a
// letter) yields no pairs, and crowdedKeys counts such keys. Nothing fails.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Zapper {

enum class Likeness { LetterCase, PluralS, Ampersand, OneEdit };

struct SimilarPair {
    std::size_t first = 0;
    std::size_t second = 0;
    Likeness likeness = Likeness::LetterCase;
    bool operator==(const SimilarPair&) const = default;
};

struct SimilarNamesFound {
    std::vector<SimilarPair> pairs;  // by first, then second
    std::size_t crowdedKeys = 0;
};

inline constexpr std::size_t SimilarKeyLimit = 64;

SimilarNamesFound SimilarNames(const std::vector<std::string>& names);

// Why two names are probably the same, or false when they are not.
bool LikenessOf(const std::string& a, const std::string& b, Likeness& likeness);

// "letter case", "plural s", "& and and", "one edit".
const char* LikenessText(Likeness likeness);

}  // namespace Zapper
