// Names that are probably the same, by a table of pairs: each reason, the
// first reason that holds, and names that are not alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zapper/similar_names.h"

namespace {

// LikenessOf returns whether the names are alike and hands the reason back through its last
// argument.
TEST(SimilarNames, EachReason) {
    struct Case {
        std::string a, b;
        bool alike;
        Zapper::Likeness likeness;
    };
    using L = Zapper::Likeness;
    // Rows also fix which reason wins: Pie and Pies are one edit apart, yet PluralS is expected.
    // Soup and Soups2 need two edits, a swap such as AB and BA does not count as one, and equal
    // names are not alike.
    const Case cases[] = {
        {"Beef", "BEEF", true, L::LetterCase},
        {"Pie", "Pies", true, L::PluralS},
        {"pie", "PIES", true, L::PluralS},
        {"Pb & J", "Pb and J", true, L::Ampersand},
        {"Ham&Eggs", "Ham and Eggs", true, L::Ampersand},
        {"Brandy", "Br&y", false, L::LetterCase},
        {"Pie", "Pig", true, L::OneEdit},
        {"Soup", "Soups2", false, L::LetterCase},
        {"Cake", "Cakes", true, L::PluralS},
        {"Cookies", "Cookie", true, L::PluralS},
        {"Main dish", "Maindish", true, L::OneEdit},
        {"AB", "BA", false, L::LetterCase},
        {"Beef", "Beef", false, L::LetterCase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        Zapper::Likeness likeness = L::LetterCase;
        EXPECT_EQ(Zapper::LikenessOf(c.a, c.b, likeness), c.alike);
        // In rows with alike false the listed reason is only a filler, so it is not compared.
        if (c.alike) {
            EXPECT_EQ(likeness, c.likeness);
        }
    }
}

TEST(SimilarNames, FindsEveryPairOnce) {
    const std::vector<std::string> names = {"BEEF", "Beef", "Pie", "Pies", "Soups", "Pb & J", "Pb and J", "Fish"};
    const Zapper::SimilarNamesFound found = Zapper::SimilarNames(names);
    using L = Zapper::Likeness;
    // Pairs hold zero-based positions, the lower one first; Soups and Fish pair with nothing.
    EXPECT_EQ(found.pairs, (std::vector<Zapper::SimilarPair>{{0, 1, L::LetterCase}, {2, 3, L::PluralS}, {5, 6, L::Ampersand}}));
    EXPECT_EQ(found.crowdedKeys, 0u);
}

}  // namespace
