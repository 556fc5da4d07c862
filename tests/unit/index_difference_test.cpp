// Two indexes compared recipe by recipe: recipes matched by the bytes no run
// changes (identical ones in their order), and what is told of each pair and
// each recipe of one side only. Every case is compared both ways too (a
// restore and its undo), which must mirror it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbfiles/index_difference.h"
#include "platform/directory.h"
#include "platform/run_time_error.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using DbFiles::IndexRecord;
using TestSupport::MakeRecord;

// A recipe of a case: the seed gives its matched bytes (its identity).
IndexRecord Recipe(const std::string& title, std::uint32_t seed, const std::vector<std::string>& categories = {"Soups"},
                   std::int16_t mark = 0) {
    // The seed comes before the categories here but last in MakeRecord. Keeping the seed and
    // changing the title, categories or mark gives the same recipe edited; another seed gives
    // another recipe, as with 11 and 99 for "Apple  pie".
    return MakeRecord(title, categories, mark, seed);
}

// What the sink was told, one word each: "~1>2", "-3", "+4".
struct Told {
    std::vector<std::string> lines;
    DbFiles::IndexDifferenceCounts counts;
};

Told Compare(const std::vector<IndexRecord>& before, const std::vector<IndexRecord>& after) {
    // The two headers differ in their seeds, so a comparison that took in record 1 would report a
    // change in every case. The numbers told count recipes, not records: the first recipe after
    // the header is 1.
    std::vector<IndexRecord> first{TestSupport::MakeHeader(1)}, second{TestSupport::MakeHeader(2)};
    first.insert(first.end(), before.begin(), before.end());
    second.insert(second.end(), after.begin(), after.end());
    TestSupport::WriteIndex("DB", first, 0, "INDEX.001");
    // 300 bytes are less than one record of 634, so they must not count as a recipe.
    TestSupport::WriteIndex("DB", second, 300, "INDEX.MME");  // a partial record is not read
    Told told;
    DbFiles::IndexDifferenceSink sink;
    // The callbacks hold told by reference and run during CompareIndexes, while it is still alive.
    sink.changed = [&](const DbFiles::RecipeSide& b, const DbFiles::RecipeSide& a) {
        told.lines.push_back("~" + std::to_string(b.number) + ">" + std::to_string(a.number));
    };
    sink.onlyBefore = [&](const DbFiles::RecipeSide& r) { told.lines.push_back("-" + std::to_string(r.number)); };
    sink.onlyAfter = [&](const DbFiles::RecipeSide& r) { told.lines.push_back("+" + std::to_string(r.number)); };
    Platform::Directory directory = Platform::OpenDirectory("DB");
    told.counts = DbFiles::CompareIndexes(directory, "INDEX.001", "INDEX.MME", sink);
    return told;
}

// The lines of the comparison the other way round.
std::vector<std::string> Mirrored(const std::vector<std::string>& lines) {
    std::vector<std::string> changed, only;
    for (const std::string& line : lines) {
        if (line[0] == '~') {
            const std::size_t at = line.find('>');
            // For "~3>1" the mark is at position 2: the text after it is "1", the text before it
            // "3", giving "~1>3".
            changed.push_back("~" + line.substr(at + 1) + ">" + line.substr(1, at - 1));
        }
    }
    // The "+" lines are turned first because they become "-" lines, which a comparison tells
    // before its "+" lines.
    for (const std::string& line : lines)
        if (line[0] == '+') only.push_back("-" + line.substr(1));
    for (const std::string& line : lines)
        if (line[0] == '-') only.push_back("+" + line.substr(1));
    // Swapping the numbers can break the order: "~1>12" and "~2>3" become "~12>1" and "~3>2".
    // stoll stops at the ">", so the number before it is compared as a number and 12 sorts after
    // 3.
    std::sort(changed.begin(), changed.end(), [](const std::string& a, const std::string& b) {
        return std::stoll(a.substr(1)) < std::stoll(b.substr(1));
    });
    changed.insert(changed.end(), only.begin(), only.end());
    return changed;
}

IndexRecord WithSpareTitleByte(IndexRecord record) {
    // XOR with a non-zero value changes the byte whatever it held. Byte 0 is the title's length
    // and 1 to 60 its characters, so 58 lies beyond a short title. Category lengths stand at 61,
    // 73, 85 and 97, which puts byte 100 in slot 4.
    record.bytes[58] ^= 0x55;  // after the title's length: no one shows it
    record.bytes[100] ^= 0x55; // after category 4's length (slot 4 empty)
    return record;
}

TEST(IndexDifference, CasesAndTheirMirror) {
    TestSupport::ScratchDirectory scratch;
    struct Case {
        const char* name;
        std::vector<IndexRecord> before, after;
        std::vector<std::string> lines;
        DbFiles::IndexDifferenceCounts counts;  // recipesBefore and recipesAfter filled in below
    };
    const IndexRecord apple = Recipe("Apple  pie", 11), beef = Recipe("Beef stew", 12), cake = Recipe("Cake", 13),
                      soup = Recipe("Soup", 14);
    // A pair falls under one count: in the filter run the apple recipe moves from 3 to 1 but is
    // counted as changed, not as renumbered. Among the twins the first goes to place 2, the second
    // to the retitled one at 3, and the fourth record finds no partner; the first twin and the
    // cake make the 2 renumbered.
    const Case cases[] = {
        {"nothing changed", {apple, beef, cake}, {apple, beef, cake}, {}, {.unchanged = 3}},
        {"no recipe at all", {}, {}, {}, {}},
        {"a velmora filter run: sorted by title, one title cleaned",
         {cake, beef, Recipe("Apple  pie", 11)},
         {Recipe("Apple pie", 11), beef, cake},
         {"~3>1"},
         {.changed = 1, .renumbered = 1, .unchanged = 1}},
        {"a tazorin zap: categories changed in place",
         {Recipe("Apple pie", 11, {"Desserts", "Pie", "Pie"}), beef, Recipe("Cake", 13, {"Bogus"})},
         {Recipe("Apple pie", 11, {"Desserts", "Pie"}), beef, Recipe("Cake", 13, {"None"})},
         {"~1>1", "~3>3"},
         {.changed = 2, .unchanged = 1}},
        {"a category slot emptied before the others",
         {Recipe("Cake", 13, {"A", "B"})}, {Recipe("Cake", 13, {"", "B"})}, {"~1>1"}, {.changed = 1}},
        {"recipes added and removed by the recipe manager between two runs",
         {apple, beef, cake}, {apple, cake, soup, Recipe("Stew", 15)},
         {"-2", "+3", "+4"},
         {.onlyBefore = 1, .onlyAfter = 2, .renumbered = 1, .unchanged = 1}},
        {"a recipe flagged for deletion, another unflagged",
         {apple, Recipe("Beef stew", 12, {"Soups"}, 30000)}, {Recipe("Apple  pie", 11, {"Soups"}, 30001), beef},
         {"~1>1", "~2>2"},
         {.changed = 2}},
        {"identical recipes are matched in their order",
         {Recipe("Twin", 21), Recipe("Twin", 21), cake, Recipe("Twin", 21)},
         {cake, Recipe("Twin", 21), Recipe("Twin two", 21)},
         {"~2>3", "-4"},
         {.changed = 1, .onlyBefore = 1, .renumbered = 2}},
        {"bytes after a title's or a category's length do not count",
         {apple, beef}, {WithSpareTitleByte(beef), WithSpareTitleByte(apple)}, {}, {.renumbered = 2}},
        {"a recipe changed in its matched bytes is another recipe",
         {apple}, {Recipe("Apple  pie", 99)}, {"-1", "+1"}, {.onlyBefore = 1, .onlyAfter = 1}},
        {"every recipe new", {apple, beef}, {cake}, {"-1", "-2", "+1"}, {.onlyBefore = 2, .onlyAfter = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DbFiles::IndexDifferenceCounts expected = c.counts;
        expected.recipesBefore = static_cast<std::int64_t>(c.before.size());
        expected.recipesAfter = static_cast<std::int64_t>(c.after.size());
        Told told = Compare(c.before, c.after);
        EXPECT_EQ(told.lines, c.lines);
        EXPECT_TRUE(told.counts == expected);

        SCOPED_TRACE("the other way round");
        // Compare writes both index files anew, so the cases and their mirrors can share one
        // scratch directory.
        Told back = Compare(c.after, c.before);
        EXPECT_EQ(back.lines, Mirrored(c.lines));
        EXPECT_EQ(back.counts.changed, expected.changed);
        EXPECT_EQ(back.counts.onlyBefore, expected.onlyAfter);
        EXPECT_EQ(back.counts.onlyAfter, expected.onlyBefore);
        // Just the sum is compared, so the split between moved and unmoved pairs is not fixed for
        // the reverse run.
        EXPECT_EQ(back.counts.renumbered + back.counts.unchanged, expected.renumbered + expected.unchanged);
    }
}

TEST(IndexDifference, WhatCountsAsADifference) {
    const IndexRecord base = Recipe("Apple pie", 11, {"Desserts", "Pie"});
    struct Case {
        const char* name;
        int offset;
        std::uint8_t value;
        bool differs;
    };
    // The title has 9 characters, so byte 20 is unseen until a length of 200, read as 60, brings
    // it into view. Category 2 is "Pie", 3 long, and starts at 73, so byte 80 is past its end. The
    // high mark byte 0x75 gives 29952, still below the 30000 that flags a recipe: the mark's value
    // counts, not merely whether it flags.
    const Case cases[] = {
        {"the title's length", 0, 5, true},
        {"a title character", 3, 'X', true},
        {"a title byte after its length", 20, 'X', false},
        {"a length byte above 60 reads all 60", 0, 200, true},
        {"category 2's length", 73, 2, true},
        {"a byte of category 2 after its length", 80, 'X', false},
        {"an empty slot's name bytes", 87, 'X', false},
        {"the deletion mark's high byte", 122, 0x75, true},
        {"the deletion mark's low byte", 121, 1, true},
        {"a byte the recipe manager uses", 200, 1, false},  // CompareIndexes matches by it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndexRecord changed = base;
        changed.bytes[c.offset] = c.value;
        EXPECT_EQ(DbFiles::RecipesDiffer(base, changed), c.differs);
        EXPECT_EQ(DbFiles::RecipesDiffer(changed, base), c.differs);
    }
}

TEST(IndexDifference, AMissingIndexIsFileNotFound) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex("DB", {TestSupport::MakeHeader(1)});
    Platform::Directory directory = Platform::OpenDirectory("DB");
    try {
        // INDEX.MME exists and INDEX.007 does not, so the error belongs to the first name. The
        // sink is left empty, as there is nothing to tell.
        DbFiles::CompareIndexes(directory, "INDEX.007", "INDEX.MME", {});
        FAIL() << "no error";
    } catch (const Platform::RunTimeError& failure) {
        EXPECT_EQ(failure.number, Platform::ErrorFileNotFound);
    }
}

}  // namespace
