// tazorin -b --rename=FILE over a small database, by a table of cases: a merge
// of two spellings, a chain, a preview that changes nothing, and the tables
// refused as usage errors (a loop, a name too long, a line that cannot be
// read) with status 2 and nothing changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::MakeRecord;
using TestSupport::ReadWholeFile;

// Writes the input that each case starts from. The header takes index 0, so recipe n is record n.
// Recipe 1 holds "Beef" and "BEEF", which differ in case alone, so that a rename can make two of
// its slots equal.
void MakeDatabase(const std::string& root) {
    TestSupport::WriteIndex(root + "/MAIN", {TestSupport::MakeHeader(), MakeRecord("Beef Stew", {"Beef", "BEEF", "Main dish"}),
                                             MakeRecord("Apple Pie", {"Pie", "Dessert"}),
                                             MakeRecord("Soup", {"Soups"})});
    TestSupport::WriteCategoryFile(root + "/MAIN", {"Beef", "Pie Dish", "Soups"});
}

// Reads the slots from 1 up to and including CategorySlots. Unused slots come out as "", so a
// comparison with an expected list also checks that nothing is left behind in the later slots.
std::vector<std::string> Categories(const DbFiles::IndexRecord& record) {
    std::vector<std::string> names;
    for (int slot = 1; slot <= DbFiles::CategorySlots; ++slot) names.push_back(DbFiles::CategoryOf(record, slot));
    return names;
}

TEST(RenameEndToEnd, RenamesBeforeTheRules) {
    struct Case {
        const char* name;
        std::string table;
        std::vector<std::string> extra;
        int status;
        std::vector<std::vector<std::string>> categories;  // of recipes 1 to 3 after the run; empty: unchanged
        std::string error;                                  // on standard error
    };
    const Case cases[] = {
        {"merge of two spellings", "# spellings\nBEEF = Beef\n", {}, 0,
         {{"Beef", "Main dish", "", "", ""}, {"Pie", "Dessert", "", "", ""}, {"Soups", "", "", "", ""}}, ""},
        {"chain", "Pie = Pies   # plural\r\nPies = Pie Dish\r\n", {}, 0,
         {{"Beef", "BEEF", "Main dish", "", ""}, {"Pie Dish", "Dessert", "", "", ""}, {"Soups", "", "", "", ""}}, ""},
        {"preview", "BEEF = Beef\n", {"-n"}, 0, {}, ""},
        {"loop", "Beef = Meat\nSoups = Soup\nMeat = Beef\n", {}, 2, {},
         "invalid rename table 'RENAMES.TXT': line 3: the renames go round in a loop: Beef = Meat = Beef"},
        {"name too long", "Main dish = Main dishes too\n", {}, 2, {},
         "invalid rename table 'RENAMES.TXT': line 1: 'Main dishes too' is longer than 11 characters"},
        {"line without =", "\nBeef Meat\n", {}, 2, {},
         "invalid rename table 'RENAMES.TXT': line 2: give OLD = NEW, one '=' between two names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScratchDirectory scratch;
        MakeDatabase(scratch.path);
        fs::create_directories(scratch.path + "/out");
        // The temporary stream closes at the end of this statement, so the table is on disk before
        // the program starts. Binary mode keeps the mix of \n and \r\n as the case gives it.
        std::ofstream(scratch.path + "/RENAMES.TXT", std::ios::binary) << c.table;
        const std::string before = ReadWholeFile(scratch.path + "/MAIN/INDEX.MME");
        std::vector<std::string> arguments = {"-b", "--rename=RENAMES.TXT", "-o", "out/"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        arguments.push_back("MAIN/");
        const TestSupport::PipedEnd end =
            TestSupport::RunPiped(TestSupport::ProgramPath("tazorin"), scratch.path, arguments);
        // A failure here ends the whole test, not just this case, since the checks below need a
        // finished run.
        ASSERT_TRUE(end.exited) << end.err;
        EXPECT_EQ(end.code, c.status) << end.err;
        if (c.categories.empty()) {
            EXPECT_EQ(ReadWholeFile(scratch.path + "/MAIN/INDEX.MME"), before);
            EXPECT_FALSE(fs::exists(scratch.path + "/MAIN/INDEX.BAK"));
        } else {
            const std::vector<DbFiles::IndexRecord> records = TestSupport::ReadIndex(scratch.path + "/MAIN/INDEX.MME");
            // Header plus three recipes; must hold before records[r + 1] is read below.
            ASSERT_EQ(records.size(), 4u);
            for (std::size_t r = 0; r < c.categories.size(); ++r) EXPECT_EQ(Categories(records[r + 1]), c.categories[r]);
            EXPECT_EQ(ReadWholeFile(scratch.path + "/MAIN/INDEX.BAK"), before);
        }
        // The preview belongs here too: it leaves the index alone but still writes the report.
        // Each of these tables changes a single recipe, hence the count of 1.
        if (c.status == 0) {
            const std::string report = ReadWholeFile(scratch.path + "/out/CAT.TXT");
            EXPECT_NE(report.find("1 recipes had their categories zapped."), std::string::npos) << report;
        } else {
            EXPECT_NE(end.err.find(c.error), std::string::npos) << end.err;
            EXPECT_FALSE(fs::exists(scratch.path + "/out/CAT.TXT"));
        }
    }
}

}  // namespace
