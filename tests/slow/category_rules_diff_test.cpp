// The indexed category rules against a plain replay of the rule steps, on
// random tables and recipes built to hit chains, one-letter entries, case
// variants, duplicates and short names.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/literal_category_rules.h"
#include "zapper/category_rules.h"

namespace {

using Zapper::CategoryValues;

using TestSupport::LiteralCategoryRules;

// Copies each value's bytes behind its length. There is no check that a value fits its slot: the
// tests rely on Generator, whose names stay within 11 bytes.
Zapper::SlotValues InPlace(const CategoryValues& values) {
    Zapper::SlotValues slots;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        slots[k].length = static_cast<std::uint8_t>(values[k].size());
        std::copy(values[k].begin(), values[k].end(), slots[k].bytes.begin());
    }
    return slots;
}

// The way back from InPlace, so that slot results can be compared with the string values
// LiteralCategoryRules returns.
CategoryValues AsStrings(const Zapper::SlotValues& slots) {
    CategoryValues values;
    for (std::size_t k = 0; k < slots.size(); ++k) values[k] = std::string(slots[k].View());
    return values;
}

struct Generator {
    std::mt19937 random;
    // Few letters, so that names overlap a lot; a byte above 127 and a blank too.
    std::string letters = std::string("abAB c") + "\x82";

    // A number from 0 to n - 1. n must be above zero, since the remainder by zero is undefined;
    // callers that pick from a table therefore test for an empty one first.
    int Below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    // Between 1 and maxLength letters, so an empty name has to come from somewhere else, such as a
    // slot that Values skips.
    std::string Name(int maxLength) {
        std::string name;
        int length = 1 + Below(maxLength);
        for (int i = 0; i < length; ++i) name += letters[Below(static_cast<int>(letters.size()))];
        return name;
    }

    // A near miss of a name: some letters change case (0x61 'a' ^ 0x20 gives 0x41 'A'), a letter
    // may be added and the first one dropped. A name of 1 to 11 bytes stays in that range, because
    // only shorter ones grow and a single letter is not erased.
    std::string Variant(std::string name) {
        for (char& c : name)
            if (Below(3) == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c = static_cast<char>(c ^ 0x20);
        if (Below(4) == 0 && name.size() < 11) name += letters[Below(static_cast<int>(letters.size()))];
        if (Below(4) == 0 && name.size() > 1) name.erase(0, 1);
        return name;
    }

    // Up to 11 entries, each an exact repeat of an earlier one, a variant of one, a single letter
    // or a fresh name of up to six. While the table is still empty, the first two picks fall
    // through to a fresh name.
    std::vector<std::string> Table() {
        std::vector<std::string> table;
        int size = Below(12);
        for (int i = 0; i < size; ++i) {
            int pick = Below(4);
            if (pick == 0 && !table.empty()) table.push_back(table[Below(static_cast<int>(table.size()))]);
            else if (pick == 1 && !table.empty()) table.push_back(Variant(table[Below(static_cast<int>(table.size()))]));
            else table.push_back(Name(pick == 2 ? 1 : 6));
        }
        return table;
    }

    CategoryValues Values(const std::vector<std::string>& table) {
        CategoryValues values;
        for (auto& value : values) {
            int pick = Below(5);
            // About one slot in five stays empty, which leaves gaps for the rules to close.
            if (pick == 0) continue;
            if (pick <= 2 && !table.empty()) value = Variant(table[Below(static_cast<int>(table.size()))]);
            else value = Name(11);
        }
        // Forces an exact duplicate in the last slot in a third of the recipes; the copied slot
        // may be an empty one.
        if (Below(3) == 0) values[4] = values[Below(4)];
        return values;
    }
};

TEST(CategoryRulesDifferential, IndexedRulesMatchTheLiteralSteps) {
    Generator generate{std::mt19937(20240611)};
    int compared = 0;
    for (int round = 0; round < 1500; ++round) {
        std::vector<std::string> table = generate.Table();
        std::vector<CategoryValues> recipes;
        // Drawn before the settings loop, so all 16 settings meet the same recipes.
        for (int i = 0; i < 30; ++i) recipes.push_back(generate.Values(table));
        for (int bits = 0; bits < 16; ++bits) {
            // Each bit switches one rule: bits = 5 (binary 0101) turns on the first and third
            // members of RuleSettings.
            Zapper::RuleSettings settings{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
            Zapper::CategoryRules rules = Zapper::MakeCategoryRules(Zapper::CategoryTable{table}, settings);
            for (const auto& recipe : recipes) {
                CategoryValues expected = LiteralCategoryRules(recipe, table, settings);
                CategoryValues actual = Zapper::ApplyCategoryRules(rules, recipe);
                ASSERT_EQ(actual, expected) << "round " << round << " rules " << bits << " recipe "
                                            << Zapper::CategoryList(recipe);
                ++compared;
            }
        }
    }
    // A full run makes 1500 x 16 x 30 = 720000 comparisons; zero would mean the loops had checked
    // nothing.
    EXPECT_GT(compared, 0);
}

// The rules on values held in place remember each value's outcome: recipes
// that come back (in any order, among others that share the cache's slots)
// must still come out as the literal steps make them.
TEST(CategoryRulesDifferential, RulesInPlaceWithTheirCacheMatchTheLiteralSteps) {
    Generator generate{std::mt19937(99)};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> table = generate.Table();
        // Entries Name cannot make: an empty one in odd rounds such as 7, and "b" with a zero byte
        // in even ones such as 14. The explicit length 2 keeps the zero byte. LiteralUpper's text
        // of any value contains the empty entry, so with ChangeSubset on it blanks every filled
        // slot it meets.
        if (round % 7 == 0) table.push_back(round % 2 ? std::string() : std::string("b\0", 2));
        std::vector<CategoryValues> recipes;
        for (int i = 0; i < 40; ++i) recipes.push_back(generate.Values(table));
        for (int bits = 0; bits < 16; ++bits) {
            Zapper::RuleSettings settings{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
            // Built once for the three passes, so later passes meet values these rules have
            // already handled.
            Zapper::CategoryRules rules = Zapper::MakeCategoryRules(Zapper::CategoryTable{table}, settings);
            for (int pass = 0; pass < 3; ++pass)
                for (std::size_t i = 0; i < recipes.size(); ++i) {
                    // The steps are 7, 14 and 21 through 40 recipes. 7 and 21 share no factor with
                    // 40 and reach each recipe once; 14 reaches only the 20 even positions, each
                    // twice, so recipes also return within a pass.
                    const CategoryValues& recipe = recipes[(i * (pass + 1) * 7) % recipes.size()];
                    const Zapper::SlotValues after = Zapper::ApplySlotRules(rules, InPlace(recipe));
                    ASSERT_EQ(AsStrings(after), LiteralCategoryRules(recipe, table, settings))
                        << "round " << round << " rules " << bits << " recipe " << Zapper::CategoryList(recipe);
                    // SameCategoryList has to agree with comparing the two printed lists, whether
                    // or not the rules changed anything.
                    EXPECT_EQ(Zapper::SameCategoryList(InPlace(recipe), after),
                              Zapper::CategoryList(recipe) == Zapper::CategoryList(AsStrings(after)));
                }
        }
    }
}

// Tables of thousands of names share the index's buckets between many grams.
TEST(CategoryRulesDifferential, LargeTableOfLongNames) {
    Generator generate{std::mt19937(7)};
    // Five letters in two cases: ignoring case there are only five, so long names still share many
    // pieces.
    generate.letters = "abcdeABCDE";
    std::vector<std::string> table;
    // Every fifth name varies an earlier one: i = 5 takes table[2]. i / 2 is below i, so that
    // entry exists; i = 0 has none and gets a fresh name.
    for (int i = 0; i < 2500; ++i) table.push_back(i % 5 == 0 && !table.empty() ? generate.Variant(table[i / 2]) : generate.Name(11));
    Zapper::RuleSettings all{true, true, true, true};
    Zapper::CategoryRules rules = Zapper::MakeCategoryRules(Zapper::CategoryTable{table}, all);
    for (int i = 0; i < 400; ++i) {
        CategoryValues recipe = generate.Values(table);
        ASSERT_EQ(Zapper::ApplyCategoryRules(rules, recipe), LiteralCategoryRules(recipe, table, all)) << i;
        // The string and the in-place entry points use the same rules object and must both give
        // the literal result.
        ASSERT_EQ(AsStrings(Zapper::ApplySlotRules(rules, InPlace(recipe))), LiteralCategoryRules(recipe, table, all)) << i;
    }
}

}  // namespace
