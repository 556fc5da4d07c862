// The run screens of this program, read from the cell grid: the rewrite's
// progress screen, the title list's counter panel and the run summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "shell/path_table.h"
#include "shell/screen_kit.h"
#include "sorter/rewrite_index.h"
#include "sorter/run_sorter.h"
#include "sorter/title_list.h"
#include "sorter/velmora_profile.h"
#include "tests/support/program_kind.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::MakeRecord;

// The two arguments are the first two option values, which decide whether a title list is written
// and whether the databases are sorted. The seventh value is a field of 15 characters, blank here;
// a test that fills it must keep that width.
Shell::ProgramState MakeState(const std::string& keepSortedList, const std::string& sortDatabases) {
    return TestSupport::RunState(TestSupport::ProgramKind::Velmora,
                                 {keepSortedList, sortDatabases, "N", "N", "N", "Y", std::string(15, ' ')});
}

// An 80-column row of blanks with texts placed at their columns.
std::string Row(const std::vector<std::pair<int, std::string>>& pieces) {
    // Columns count from 1, so a text for column 38 goes in at index 37. Each piece replaces as
    // many blanks as it is long, which keeps the row at 80 as long as the piece ends by column 80.
    // Where pieces overlap, the later one wins.
    std::string row(80, ' ');
    for (const auto& [column, text] : pieces) row.replace(column - 1, text.size(), text);
    return row;
}

// A frame line: a corner, count fillers, a corner.
std::string FrameLine(char left, char fill, int count, char right) {
    // The line is count + 2 wide: 28 fillers starting at column 9 end at column 38, and 78 fillers
    // span the whole row.
    std::string line(1, left);
    line.append(count, fill);
    line += right;
    return line;
}

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Checks the two bars, rows 1 and 23. The rows between them are left to the caller, as they differ
// from screen to screen.
void ExpectPlainHeader() {
    Shell::ProgramState state;
    state.settings.profile = &TestSupport::ProfileOf(TestSupport::ProgramKind::Velmora);
    EXPECT_EQ(Platform::RowText(1), Shell::TitleBarText(*state.settings.profile));
    EXPECT_EQ(Platform::RowText(23), Shell::ContactNotice);
}

// Both ends are included.
void ExpectBlankRows(int first, int last) {
    for (int row = first; row <= last; ++row) EXPECT_EQ(Platform::RowText(row), std::string(80, ' ')) << "row " << row;
}

// The tests write files under scratch.path but hand the sorter relative DOS paths such as ".\DB\",
// so they rely on the scratch directory being the current one while they run.
struct SorterScreensTest : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
};

TEST_F(SorterScreensTest, RewriteProgressShowsTheLastRecord) {
    // The lower-case "alpha" is deliberate input: in plain byte order it would sort last, and the
    // screen would end on old number 2. With case ignored "Gamma  Soup" comes last, the third
    // recipe both before and after the sort.
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), MakeRecord("Beta", {}, 0, 2),
                                                   MakeRecord("alpha", {}, 0, 3), MakeRecord("Gamma  Soup", {}, 0, 4)});
    Shell::ProgramState state = MakeState("N", "Y");

    // Called directly and not through RunSorter, which ends with its summary screen in place of
    // the progress screen read here.
    Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\DB\\"));

    ExpectPlainHeader();
    EXPECT_EQ(Platform::RowText(5), Row({{10, "A Backup will be created as .\\DB\\INDEX.BAK"}}));
    EXPECT_EQ(Platform::RowText(7), Row({{10, "Sorting .\\DB\\INDEX.MME"}}));
    EXPECT_EQ(Platform::RowText(9), Row({{9, FrameLine('\xC9', '\xCD', 28, '\xBB')}}));
    EXPECT_EQ(Platform::RowText(10), Row({{9, "\xBAOld recipe number:"}, {29, "     3"}, {38, "\xBA"}}));
    EXPECT_EQ(Platform::RowText(11), Row({{9, "\xBANew recipe number:"}, {29, "     3"}, {38, "\xBA"}}));
    EXPECT_EQ(Platform::RowText(12), Row({{9, "\xBA                 :"}, {29, "100.00%"}, {38, "\xBA"}}));
    EXPECT_EQ(Platform::RowText(13), Row({{9, FrameLine('\xC8', '\xCD', 28, '\xBC')}}));
    EXPECT_EQ(Platform::RowText(15), FrameLine('\xC9', '\xCD', 78, '\xBB'));
    // Row 16 shows the title as stored, with two blanks; row 18 shows it as rewritten, squeezed to
    // one. Both are padded to 60 characters, so a shorter title covers all of a longer one before
    // it.
    EXPECT_EQ(Platform::RowText(16), Row({{1, "\xBA"}, {10, Padded("Gamma  Soup", 60)}, {80, "\xBA"}}));
    EXPECT_EQ(Platform::RowText(17), Row({{1, "\xBA"}, {80, "\xBA"}}));
    EXPECT_EQ(Platform::RowText(18), Row({{1, "\xBA"}, {10, Padded("Gamma Soup", 60)}, {80, "\xBA"}}));
    EXPECT_EQ(Platform::RowText(19), FrameLine('\xC8', '\xCD', 78, '\xBC'));
    ExpectBlankRows(20, 22);
    // The number field starts at column 29 and is six wide, so column 34 holds its digit.
    EXPECT_EQ(Platform::CellAt(10, 29 + 5).foreground, 7);
    EXPECT_EQ(Platform::CellAt(16, 10).background, 0);
}

TEST_F(SorterScreensTest, RewriteOfAnEmptyDatabaseShowsLabelsAndBoxesOnly) {
    // A header record and no recipes. The figures are drawn as recipes are handled, so the labels
    // stay without numbers and no percentage is worked out from a total of zero.
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader()});
    Shell::ProgramState state = MakeState("N", "Y");

    Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\DB\\"));

    EXPECT_EQ(Platform::RowText(10), Row({{9, "\xBAOld recipe number:"}, {38, "\xBA"}}));
    EXPECT_EQ(Platform::RowText(12), Row({{9, "\xBA                 :"}, {38, "\xBA"}}));
    EXPECT_EQ(Platform::RowText(16), Row({{1, "\xBA"}, {80, "\xBA"}}));
}

TEST_F(SorterScreensTest, TitleListPanelCountsAgainstTheRunTotal) {
    TestSupport::WriteIndex(scratch.path, {TestSupport::MakeHeader(), MakeRecord("Soup", {}, 0, 2)});
    Shell::ProgramState state = MakeState("Y", "N");
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    // Stands for titles already gathered in the run. The one recipe here brings the total to 11,
    // so the panel shows count 1 and 1 / 11 = 9.09%, not 100%.
    std::int64_t titlesGathered = 10;

    Sorter::WriteTitleList(state, titlesGathered);

    ExpectPlainHeader();
    ExpectBlankRows(2, 8);
    EXPECT_EQ(Platform::RowText(9), Row({{13, FrameLine('\xC9', '\xCD', 40, '\xBB')}}));
    EXPECT_EQ(Platform::RowText(10), Row({{13, "\xBA"}, {54, "\xBA"}}));
    EXPECT_EQ(Platform::RowText(11), Row({{13, "\xBA"}, {15, "Saving sorted titles list: "}, {43, "        1"}, {54, "\xBA"}}));
    EXPECT_EQ(Platform::RowText(12), Row({{13, "\xBA"}, {40, ":"}, {46, "  9.09%"}, {54, "\xBA"}}));
    EXPECT_EQ(Platform::RowText(14), Row({{13, FrameLine('\xC8', '\xCD', 40, '\xBC')}}));
}

// The expected rows start at row 4, so rows[0] is row 4 and a case with five entries ends at row
// 8. The rows after the last entry, down to row 22, must be blank.
struct SummaryCase {
    const char* keepSortedList;
    const char* sortDatabases;
    const char* outputPath;
    std::vector<std::string> rows;  // rows 4 onwards
};

TEST_F(SorterScreensTest, RunSummaryNamesWhatWasDone) {
    // The second case writes its list here, so the directory has to exist before the run. The
    // summary names the file with its path in that case, while the output path ".\" is left out of
    // the name.
    std::filesystem::create_directories(scratch.path + "/OUT");
    const SummaryCase cases[] = {
        {"Y", "Y", ".\\",
         {"", "A sorted list of recipes have been saved in: TITLES.TXT", "",
          "Your database(s) have been sorted and filtered.", ""}},
        {"Y", "N", "OUT\\", {"", "A sorted list of recipes have been saved in: OUT\\TITLES.TXT", ""}},
        {"N", "Y", ".\\", {"", "Your database(s) have been sorted and filtered.", ""}},
        {"N", "N", ".\\", {""}},
    };
    for (const auto& c : cases) {
        // The cases share one scratch directory and the sorting ones replace the index, so it is
        // written afresh for each.
        TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), MakeRecord("B", {}, 0, 2)});
        Shell::ProgramState state = MakeState(c.keepSortedList, c.sortDatabases);
        state.settings.paths.OutputPath = c.outputPath;
        Shell::PathAt(state.settings.paths, 1, 1) = ".\\DB\\";

        Sorter::RunSorter(state);

        ExpectPlainHeader();
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(Platform::RowText(4 + static_cast<int>(i)), Padded(c.rows[i], 80))
                << c.keepSortedList << c.sortDatabases << " row " << 4 + i;
        ExpectBlankRows(4 + static_cast<int>(c.rows.size()), 22);
        // The work files must be gone once the run has ended, whatever the two options were.
        EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/TMP001.SRT"));
        EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/TMP001.TXT"));
    }
}

TEST_F(SorterScreensTest, RunWithNothingToDoLeavesTheSortedFileAlone) {
    // Neither listing nor sorting is asked for, so the run has no use for a work file. One that is
    // already there must be neither emptied nor removed as part of the clean-up.
    TestSupport::WriteWholeFile(scratch.path + "/TMP001.SRT", "left from before\r\n");
    Shell::ProgramState state = MakeState("N", "N");

    Sorter::RunSorter(state);

    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/TMP001.SRT"), "left from before\r\n");
}

TEST_F(SorterScreensTest, TitleListShowsTheNumbersTheSortGave) {
    // As stored, Beta is recipe 1 and "Alpha  Cake" recipe 2. The list must show them the other
    // way round, which holds only if the sort comes before the titles are read.
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), MakeRecord("Beta", {}, 0, 2),
                                                   MakeRecord("Alpha  Cake", {}, 0, 3), MakeRecord("Flagged", {}, 30000, 4)});
    Shell::ProgramState state = MakeState("Y", "Y");
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\DB\\";

    Sorter::RunSorter(state);

    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/TITLES.TXT"),
              Padded("Title", 61) + "Number Database\r\n" + Padded("-----", 61) + "------ --------\r\n\r\n" +
              Padded("Alpha Cake", 61) + "     1 .\\DB\\\r\n" + Padded("Beta", 61) + "     2 .\\DB\\\r\n");
    // The recipe made with 30000 is missing from the title list but not from the database: the
    // header and three recipes are in the sorted index and in the backup.
    EXPECT_EQ(TestSupport::ReadIndex(scratch.path + "/DB/INDEX.MME").size(), 4u);
    EXPECT_EQ(TestSupport::ReadIndex(scratch.path + "/DB/INDEX.BAK").size(), 4u);
}

TEST_F(SorterScreensTest, AbortSavesTheSettingsAndDoesNothingElse) {
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), MakeRecord("B", {}, 0, 2), MakeRecord("A", {}, 0, 3)});
    const std::string previousIndex = TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME");
    Shell::ProgramState state = MakeState("Y", "Y");
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\DB\\";
    // Set before the run starts. RunSorter still draws the header and saves the settings, then
    // returns without sorting, listing or showing a summary.
    state.marks.AbortRequested = true;

    Sorter::RunSorter(state);

    ExpectPlainHeader();
    ExpectBlankRows(2, 22);
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME"), previousIndex);
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/TITLES.TXT"));
    std::string saved = TestSupport::ReadWholeFile(scratch.path + "/VELM.PRM");
    EXPECT_EQ(saved.substr(0, 9), "Y\r\nY\r\nN\r\n");
    // The line ends on both sides make sure the path is a whole line of its own in the settings
    // file.
    EXPECT_NE(saved.find("\r\n.\\DB\\\r\n"), std::string::npos);
}

// A database that fails stops the run in the rewrite's section; the ones
// before it stay sorted.
TEST_F(SorterScreensTest, FailureLeavesEarlierDatabasesSorted) {
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), MakeRecord("B", {}, 0, 2), MakeRecord("A", {}, 0, 3)});
    // The directory exists but holds no INDEX.MME, so the run gets through the first database and
    // fails on the second.
    std::filesystem::create_directories(scratch.path + "/EMPTY");
    Shell::ProgramState state = MakeState("Y", "Y");
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\DB\\";
    Shell::PathAt(state.settings.paths, 1, 2) = ".\\EMPTY\\";
    try {
        Sorter::RunSorter(state);
        // Without this a run that returned normally would skip the catch block, and its checks
        // with it, unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, 53);
        EXPECT_EQ(state.marks.Section, 3200);
    }
    std::vector<DbFiles::IndexRecord> sorted = TestSupport::ReadIndex(scratch.path + "/DB/INDEX.MME");
    ASSERT_EQ(sorted.size(), 3u);
    // Entry 0 is the header, so the first recipe is entry 1: "A", which was stored second.
    EXPECT_EQ(DbFiles::TitleOf(sorted[1]), "A");
    // The list is written after the databases are sorted, so a failure while sorting leaves none
    // behind.
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/TITLES.TXT"));
}

TEST_F(SorterScreensTest, ADatabaseNamedTwiceIsSortedOnceAndKeepsItsOriginalBackup) {
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), MakeRecord("Soup _ Hot", {}, 0, 2),
                                                   MakeRecord("Apple", {}, 0, 3)});
    const std::string original = TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME");
    Shell::ProgramState state = MakeState("N", "Y");
    // Makes "_" a character to filter out. Taking it from "Soup _ Hot" leaves two blanks side by
    // side, which one pass lets stand; that is how the title shows the number of passes.
    state.settings.optionValues[6] = "_" + std::string(14, ' ');
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\DB\\";
    // The same directory in another case, and below it by way of "..", placed in a different part
    // of the path table. Comparing the paths as text would count three databases.
    Shell::PathAt(state.settings.paths, 1, 2) = "db\\";
    Shell::PathAt(state.settings.paths, 3, 1) = ".\\DB\\..\\DB\\";

    Sorter::RunSorter(state);

    // A second sort would have backed up the index that was already sorted, and the user's
    // original would be lost.
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.BAK"), original);
    std::vector<DbFiles::IndexRecord> sorted = TestSupport::ReadIndex(scratch.path + "/DB/INDEX.MME");
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(DbFiles::TitleOf(sorted[2]), "Soup  Hot");  // filtered once: a second pass would squeeze it
}

}  // namespace
