// The keys and pairs of the matching methods: the words key, the slips that
// --match=near joins and those it keeps apart, and the slip index and group
// forest against a comparison of every pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "checker/group_forest.h"
#include "checker/one_slip.h"
#include "checker/slip_index.h"
#include "checker/words_key.h"

namespace {

Checker::CheckerOptions Options(const char* special, const char* numerics) {
    return Checker::CheckerOptionsFrom({"N", "Y", special, numerics, "N", "N"});
}

TEST(WordsKey, TheKeysWordsInSortedOrder) {
    const struct {
        const char* special;
        const char* numerics;
        std::string title;
        std::string key;
    } cases[] = {
        {"N", "N", "Chicken Curry", "CHICKEN CURRY"},
        {"N", "N", "Curry Chicken", "CHICKEN CURRY"},
        {"N", "N", "  curry   CHICKEN ", "CHICKEN CURRY"},
        // " and " is "&" first, a word of its own; punctuation stays in its word.
        {"N", "N", "Rice and Beans", "& BEANS RICE"},
        {"N", "N", "Beans & Rice", "& BEANS RICE"},
        {"N", "N", "Curry, Chicken", "CHICKEN CURRY,"},
        {"N", "N", "Pie #2 Apple", "#2 APPLE PIE"},
        // Without special characters the words still count, then join.
        {"Y", "N", "Curry (Chicken)", "CHICKENCURRY"},
        {"Y", "N", "(Hot) Chili", "CHILIHOT"},
        {"Y", "N", "Chili Hot", "CHILIHOT"},
        {"Y", "N", "Cake #1 !!", "1CAKE"},
        {"N", "Y", "Pie 2 Apple", "APPLE PIE"},
        {"Y", "Y", "#1", ""},
        {"N", "N", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(Checker::WordsKey(c.title, Options(c.special, c.numerics)), c.key);
    }
}

TEST(OneSlip, PairsThatMeetAndPairsKeptApart) {
    const struct {
        std::string a;
        std::string b;
        bool edit;  // one edit apart
        bool slip;  // and joined by --match=near
    } cases[] = {
        // Real slips: a byte replaced, inserted, removed, two swapped.
        {"COCONUT CAKE", "COCOANUT CAKE", true, true},
        {"KUNG PO CHICKEN", "KUNG PAO CHICKEN", true, true},
        {"COFFEE CAKE RING", "COFFEECAKE RING", true, true},
        {"BAKED APPLES", "BAKED APPLE", true, true},
        {"CHICKEN KORMA", "CHICKEN KURMA", true, true},
        {"HOT BISQUITS", "HOT BISCUITS", true, true},
        {"CEASAR SALAD", "CAESAR SALAD", true, true},
        {"BLACK BEAN SOUP WITH MANGO SALS", "BLACK BEAN SOUP WITH MANGO SALSA", true, true},
        {"TOMATO SAUCE", "TOMATO SAUCE`", true, true},
        {"GERMAN MEATBALLS #2", "GERMAN MEATBALLS 2", true, true},  // the number sign, not the digit
        {"TAMALE PIES", "TAMALE PIE", true, true},
        {"PART A OF THE PIE", "PART I OF THE PIE", true, true},  // A is no roman number
        // Numbered parts and versions stay apart.
        {"DRESSING, PART 1 OF 2", "DRESSING, PART 2 OF 2", true, false},
        {"SOURDOUGH STARTER #1", "SOURDOUGH STARTER #4", true, false},
        {"SOURDOUGH STARTER #1", "SOURDOUGH STARTER #11", true, false},
        {"SWEET BREADS PART 5", "SWEET BREADS PART I", true, false},
        {"PART 12 OF THE PIE", "PART 21 OF THE PIE", true, false},
        {"TAMALE PIE II", "TAMALE PIE III", true, false},
        {"TAMALE PIE I", "TAMALE PIE II", true, false},
        {"MONGOLIAN BEEF IV", "MONGOLIAN BEEF VI", true, false},
        {"MONGOLIAN BEEF IV", "MONGOLIAN BEEF IX", true, false},
        {"TAMALE PIE II (HOT)", "TAMALE PIE III (HOT)", true, false},
        {"TAMALEPIEII", "TAMALEPIEIII", true, false},  // spaces dropped: at the key's end
        // A roman letter inside a word is a letter like any other.
        {"CHICKEN TIKKA", "CHICKEN TIKKI", true, true},
        {"SPICY MIX OF NUTS", "SPICY MAX OF NUTS", true, true},
        // Too short, equal, or more than one edit.
        {"APPLE PIES", "APPLE PIE", true, false},
        {"APPLE PIE", "APPLE PIX", true, false},
        {"APPLE CAKE", "APPLE CAKE", false, false},
        {"APPLE CAKES", "APPLE CAKE!!", false, false},
        {"APPLE CAKE PAN", "APPLE PAN CAKE", false, false},
        {"CHOCOLATE CAKE", "CHOCOLATE TORTE", false, false},
        {"ABCDEFGHIJK", "BCDEFGHIJKA", false, false},  // a byte moved, not swapped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        EXPECT_EQ(Checker::OneEditApart(c.a, c.b), c.edit);
        EXPECT_EQ(Checker::OneEditApart(c.b, c.a), c.edit);
        EXPECT_EQ(Checker::IsOneSlip(c.a, c.b), c.slip);
        EXPECT_EQ(Checker::IsOneSlip(c.b, c.a), c.slip);
    }
}

// The groups every pair of slips makes, found by comparing all pairs.
std::vector<std::uint32_t> GroupsOfAllPairs(const std::vector<std::string>& keys) {
    Checker::GroupForest forest;
    for (std::size_t i = 0; i < keys.size(); ++i) Checker::AddNode(forest);
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            if (Checker::IsOneSlip(keys[i], keys[j]))
                Checker::JoinNodes(forest, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
    std::vector<std::uint32_t> groups;
    for (std::size_t i = 0; i < keys.size(); ++i) groups.push_back(Checker::GroupOf(forest, static_cast<std::uint32_t>(i)));
    return groups;
}

// The same through the front and back indexes, the keys offered in sorted
// order (forwards, then written backwards).
std::vector<std::uint32_t> GroupsOfIndexes(const std::vector<std::string>& keys, std::size_t& peak) {
    Checker::GroupForest forest;
    for (std::size_t i = 0; i < keys.size(); ++i) Checker::AddNode(forest);
    auto join = [&forest](std::uint32_t a, std::uint32_t b) { Checker::JoinNodes(forest, a, b); };
    Checker::SlipIndex front = Checker::FrontIndex();
    for (std::size_t i = 0; i < keys.size(); ++i) Checker::OfferKey(front, keys[i], static_cast<std::uint32_t>(i), join);
    std::vector<std::pair<std::string, std::uint32_t>> backwards;
    for (std::size_t i = 0; i < keys.size(); ++i)
        backwards.push_back({std::string(keys[i].rbegin(), keys[i].rend()), static_cast<std::uint32_t>(i)});
    std::sort(backwards.begin(), backwards.end());
    Checker::SlipIndex back = Checker::BackIndex();
    for (const auto& [key, node] : backwards) Checker::OfferKey(back, key, node, join);
    peak = std::max(Checker::IndexPeakKeys(front), Checker::IndexPeakKeys(back));
    std::vector<std::uint32_t> groups;
    for (std::size_t i = 0; i < keys.size(); ++i) groups.push_back(Checker::GroupOf(forest, static_cast<std::uint32_t>(i)));
    return groups;
}

TEST(SlipIndex, FindsTheGroupsOfComparingEveryPair) {
    // Keys of few letters and lengths around the least, so that slips of
    // every kind abound; some with digits and roman numbers.
    std::mt19937 random(26);
    const std::string letters = "AB IX1";
    std::size_t joined = 0;
    for (int round = 0; round < 40; ++round) {
        std::set<std::string> distinct;
        while (distinct.size() < 300) {
            std::string key;
            const std::size_t length = 8 + random() % 6;
            for (std::size_t i = 0; i < length; ++i) key += letters[random() % letters.size()];
            key[0] = 'A';  // no blank at either end, as the keys have none at their end
            key.back() = key.back() == ' ' ? 'B' : key.back();
            distinct.insert(key);
            // Its slips too, so that groups form.
            std::string slipped = key;
            slipped[random() % slipped.size()] = letters[random() % letters.size()];
            if (slipped.back() != ' ') distinct.insert(slipped);
        }
        const std::vector<std::string> keys(distinct.begin(), distinct.end());  // sorted
        std::size_t peak = 0;
        const std::vector<std::uint32_t> expected = GroupsOfAllPairs(keys);
        ASSERT_EQ(GroupsOfIndexes(keys, peak), expected) << "round " << round;
        for (std::size_t i = 0; i < expected.size(); ++i) joined += expected[i] != i ? 1 : 0;
        EXPECT_LT(peak, keys.size()) << "the indexes drop what no later key can meet";
    }
    EXPECT_GT(joined, 1000u) << "keys that joined an earlier one";
}

TEST(GroupForest, GroupsAreNamedByTheirFirstNodeAndKnowTheirTitles) {
    Checker::GroupForest forest;
    for (int i = 0; i < 6; ++i) Checker::AddNode(forest);
    Checker::JoinNodes(forest, 4, 2);
    Checker::JoinNodes(forest, 5, 4);
    Checker::MarkManyTitles(forest, 1);
    EXPECT_EQ(Checker::GroupOf(forest, 5), 2u);
    EXPECT_EQ(Checker::GroupOf(forest, 4), 2u);
    EXPECT_EQ(Checker::GroupOf(forest, 0), 0u);
    EXPECT_TRUE(Checker::HoldsManyTitles(forest, 5)) << "two nodes joined";
    EXPECT_TRUE(Checker::HoldsManyTitles(forest, 1)) << "one node of two titles";
    EXPECT_FALSE(Checker::HoldsManyTitles(forest, 0));
    EXPECT_FALSE(Checker::HoldsManyTitles(forest, 3));
    Checker::JoinNodes(forest, 3, 1);
    EXPECT_EQ(Checker::GroupOf(forest, 3), 1u);
}

}  // namespace
