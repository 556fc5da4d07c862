/*
 * Runs the zapper's pass over small databases built in a scratch directory and compares the
 * report, the rewritten index, the backups, the run totals and the progress screen with what is
 * expected. A typical test writes an index and a category file, enters the directory in the path
 * list of a program state, calls the pass and reads the results back from disk. Bytes needed for
 * comparison are read before the pass, since it replaces the index. Expected reports are put
 * together from the head, one entry per changed recipe and a closing count. The later tests make a
 * write fail, raise an interrupt in the middle of a database, or name one directory by several
 * spellings.
 */
#include "zapper/zap_pass.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "platform/directory_lock.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/database_locks.h"
#include "shell/number_picture.h"
#include "shell/screen_kit.h"
#include "tests/support/program_kind.h"
#include "tests/support/fault_hook_guard.h"
#include "tests/support/fixtures.h"
#include "tests/support/interrupt_mark.h"
#include "tests/support/scratch_directory.h"
#include "zapper/category_rules.h"
#include "zapper/report_lines.h"
#include "zapper/run_zapper.h"
#include "zapper/tazorin_profile.h"

namespace {

using TestSupport::FileExists;
using TestSupport::MakeHeader;
using TestSupport::MakeRecord;
using TestSupport::ReadWholeFile;

// Gives each test a fresh state, so paths entered for one pass cannot leak into the next test.
Shell::ProgramState MakeState() { return TestSupport::RunState(TestSupport::ProgramKind::Tazorin); }

// Takes the answers as letters, in the order Head takes them, so a test can pass the same four to
// both: Rules("Y", "N", "Y", "N") sets RemoveInvalid and RemoveDuplicates, and Head with the same
// letters gives the report head to match.
Zapper::ZapperOptions Rules(const char* invalid, const char* subset, const char* duplicates, const char* none) {
    Zapper::ZapperOptions options;
    options.RemoveInvalid = Shell::IsYes(invalid);
    options.ChangeSubset = Shell::IsYes(subset);
    options.RemoveDuplicates = Shell::IsYes(duplicates);
    options.AddNone = Shell::IsYes(none);
    return options;
}

// The head of CAT.TXT as literal text, spelling included, because the tests compare whole files.
// The column titles follow from the entry layout: "Title" and 56 spaces fill 61 columns, which
// puts "Number" at column 62 and "Database" at column 69, where the path of an entry begins.
std::string Head(const char* invalid, const char* subset, const char* duplicates, const char* none) {
    return std::string("Remove invalid categories from recipes ?             : <") + invalid + ">\r\n\r\n" +
           "Change subset categories which start the same ?      : <" + subset + ">\r\n\r\n" +
           "Remove dublicate categories within a recipe ?        : <" + duplicates + ">\r\n\r\n" +
           "Add category None to recipes with no categories ?    : <" + none + ">\r\n\r\n\r\n" + "Title" +
           std::string(56, ' ') + "Number Database\r\n" + "-----" + std::string(56, ' ') + "------ --------\r\n";
}

using TestSupport::FaultHookGuard;

TEST(ZapPass, RecipeNumberColumnOfTheReports) {
    // The fields include the blank that parts number and path. Up to 99,999 that makes 7
    // characters; "%100,000 " has 9, so the path then moves from column 69 to column 71.
    struct Case {
        std::int64_t number;
        const char* field;  // columns 62-68, the path from column 69
    };
    // Above 99,999 the picture prints the number in full after a "%"; a blank
    // still parts it from the path.
    const Case cases[] = {
        {5, "     5 "},           {1234, " 1,234 "},           {99999, "99,999 "},
        {100000, "%100,000 "},   {100001, "%100,001 "},       {999999, "%999,999 "},
        {1234567, "%1,234,567 "},
    };
    for (const Case& c : cases) {
        std::string line = Zapper::RecipeLine("Chili Con Carne", c.number, "C:\\MM\\");
        // The title has 15 characters, and 46 spaces bring it to the 61 columns ahead of the
        // number.
        EXPECT_EQ(line.substr(0, 61), "Chili Con Carne" + std::string(46, ' ')) << c.number;
        // Cuts out whatever stands between column 61 and the 6 characters of the path, so a field
        // that grows is compared whole and not clipped to 7 characters.
        EXPECT_EQ(line.substr(61, line.size() - 61 - 6), c.field) << c.number;
        EXPECT_EQ(line.substr(line.size() - 6), "C:\\MM\\") << c.number;
    }
}

// The appended line of the pass is the recipe line, byte for byte: titles
// short, full and with line feeds, numbers at every width, text before it
// in the buffer left alone.
TEST(ZapPass, AppendedRecipeLineIsTheRecipeLine) {
    // At 60 characters the title leaves a single blank before the number column at 62, the
    // tightest fit tried here.
    const std::string full(60, 'T');
    const char* titles[] = {"", "Pie", "Soup\nwith bread", "\n", full.c_str()};
    // Values on both sides of the points where a digit, a comma or the overflow mark comes in, and
    // one far wider than the picture.
    const std::int64_t numbers[] = {1, 9, 10, 999, 1000, 99999, 100000, 999999, 1000000, 4000000, 123456789012};
    const char* databases[] = {"", "C:\\MM\\", ".\\A VERY\\LONG\\DIRECTORY\\PATH\\"};
    for (const char* title : titles)
        for (std::int64_t number : numbers)
            for (const char* database : databases) {
                // Text already in the buffer shows whether the padding is counted from the start
                // of the new line: counted from the start of the buffer, the title column would
                // come out 6 characters short.
                std::string text = "before";
                Zapper::AppendRecipeLine(text, title, number, database);
                EXPECT_EQ(text, "before" + Zapper::RecipeLine(title, number, database))
                    << title << " " << number << " " << database;
            }
}

// A line feed byte in a title is a space in the report: the entry stays on
// its line, its columns where they belong.
TEST(ZapPass, LineFeedInATitleIsASpaceInTheReport) {
    // Each line feed becomes one space, so the length stays the same: two in a row give two
    // spaces. A carriage return is kept as it is, as the last case shows.
    const struct {
        const char* title;
        const char* shown;
    } cases[] = {
        {"Soup\nwith bread", "Soup with bread"},
        {"\nLeading", " Leading"},
        {"Trailing\n", "Trailing "},
        {"Two\n\nfeeds\r", "Two  feeds\r"},
    };
    for (const auto& c : cases) {
        const std::string line = Zapper::RecipeLine(c.title, 12, "C:\\MM\\");
        const std::string shown = c.shown;
        // The subtraction is unsigned, so a title added to the cases must not be longer than 61
        // characters. "Soup with bread" has 15 and gets 46 spaces.
        EXPECT_EQ(line, shown + std::string(61 - shown.size(), ' ') + "    12 C:\\MM\\") << shown;
    }

    TestSupport::ScratchDirectory scratch;
    // The same rule through the whole pass. "Spicy" is missing from the category file, so the
    // recipe changes and its title reaches the report; an unchanged recipe would leave no entry to
    // look at.
    TestSupport::WriteIndex(scratch.path + "/MM", {MakeHeader(), MakeRecord("Chili\nCon Carne", {"Beef", "Spicy"})});
    TestSupport::WriteCategoryFile(scratch.path + "/MM", {"Beef"});
    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = "MM\\";
    Zapper::ZapperRunTotals run;
    Zapper::RunZapPass(state, Rules("Y", "N", "Y", "N"), run);
    // A category list prints five places, the empty ones as bare commas, so one name is followed
    // by four commas. An entry ends with a blank line and the closing count begins with another,
    // which leaves two between them.
    EXPECT_EQ(ReadWholeFile("CAT.TXT"), Head("Y", "N", "Y", "N") + "Chili Con Carne" + std::string(46, ' ') +
                                            "     1 MM\\\r\n" + "Old Categories: Beef,Spicy,,,\r\n" +
                                            "New Categories: Beef,,,,\r\n\r\n" +
                                            "\r\n1 recipes had their categories zapped.\r\n");
}

TEST(ZapPass, ReportAndIndexOfTheWorkedExample) {
    TestSupport::ScratchDirectory scratch;
    std::vector<DbFiles::IndexRecord> records = {MakeHeader()};
    // These four keep their only category, so they must count in the total but stay out of the
    // report.
    for (int i = 1; i <= 4; ++i) records.push_back(MakeRecord("Stew " + std::to_string(i), {"Beef"}, 0, 10 + i));
    records.push_back(MakeRecord("Chili Con Carne", {"Main dish", "Beef", "Spicy"}, 0, 99));
    // The extra 100 bytes stand after the last whole record, too few to make a record of their
    // own. They must be in the backup but not in the new index.
    TestSupport::WriteIndex(scratch.path + "/MM", records, 100);
    TestSupport::WriteCategoryFile(scratch.path + "/MM", {"Main dish", "Beef"});
    // Read before the pass, with the partial record at the end, as the backup has to match it
    // exactly.
    const std::string oldBytes = ReadWholeFile(scratch.path + "/MM/INDEX.MME");

    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = "MM\\";
    Zapper::ZapperRunTotals run;
    Zapper::RunZapPass(state, Rules("Y", "N", "Y", "N"), run);

    // The recipe is number 5 because the header record is not counted: it is at position 5 of the
    // list, counted from 0 with the header first.
    EXPECT_EQ(ReadWholeFile("CAT.TXT"), Head("Y", "N", "Y", "N") + "Chili Con Carne" + std::string(46, ' ') +
                                            "     5 MM\\\r\n" + "Old Categories: Main dish,Beef,Spicy,,\r\n" +
                                            "New Categories: Main dish,Beef,,,\r\n\r\n" +
                                            "\r\n1 recipes had their categories zapped.\r\n");
    EXPECT_EQ(run.changed, 1);
    // Four unchanged recipes and one changed; the header is left out.
    EXPECT_EQ(run.total, 5);

    // The previous index is the backup, byte for byte; the partial record is gone.
    EXPECT_EQ(ReadWholeFile(scratch.path + "/MM/INDEX.BAK"), oldBytes);
    EXPECT_FALSE(FileExists(scratch.path + "/MM/INDEX.NEW"));
    auto rewritten = TestSupport::ReadIndex(scratch.path + "/MM/INDEX.MME");
    // The header and five recipes. This has to stop the test on failure, since record 5 is read
    // below.
    ASSERT_EQ(rewritten.size(), 6u);
    EXPECT_EQ(ReadWholeFile(scratch.path + "/MM/INDEX.MME").size(), 6u * DbFiles::RecordSize);
    DbFiles::IndexRecord expected = records[5];
    // The expected record is the old one with only its categories written anew, so the byte
    // comparison also catches a change to any other field of the recipe.
    Zapper::WriteCategoryValues(expected, {"Main dish", "Beef", "", "", ""});
    EXPECT_EQ(rewritten[5].bytes, expected.bytes);
    EXPECT_EQ(rewritten[0].bytes, records[0].bytes);
}

// Every database is rewritten; one whose new index differs from the old in
// any byte (here only the padding after the category names) is replaced and
// backed up even when no category changed, and one whose new index is the
// old one byte for byte (the header alone) keeps its index and has no
// backup made: replacing it would have dropped the backup it had.
TEST(ZapPass, EveryDatabaseIsRewrittenAndEveryChangedOneBackedUp) {
    TestSupport::ScratchDirectory scratch;
    // ".\" itself, one on page 1 row 3 named ".\INDEX.MME" style, one on page 3 with page 2 empty,
    // one holding its header record only.
    TestSupport::WriteIndex(scratch.path, {MakeHeader(1), MakeRecord("Soup", {"Soups", "x"}, 0, 3)});
    // "x" is not in this table, yet it must survive because the rules are all off in this test.
    TestSupport::WriteCategoryFile(scratch.path, {"Soups"});
    TestSupport::WriteIndex(scratch.path + "/P3", {MakeHeader(2), MakeRecord("Pie", {"Pies"}, 0, 4)});
    // A category file without names is still a category table: this database is taken and
    // rewritten, unlike one that has no such file.
    TestSupport::WriteCategoryFile(scratch.path + "/P3", {});
    TestSupport::WriteIndex(scratch.path + "/HEAD", {MakeHeader(5)});
    TestSupport::WriteCategoryFile(scratch.path + "/HEAD", {"Soups"});
    const std::string dot = ReadWholeFile("INDEX.MME");
    const std::string page3 = ReadWholeFile("P3/INDEX.MME");
    const std::string head = ReadWholeFile("HEAD/INDEX.MME");

    Shell::ProgramState state = MakeState();
    // An entry may name the index file itself. The pass cuts it down to the directory and stores
    // that in the state, which is checked below.
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\INDEX.MME";
    Shell::PathAt(state.settings.paths, 3, 4) = "P3\\";
    Shell::PathAt(state.settings.paths, 9, 10) = "HEAD\\";
    Zapper::ZapperRunTotals run;
    Zapper::RunZapPass(state, Rules("N", "N", "N", "N"), run);

    EXPECT_EQ(ReadWholeFile("CAT.TXT"), Head("N", "N", "N", "N") + "\r\n0 recipes had their categories zapped.\r\n");
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 1), ".\\");
    // One recipe in each of the first two databases; the one with only a header adds nothing.
    EXPECT_EQ(run.total, 2);
    EXPECT_TRUE(run.passedOver.empty());
    // The two databases whose bytes change. The empty name stands for the scratch directory
    // itself, where the relative names of this test are looked up.
    const std::pair<std::string, std::string> databases[] = {{"", dot}, {"P3/", page3}};
    for (const auto& [directory, before] : databases) {
        EXPECT_EQ(ReadWholeFile(directory + "INDEX.BAK"), before) << directory;
        // INDEX.ORG is expected to hold the same old bytes as INDEX.BAK after this first
        // replacement.
        EXPECT_EQ(ReadWholeFile(directory + "INDEX.ORG"), before) << directory;
        EXPECT_EQ(ReadWholeFile(directory + "INDEX.MME").size(), before.size()) << directory;
        EXPECT_FALSE(FileExists(directory + "INDEX.NEW")) << directory;
    }
    // The index must keep its bytes and none of the side files may be left behind, not even a
    // temporary one.
    EXPECT_EQ(ReadWholeFile("HEAD/INDEX.MME"), head);
    for (const char* name : {"INDEX.BAK", "INDEX.NEW", "INDEX.ORG", "INDEX.GEN"})
        EXPECT_FALSE(FileExists(std::string("HEAD/") + name)) << name;
    // Only the characters after each value are rewritten, as spaces.
    auto rewritten = TestSupport::ReadIndex("INDEX.MME");
    // Built from the same arguments as the record on disk, then given the same category values.
    // The names are equal before and after, so a difference can only lie in the padding.
    DbFiles::IndexRecord expected = MakeRecord("Soup", {"Soups", "x"}, 0, 3);
    Zapper::WriteCategoryValues(expected, {"Soups", "x", "", "", ""});
    EXPECT_EQ(rewritten[1].bytes, expected.bytes);
}

TEST(ZapPass, DatabaseWithoutCategoryTableIsPassedOverUntouched) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/NOCAT", {MakeHeader(), MakeRecord("Pie", {"Pies"})});
    // No records and 100 filler bytes, which come back as the letter x in the check below. A
    // category file is present, so the index alone is the reason for passing it over.
    TestSupport::WriteIndex(scratch.path + "/TINY", {}, 100);  // no whole record
    TestSupport::WriteCategoryFile(scratch.path + "/TINY", {"Pies"});
    TestSupport::WriteIndex(scratch.path + "/GOOD", {MakeHeader(), MakeRecord("Pie", {"Xyz"})});
    TestSupport::WriteCategoryFile(scratch.path + "/GOOD", {"Pies"});
    const std::string before = ReadWholeFile("NOCAT/INDEX.MME");

    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = "NOCAT\\";
    Shell::PathAt(state.settings.paths, 1, 2) = "TINY\\";
    Shell::PathAt(state.settings.paths, 2, 1) = "GOOD\\";
    Zapper::ZapperRunTotals run;
    // With all rules on, an untouched index cannot be put down to rules that had nothing to do.
    // The good database comes last, which shows that the pass goes on after passing over two
    // others.
    Zapper::RunZapPass(state, Rules("Y", "Y", "Y", "Y"), run);

    EXPECT_EQ(ReadWholeFile("NOCAT/INDEX.MME"), before);
    EXPECT_EQ(ReadWholeFile("TINY/INDEX.MME"), std::string(100, 'x'));
    // The missing category file is in this list too: the pass must not create one.
    for (const char* file : {"NOCAT/INDEX.BAK", "NOCAT/INDEX.NEW", "NOCAT/CATFILE.MME", "TINY/INDEX.BAK",
                             "TINY/INDEX.NEW"})
        EXPECT_FALSE(FileExists(file)) << file;
    EXPECT_TRUE(FileExists("GOOD/INDEX.BAK"));
    ASSERT_EQ(run.passedOver.size(), 2u);
    EXPECT_EQ(run.passedOver[0].path, "NOCAT\\");
    EXPECT_EQ(run.passedOver[0].reason, "no CATFILE.MME");
    EXPECT_EQ(run.passedOver[1].path, "TINY\\");
    EXPECT_EQ(run.changed, 1);
    // Row 18 gives the count and row 19 the latest database passed over, so TINY stands there and
    // NOCAT, passed over before it, does not.
    EXPECT_EQ(Platform::RowText(18).substr(0, 43), "Passed over and left unchanged: 2 databases");
    EXPECT_EQ(Platform::RowText(19).substr(0, 44), "     TINY\\ - INDEX.MME holds no whole record");
}

// A database whose entries outgrow what the pass holds in memory (they go
// on to a scratch file until the index is replaced): the report is the same
// as entry after entry, and the next database's entries follow them.
TEST(ZapPass, ManyChangedRecipesReachTheReportInOrderAfterTheReplacement) {
    TestSupport::ScratchDirectory scratch;
    constexpr int Recipes = 16000;
    std::vector<DbFiles::IndexRecord> records = {MakeHeader()};
    std::string entries;
    for (int i = 1; i <= Recipes; ++i) {
        const std::string title = "Stew number " + std::to_string(i);
        records.push_back(MakeRecord(title, {"Beef", "Xyz" + std::to_string(i % 7)}));
        // The expected text is gathered in record order while the records are made. Every recipe
        // loses its "Xyz" name, so each one has an entry.
        entries += Zapper::RecipeLine(title, i, "BIG\\") + "\r\nOld Categories: Beef,Xyz" + std::to_string(i % 7) +
                   ",,,\r\nNew Categories: Beef,,,,\r\n\r\n";
    }
    // Guards the size this test depends on. An entry for a number up to 99,999 takes 132 bytes
    // here, and 16,000 of them make 2,112,000, just over the 2,097,152 asked for; with 15,887
    // recipes this check would fail.
    ASSERT_GT(entries.size(), std::size_t(2) << 20);
    TestSupport::WriteIndex(scratch.path + "/BIG", records);
    TestSupport::WriteCategoryFile(scratch.path + "/BIG", {"Beef"});
    TestSupport::WriteIndex(scratch.path + "/SMALL", {MakeHeader(), MakeRecord("Pie", {"Pies", "Xyz"})});
    TestSupport::WriteCategoryFile(scratch.path + "/SMALL", {"Pies"});

    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = "BIG\\";
    Shell::PathAt(state.settings.paths, 1, 2) = "SMALL\\";
    Zapper::ZapperRunTotals run;
    Zapper::RunZapPass(state, Rules("Y", "N", "N", "N"), run);

    // Numbering starts again at 1 in the next database, and its entry must come after all 16,000
    // of the first.
    entries += Zapper::RecipeLine("Pie", 1, "SMALL\\") + "\r\nOld Categories: Pies,Xyz,,,\r\nNew Categories: Pies,,,,\r\n\r\n";
    // One closing count covers both databases, printed with its thousands grouped.
    EXPECT_EQ(ReadWholeFile("CAT.TXT"),
              Head("Y", "N", "N", "N") + entries + "\r\n16,001 recipes had their categories zapped.\r\n");
    EXPECT_EQ(run.changed, Recipes + 1);
}

// A database of several blocks, some recipes changed and some not, in
// every part of a block: the new index holds each recipe as the rules give
// it one at a time, the report its changed recipes in record order.
TEST(ZapPass, RecipesOfManyBlocksComeOutInRecordOrder) {
    TestSupport::ScratchDirectory scratch;
    constexpr int Recipes = 20000;
    const Zapper::CategoryTable table{{"Beef", "Pies", "Soup"}};
    // These flags and the table above must agree with the letters given to the pass and the
    // category file written below, or the expected values are worked out under other rules than
    // the pass uses.
    const Zapper::RuleSettings settings{true, true, true, false};
    const Zapper::CategoryRules rules = Zapper::MakeCategoryRules(table, settings);
    std::vector<DbFiles::IndexRecord> records = {MakeHeader()};
    std::string expectedIndex, entries;
    int changed = 0;
    for (int i = 1; i <= Recipes; ++i) {
        const std::string title = "Dish " + std::to_string(i);
        // The three kinds take turns, so changed and unchanged recipes are mixed throughout the
        // file: recipe 3 has two names from the table, recipe 4 has "beef" and the unknown
        // "Other", recipe 5 has "Soup" twice.
        DbFiles::IndexRecord record = i % 3 == 0   ? MakeRecord(title, {"Beef", "Pies"})
                                      : i % 3 == 1 ? MakeRecord(title, {"beef", "Other"})
                                                   : MakeRecord(title, {"Soup", "Soup"});
        // The copy for the disk is stored before the record is changed. Stored after the rules
        // were applied, the pass would find nothing left to do.
        records.push_back(record);
        const Zapper::CategoryValues before = Zapper::ReadCategoryValues(record);
        const Zapper::CategoryValues after = Zapper::ApplyCategoryRules(rules, before);
        Zapper::WriteCategoryValues(record, after);
        // Unchanged recipes are appended as well, after their values have been written anew,
        // because that can still alter the padding behind a name.
        expectedIndex.append(reinterpret_cast<const char*>(record.bytes.data()), DbFiles::RecordSize);
        if (Zapper::CategoryList(before) == Zapper::CategoryList(after)) continue;
        ++changed;
        entries += Zapper::RecipeLine(title, i, "MANY\\") + "\r\nOld Categories: " + Zapper::CategoryList(before) +
                   "\r\nNew Categories: " + Zapper::CategoryList(after) + "\r\n\r\n";
    }
    // Without both kinds of recipe the test would no longer show that the two stay in order side
    // by side.
    ASSERT_GT(changed, 0);
    ASSERT_LT(changed, Recipes);
    TestSupport::WriteIndex(scratch.path + "/MANY", records);
    TestSupport::WriteCategoryFile(scratch.path + "/MANY", table.Names);
    // Taken from the file before the pass; the header is expected back unchanged in front of the
    // recipes.
    const std::string header = ReadWholeFile("MANY/INDEX.MME").substr(0, DbFiles::RecordSize);

    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = "MANY\\";
    Zapper::ZapperRunTotals run;
    Zapper::RunZapPass(state, Rules("Y", "Y", "Y", "N"), run);

    EXPECT_EQ(ReadWholeFile("MANY/INDEX.MME"), header + expectedIndex);
    EXPECT_EQ(ReadWholeFile("CAT.TXT"), Head("Y", "Y", "Y", "N") + entries + "\r\n" +
                                            Shell::GroupDigits(changed) + " recipes had their categories zapped.\r\n");
    EXPECT_EQ(run.changed, changed);
    EXPECT_EQ(run.total, Recipes);
}

// Each database goes by its own table: a value worked out for one is worked
// out again for the next.
TEST(ZapPass, EachDatabaseGoesByItsOwnTable) {
    TestSupport::ScratchDirectory scratch;
    // The same value "Beef" in both databases, but only the first table knows it. A result
    // remembered from ONE would wrongly keep it in TWO.
    TestSupport::WriteIndex(scratch.path + "/ONE", {MakeHeader(), MakeRecord("Stew", {"Beef"})});
    TestSupport::WriteCategoryFile(scratch.path + "/ONE", {"Beef"});
    TestSupport::WriteIndex(scratch.path + "/TWO", {MakeHeader(), MakeRecord("Roast", {"Beef"})});
    TestSupport::WriteCategoryFile(scratch.path + "/TWO", {"Pork"});
    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = "ONE\\";
    Shell::PathAt(state.settings.paths, 1, 2) = "TWO\\";
    Zapper::ZapperRunTotals run;
    Zapper::RunZapPass(state, Rules("Y", "N", "N", "N"), run);
    // With the rule for adding None off, a recipe that loses its last category is left with five
    // empty places, printed as four commas.
    EXPECT_EQ(ReadWholeFile("CAT.TXT"), Head("Y", "N", "N", "N") + Zapper::RecipeLine("Roast", 1, "TWO\\") +
                                            "\r\nOld Categories: Beef,,,,\r\nNew Categories: ,,,,\r\n\r\n"
                                            "\r\n1 recipes had their categories zapped.\r\n");
    EXPECT_EQ(run.changed, 1);
}

// A category table over 10,000 names is not read into the rules: the
// database is passed over with the reason and left as it is.
TEST(ZapPass, CategoryTableOverTheLimitIsPassedOverUntouched) {
    TestSupport::ScratchDirectory scratch;
    std::vector<std::string> names;
    // Counts from 0 to 10000 inclusive, which makes 10,001 names, one over the limit.
    for (int i = 0; i <= 10000; ++i) names.push_back("Cat" + std::to_string(i));
    TestSupport::WriteIndex(scratch.path + "/HUGE", {MakeHeader(), MakeRecord("Pie", {"Xyz"})});
    TestSupport::WriteCategoryFile(scratch.path + "/HUGE", names);
    const std::string before = ReadWholeFile("HUGE/INDEX.MME");

    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = "HUGE\\";
    Zapper::ZapperRunTotals run;
    Zapper::RunZapPass(state, Rules("Y", "Y", "Y", "Y"), run);

    // "Xyz" is not among the names, so with the rules on this recipe would have changed if the
    // database had been taken.
    EXPECT_EQ(ReadWholeFile("HUGE/INDEX.MME"), before);
    EXPECT_FALSE(FileExists("HUGE/INDEX.BAK"));
    EXPECT_FALSE(FileExists("HUGE/INDEX.NEW"));
    ASSERT_EQ(run.passedOver.size(), 1u);
    EXPECT_EQ(run.passedOver[0].reason, Zapper::CategoryTableTooLargeReason);
    EXPECT_EQ(run.changed, 0);
    // The screen shows the path as entered, with the reason after it.
    const std::string latest = "     HUGE\\ - CATFILE.MME holds over 10,000 names";
    EXPECT_EQ(Platform::RowText(19).substr(0, latest.size()), latest);
}

TEST(ZapPass, ProgressScreen) {
    TestSupport::ScratchDirectory scratch;
    // Three databases of seven recipes each; C3 is written now but joins the list only for the
    // second pass.
    for (const char* name : {"A1", "B2", "C3"}) {
        std::vector<DbFiles::IndexRecord> records = {MakeHeader()};
        for (int i = 0; i < 7; ++i) records.push_back(MakeRecord("Dish", {"Beef"}));
        TestSupport::WriteIndex(scratch.path + "/" + name, records);
        TestSupport::WriteCategoryFile(scratch.path + "/" + name, {"Beef"});
    }
    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = "A1\\";
    Shell::PathAt(state.settings.paths, 2, 1) = "B2\\";
    Zapper::ZapperRunTotals run;
    Zapper::RunZapPass(state, Rules("Y", "Y", "Y", "N"), run);

    auto row = [](int r) { return Platform::RowText(r); };
    // The screen is read after the pass, so it shows the last database. B2 is the second one
    // taken, yet the number is 1: it is the line within its page, not a running count.
    EXPECT_EQ(row(6), Shell::FormatPicture("Zapping categories in Database File ##:", 1) + std::string(41, ' '));
    EXPECT_EQ(row(7).substr(0, 23), "     B2\\INDEX.MME...   ");
    EXPECT_EQ(row(8), std::string(80, ' '));
    EXPECT_EQ(row(9).substr(0, 41), "A backup will be saved as B2\\INDEX.BAK...");
    // Line 2 of page 1 is empty: only the colon on row 14.
    EXPECT_EQ(row(13).substr(12, 44), "\xBA Recipes processed         :          14  \xBA");
    EXPECT_EQ(row(14).substr(12, 44), "\xBA                           :      100.00% \xBA");
    EXPECT_EQ(row(11).substr(12, 44), "\xC9" + std::string(42, '\xCD') + "\xBB");
    EXPECT_EQ(row(16).substr(12, 44), "\xC8" + std::string(42, '\xCD') + "\xBC");
    EXPECT_EQ(row(1), Shell::TitleBarText(*state.settings.profile));

    // A second entry that takes part brings the label of the percentage.
    Shell::PathAt(state.settings.paths, 1, 2) = "C3\\";
    Zapper::RunZapPass(state, Rules("Y", "Y", "Y", "N"), run);
    EXPECT_EQ(row(14).substr(12, 44), "\xBA (% for this database only):      100.00% \xBA");
    // 3 x 7 = 21, not 14 + 21 = 35: the screen count begins anew with this pass, although the same
    // totals object is handed in again.
    EXPECT_EQ(row(13).substr(44, 9), "       21");
}

TEST(ZapPass, MissingOutputDirectoryStopsBeforeAnyDatabase) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/DB", {MakeHeader(), MakeRecord("Pie", {"Xyz"})});
    TestSupport::WriteCategoryFile(scratch.path + "/DB", {"Pies"});
    Shell::ProgramState state = MakeState();
    // The report cannot be created in a directory that does not exist. It has to be opened before
    // the first database is touched, or an index could be replaced with no report of it.
    state.settings.paths.OutputPath = "NOSUCH\\";
    Shell::PathAt(state.settings.paths, 1, 1) = "DB\\";
    Zapper::ZapperRunTotals run;
    EXPECT_THROW(Zapper::RunZapPass(state, Rules("Y", "N", "Y", "N"), run), Platform::RunTimeError);
    EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
    EXPECT_FALSE(FileExists("DB/INDEX.BAK"));
}

TEST(ZapPass, FailureInTheSecondDatabaseKeepsTheFirstReplacedAndTheSecondUntouched) {
    TestSupport::ScratchDirectory scratch;
    for (const char* name : {"ONE", "TWO", "THREE"}) {
        TestSupport::WriteIndex(scratch.path + "/" + name, {MakeHeader(), MakeRecord(name, {"Xyz", "Pies"})});
        TestSupport::WriteCategoryFile(scratch.path + "/" + name, {"Pies"});
    }
    // Both are read before the run: TWO for the database that fails midway, THREE for one that is
    // never reached.
    const std::string two = ReadWholeFile("TWO/INDEX.MME");
    const std::string three = ReadWholeFile("THREE/INDEX.MME");
    FaultHookGuard guard;
    // A value other than 0 makes the call fail with that error. Both the kind of call and the path
    // are tested, so INDEX.NEW of TWO can still be opened and only writing to it fails, which
    // leaves a file the pass has to remove.
    Platform::SetFaultHook([](Platform::FileCall call, const std::string& hostPath) {
        bool target = hostPath.find("TWO/INDEX.NEW") != std::string::npos;
        return call == Platform::FileCall::Write && target ? ENOSPC : 0;
    });

    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = "ONE\\";
    Shell::PathAt(state.settings.paths, 1, 2) = "TWO\\";
    Shell::PathAt(state.settings.paths, 1, 3) = "THREE\\";
    // This test goes in through RunZapper, so the rules come from the option values of the state.
    // The last four, Y N Y N, are the letters the report head below shows.
    state.settings.optionValues = {"N", "Y", "Y", "N", "Y", "N"};
    // Caught by hand because the error number matters as well as the type. If nothing is thrown,
    // the failure is recorded and the checks below still run.
    try {
        Zapper::RunZapper(state);
        ADD_FAILURE() << "the full disk went unnoticed";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, Platform::ErrorDiskFull);
    }
    // Taken out before the files are checked.
    Platform::SetFaultHook(nullptr);
    EXPECT_EQ(state.marks.Section, 3100);
    EXPECT_TRUE(FileExists("ONE/INDEX.BAK"));
    EXPECT_EQ(ReadWholeFile("TWO/INDEX.MME"), two);
    EXPECT_EQ(ReadWholeFile("THREE/INDEX.MME"), three);
    // No trace of the unfinished INDEX.NEW may remain, and no backup may exist for a database that
    // was not replaced. THREE shows that the run stops at the error and does not go on to the next
    // database.
    for (const char* file : {"TWO/INDEX.NEW", "TWO/INDEX.BAK", "THREE/INDEX.NEW", "THREE/INDEX.BAK"})
        EXPECT_FALSE(FileExists(file)) << file;
    // The report holds its head and the entry of the first database only.
    EXPECT_EQ(ReadWholeFile("CAT.TXT"), Head("Y", "N", "Y", "N") + "ONE" + std::string(58, ' ') + "     1 ONE\\\r\n" +
                                            "Old Categories: Xyz,Pies,,,\r\nNew Categories: Pies,,,,\r\n\r\n");
}

TEST(ZapPass, RealCategoriesAcrossSeveralDatabases) {
    TestSupport::ScratchDirectory scratch;
    const auto& samples = TestSupport::SampleRecipes();
    // The table holds just the first 60 sample categories, so names beyond them count as invalid
    // and give the rules work to do. The sample list must have at least 60 entries for this range
    // to be valid.
    std::vector<std::string> table(TestSupport::SampleCategories().begin(), TestSupport::SampleCategories().begin() + 60);
    const char* directories[] = {"", "SECOND", "THIRD"};
    std::vector<std::vector<DbFiles::IndexRecord>> written;
    for (int d = 0; d < 3; ++d) {
        std::vector<DbFiles::IndexRecord> records = {MakeHeader(d)};
        // Deals the samples out in turn: database 0 gets samples 0, 3, 6 and so on, database 1
        // gets 1, 4, 7. They keep their order within each database.
        for (std::size_t i = d; i < samples.size(); i += 3)
            records.push_back(MakeRecord(samples[i].title, samples[i].categories, i % 50 == 0 ? 30000 : 0,
                                         static_cast<std::uint32_t>(i)));
        std::string host = d == 0 ? scratch.path : scratch.path + "/" + directories[d];
        TestSupport::WriteIndex(host, records);
        TestSupport::WriteCategoryFile(host, table);
        written.push_back(records);
    }
    Shell::ProgramState state = MakeState();
    // The list has gaps, and its order by page and then line is the order of the directories
    // above. The expected report relies on that.
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    Shell::PathAt(state.settings.paths, 1, 5) = "SECOND\\";
    Shell::PathAt(state.settings.paths, 3, 1) = "THIRD\\";
    Zapper::ZapperRunTotals run;
    Zapper::RunZapPass(state, Rules("Y", "Y", "Y", "Y"), run);

    // Every recipe carries the rules' result; the changed ones are reported in order.
    std::string entries;
    std::int64_t changed = 0, total = 0;
    // One set of rules serves all three databases here, because the same table was written to
    // each.
    Zapper::CategoryRules rules = Zapper::MakeCategoryRules(Zapper::CategoryTable{table}, {true, true, true, true});
    const std::string paths[] = {".\\", "SECOND\\", "THIRD\\"};
    for (int d = 0; d < 3; ++d) {
        std::string host = d == 0 ? "" : std::string(directories[d]) + "/";
        auto rewritten = TestSupport::ReadIndex(host + "INDEX.MME");
        ASSERT_EQ(rewritten.size(), written[d].size());
        // Starts behind the header, so r is also the recipe number that the report prints.
        for (std::size_t r = 1; r < rewritten.size(); ++r) {
            ++total;
            auto before = Zapper::ReadCategoryValues(written[d][r]);
            auto after = Zapper::ApplyCategoryRules(rules, before);
            DbFiles::IndexRecord expected = written[d][r];
            Zapper::WriteCategoryValues(expected, after);
            // Stops at the first record that differs, as one wrong record tends to be followed by
            // many more messages. The record number in the message counts the header as 1.
            ASSERT_EQ(rewritten[r].bytes, expected.bytes) << paths[d] << " record " << r + 1;
            if (Zapper::CategoryList(before) == Zapper::CategoryList(after)) continue;
            ++changed;
            // The line is put together from its parts here, not by RecipeLine, so a mistake in
            // that function cannot hide on both sides of the comparison. The plain picture is
            // enough for numbers up to 99,999.
            entries += Zapper::PadToColumn(DbFiles::TitleOf(written[d][r]), 62) +
                       Shell::FormatPicture("##,###", static_cast<double>(r)) + " " + paths[d] + "\r\n" +
                       "Old Categories: " + Zapper::CategoryList(before) + "\r\n" +
                       "New Categories: " + Zapper::CategoryList(after) + "\r\n\r\n";
        }
    }
    // Makes sure the samples and the short table really lead to changes; otherwise an almost empty
    // report would pass.
    EXPECT_GT(changed, 100);
    EXPECT_EQ(run.changed, changed);
    EXPECT_EQ(run.total, total);
    EXPECT_EQ(ReadWholeFile("CAT.TXT"), Head("Y", "Y", "Y", "Y") + entries + "\r\n" + Shell::GroupDigits(changed) +
                                            " recipes had their categories zapped.\r\n");
}

}  // namespace

namespace {

// An interrupt while the second database is written: the first stays
// replaced and reported, the second keeps its index and loses its INDEX.NEW,
// the report is closed with what it holds, and the pass stops by
// Platform::Interrupted (which the run driver turns into the end by the
// signal).
TEST(ZapPass, InterruptInTheSecondDatabase) {
    TestSupport::ScratchDirectory scratch;
    for (const char* name : {"ONE", "TWO"}) {
        TestSupport::WriteIndex(scratch.path + "/" + name, {MakeHeader(), MakeRecord(name, {"Xyz", "Pies"})});
        TestSupport::WriteCategoryFile(scratch.path + "/" + name, {"Pies"});
    }
    const std::string two = ReadWholeFile("TWO/INDEX.MME");
    {
        // The inner block ends the life of the mark and the guard before the files are checked.
        TestSupport::InterruptMark mark;
        FaultHookGuard guard;
        Platform::SetFaultHook([](Platform::FileCall call, const std::string& hostPath) {
            // Unlike a failing call, this hook lets the open succeed and only records the request.
            // The pass has to notice it by itself while INDEX.NEW already exists, and then clear
            // that file away.
            if (call == Platform::FileCall::Open && hostPath.find("TWO/INDEX.NEW") != std::string::npos)
                Platform::SetInterruptRequested(SIGTERM);
            return 0;
        });
        Shell::ProgramState state = MakeState();
        Shell::PathAt(state.settings.paths, 1, 1) = "ONE\\";
        Shell::PathAt(state.settings.paths, 1, 2) = "TWO\\";
        Zapper::ZapperRunTotals run;
        EXPECT_THROW(Zapper::RunZapPass(state, Rules("Y", "N", "Y", "N"), run), Platform::Interrupted);
        // The totals stay usable after the exception and count only the database that was
        // completed.
        EXPECT_EQ(run.changed, 1);
    }
    EXPECT_TRUE(FileExists("ONE/INDEX.BAK"));
    EXPECT_EQ(ReadWholeFile("TWO/INDEX.MME"), two);
    EXPECT_FALSE(FileExists("TWO/INDEX.NEW"));
    EXPECT_FALSE(FileExists("TWO/INDEX.BAK"));
    // The entry of ONE is there, but no closing count follows it, since the pass did not reach its
    // end.
    EXPECT_EQ(ReadWholeFile("CAT.TXT"), Head("Y", "N", "Y", "N") + "ONE" + std::string(58, ' ') + "     1 ONE\\\r\n" +
                                            "Old Categories: Xyz,Pies,,,\r\nNew Categories: Pies,,,,\r\n\r\n");
}

}  // namespace

namespace {

TEST(ZapPass, ADirectoryNamedTwiceIsZappedOnceAndKeepsItsOriginalBackup) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/DB", {MakeHeader(), MakeRecord("Pie", {"pie", "Xyz"})});
    TestSupport::WriteCategoryFile(scratch.path + "/DB", {"Pies", "Pie"});
    const std::string original = ReadWholeFile("DB/INDEX.MME");
    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = "DB\\";
    // The lookup ignores case, as DOS names do, so this finds the directory written above as DB.
    // The third entry reaches it by way of its parent directory.
    Shell::PathAt(state.settings.paths, 1, 2) = "db\\";
    Shell::PathAt(state.settings.paths, 4, 1) = ".\\DB\\..\\DB\\";
    Zapper::ZapperRunTotals run;
    Zapper::RunZapPass(state, Rules("Y", "Y", "Y", "N"), run);
    // Zapping the directory a second time would put the already changed index into the backup and
    // lose the original, which is why repeats must be recognised by directory and not by spelling.
    EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), original);
    EXPECT_EQ(run.changed, 1);
    EXPECT_EQ(run.total, 1);
    // The first entry is taken and the two later ones are passed over, each reported with its path
    // as typed and not in a resolved form.
    ASSERT_EQ(run.passedOver.size(), 2u);
    EXPECT_EQ(run.passedOver[1].path, ".\\DB\\..\\DB\\");
    EXPECT_EQ(run.passedOver[1].reason, "named before in the list");
}

// As a program runs: the run's locks resolve each path once, and the pass
// reaches each database through the handle its lock holds. Two spellings
// of one database are one lock with a handle each (errors name the spelling
// given), and one directory: zapped once.
TEST(ZapPass, TwoSpellingsOfALockedDatabaseAreOneDirectoryZappedOnce) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/DB", {MakeHeader(), MakeRecord("Pie", {"pie", "Xyz"})});
    TestSupport::WriteCategoryFile(scratch.path + "/DB", {"Pies", "Pie"});
    const std::string original = ReadWholeFile("DB/INDEX.MME");
    Shell::ProgramState state = MakeState();
    Platform::DirectoryLocks locks;
    // The state holds only a pointer, so the locks must live until the pass is over. The pointer
    // and both paths are set before the locks are taken, as the call reads them from the settings.
    state.settings.locks = &locks;
    Shell::PathAt(state.settings.paths, 1, 1) = "DB\\";
    Shell::PathAt(state.settings.paths, 2, 1) = "db\\";
    Shell::LockDatabasesForRun(state.settings, Platform::LockKind::Exclusive);
    // Two entries in the list but one lock. If the second spelling were locked as a database of
    // its own, there would be two here.
    ASSERT_EQ(locks.held.size(), 1u);
    const Platform::Directory* upper = Platform::LockedDirectory(locks, "DB\\");
    const Platform::Directory* lower = Platform::LockedDirectory(locks, "db\\");
    // Both are pointers and are read just below, so a missing handle has to stop the test here.
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->dosPath, "DB\\");
    EXPECT_EQ(lower->dosPath, "db\\");
    EXPECT_TRUE(Platform::SameDirectory(*upper, *lower));

    Zapper::ZapperRunTotals run;
    Zapper::RunZapPass(state, Rules("Y", "Y", "Y", "N"), run);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), original);
    EXPECT_EQ(run.changed, 1);
    EXPECT_EQ(run.total, 1);
    // The repeat is recognised through the held handles as well, with the same outcome as in the
    // test without locks: one zap, one original backup and the later spelling passed over.
    ASSERT_EQ(run.passedOver.size(), 1u);
    EXPECT_EQ(run.passedOver[0].path, "db\\");
    EXPECT_EQ(run.passedOver[0].reason, "named before in the list");
}

}  // namespace
