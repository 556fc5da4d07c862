// The rename table: what a file of OLD = NEW lines gives, or the line it is
// refused at, by a table of cases; the renames applied to a recipe's values
// (two spellings merged into one category, the values after it moved left).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "zapper/category_rules.h"
#include "zapper/rename_table.h"

namespace {

using Zapper::ParseRenameTable;

// Checks a rename table twice over: as parsed from text, by its pairs or its error, and as applied
// to the category slots of a made-up recipe. This helper copies the pairs into an ordered map, so
// that the comparison does not depend on the order in which the table holds them.
std::map<std::string, std::string> Renames(const Zapper::RenameTable& table) {
    return {table.to.begin(), table.to.end()};
}

TEST(RenameTable, ReadsOrRefusesEachFile) {
    struct Case {
        const char* name;
        std::string text;
        // Each old name with its final name: "Pie = Pies" and "Pies = Pie Dish" send both to "Pie
        // Dish".
        std::map<std::string, std::string> renames;
        std::string error;
    };
    const Case cases[] = {
        {"empty file", "", {}, ""},
        {"comments and blanks", "# nothing\n\n   \t\r\n", {}, ""},
        {"a merge", "BEEF = Beef\nbeef=Beef # also\n", {{"BEEF", "Beef"}, {"beef", "Beef"}}, ""},
        {"inner blanks kept", "  Main  dish =  Main dish  \r\n", {{"Main  dish", "Main dish"}}, ""},
        {"a chain", "Pie = Pies\nPies = Pie Dish\n", {{"Pie", "Pie Dish"}, {"Pies", "Pie Dish"}}, ""},
        {"the same line twice", "A = B\nA = B\n", {{"A", "B"}}, ""},
        {"eleven characters", "Abcdefghijk = B", {{"Abcdefghijk", "B"}}, ""},
        {"no =", "Beef\n", {}, "line 1: give OLD = NEW, one '=' between two names"},
        {"two =", "A = B = C\n", {}, "line 1: give OLD = NEW, one '=' between two names"},
        {"no NEW", "\n\nBeef =   # gone\n", {}, "line 3: give OLD = NEW, one '=' between two names"},
        {"name too long", "A = B\nAbcdefghijkl = B\n", {}, "line 2: 'Abcdefghijkl' is longer than 11 characters"},
        {"renamed two ways", "A = B\nA = C\n", {}, "line 2: 'A' is renamed a second time (line 1)"},
        {"a loop", "A = B\nC = D\nB = A\n", {}, "line 3: the renames go round in a loop: A = B = A"},
        {"a loop of one", "Beef = Beef\n", {}, "line 1: the renames go round in a loop: Beef = Beef"},
        {"a chain into a loop", "X = A\nA = B\nB = C\nC = A\n", {}, "line 4: the renames go round in a loop: A = B = C = A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Zapper::RenameTableRead read = ParseRenameTable(c.text);
        // Line numbers count blank lines too. A loop is reported at the line that closes it, and
        // names only its members: X, which merely leads into A = B = C = A, is left out.
        EXPECT_EQ(read.error, c.error);
        // Refused files are compared as well: their table must be empty, even when good lines such
        // as "A = B" came before the bad one.
        EXPECT_EQ(Renames(read.table), c.renames);
    }
}

TEST(RenameTable, AppliedToTheValuesOfARecipe) {
    const Zapper::RenameTable table = ParseRenameTable("BEEF = Beef\nPie = Pies\nPies = Pie Dish\n").table;
    struct Case {
        std::vector<std::string> before;
        // Five slots, the unused ones empty.
        std::vector<std::string> after;
        bool changed;
    };
    const Case cases[] = {
        {{"Beef", "BEEF", "Main dish"}, {"Beef", "Main dish", "", "", ""}, true},
        {{"BEEF", "Soup", "Beef"}, {"Beef", "Soup", "", "", ""}, true},
        {{"Pie", "Pies", "", "Cake"}, {"Pie Dish", "Cake", "", "", ""}, true},
        {{"Soup", "Soup"}, {"Soup", "Soup", "", "", ""}, false},  // not made equal by a rename: the rules' business
        {{}, {"", "", "", "", ""}, false},
    };
    for (const Case& c : cases) {
        Zapper::SlotValues values = Zapper::ReadSlotValues(TestSupport::MakeRecord("Dish", c.before));
        // Changes the values in place, so they are read back afterwards. For Pie, Pies, "", Cake
        // both pies become "Pie Dish", the second is dropped and Cake moves up to the second slot.
        EXPECT_EQ(Zapper::ApplyRenames(table, values), c.changed);
        std::vector<std::string> after;
        for (const Zapper::SlotValue& value : values) after.emplace_back(value.View());
        EXPECT_EQ(after, c.after);
    }
}

}  // namespace
