/*
 * Runs the checker in-process over two small databases in a scratch directory and compares the
 * reports, the screen rows and the leftover files with exact expectations. The fixture plants the
 * recipes and keeps the bytes of both index files. A test then builds a state from six option
 * values, calls RunChecker, and reads DUPES.TXT, TITLES.TXT and the screen. File names are
 * relative, so they depend on the scratch directory being the current one. The database check at
 * the end of a run compares against the bytes saved in SetUp.
 */
#include "checker/run_checker.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "checker/checker_summary.h"
#include "checker/pondrel_profile.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "shell/path_table.h"
#include "shell/screen_kit.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::FileExists;
using TestSupport::MakeHeader;
using TestSupport::MakeRecord;
using TestSupport::ReadWholeFile;

// Static because each state stores only a pointer to the profile, which must outlive the state
// returned by MakeState.
const Shell::ProgramProfile& Profile() {
    static const Shell::ProgramProfile profile = Checker::PondrelProfile();
    return profile;
}

// Options in the order of the parameter file: list, duplicates, special,
// numerics, subset, flagged.
Shell::ProgramState MakeState(std::vector<std::string> options) {
    // Page 1 of the path table holds the two databases the fixture writes, in rows 1 and 2. A test
    // that wants other databases or another output directory overwrites these entries before its
    // run.
    Shell::ProgramState state;
    state.settings.profile = &Profile();
    state.settings.paths.OutputPath = ".\\";
    state.settings.optionValues = std::move(options);
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    Shell::PathAt(state.settings.paths, 1, 2) = "MORE\\";
    return state;
}

// Trailing blanks are dropped so that expectations need no padding. On a blank row
// find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the empty string.
std::string Row(int row) {
    std::string text = Platform::RowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Resizing also cuts: a text longer than the width loses its end, so the columns after it keep
// their place.
std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

struct CheckerRunTest : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    // The index files as SetUp wrote them, byte for byte, for the comparison after a run.
    std::string mainIndex, moreIndex;

    // Two databases with planted duplicates: case, punctuation, "and"/"&",
    // digits; a flagged recipe in each.
    void SetUp() override {
        // Numbers in the reports follow the position after the header, counting flagged recipes
        // too: Old Stew takes 3 here, so 123 Cake #1 is 4 and Zucchini Bread is 5.
        TestSupport::WriteIndex(scratch.path, {MakeHeader(1), MakeRecord("Apple Pie", {"Pies"}),
                                               MakeRecord("Beans and Rice", {}), MakeRecord("Old Stew", {}, 30000),
                                               MakeRecord("123 Cake #1", {}), MakeRecord("Zucchini Bread", {})});
        TestSupport::WriteIndex(scratch.path + "/MORE",
                                {MakeHeader(2), MakeRecord("APPLE PIE", {}), MakeRecord("Beans & Rice", {}),
                                 MakeRecord("Old Stew", {}, 31000), MakeRecord("1-2-3 Cake 1", {})});
        mainIndex = ReadWholeFile("INDEX.MME");
        moreIndex = ReadWholeFile("MORE/INDEX.MME");
    }

    // The checker may only read the databases, so besides equal bytes there must be no backup or
    // half-made new index in either directory.
    void ExpectDatabasesUntouched() {
        EXPECT_EQ(ReadWholeFile("INDEX.MME"), mainIndex);
        EXPECT_EQ(ReadWholeFile("MORE/INDEX.MME"), moreIndex);
        EXPECT_FALSE(FileExists("INDEX.BAK"));
        EXPECT_FALSE(FileExists("MORE/INDEX.BAK"));
        EXPECT_FALSE(FileExists("INDEX.NEW"));
        EXPECT_FALSE(FileExists("MORE/INDEX.NEW"));
    }
};

// One report line: 60 columns of title, a blank, 6 of number, a blank, then the path from column
// 69. The number is padded on the right, so callers pass it already right-aligned, as in "     1".
std::string Entry(const std::string& title, const std::string& number, const std::string& path) {
    return Padded(title, 60) + " " + Padded(number, 6) + " " + path + "\r\n";
}

// The head of TITLES.TXT with every setting "N".
std::string TitleListHead() {
    // The padding of 61 puts "Number" in column 62 and "Database" in column 69, above the fields
    // that Entry lays out.
    return "      Ignore special characters such as !@#$%^&*() ? : <N>\r\n\r\n"
           "      Ignore numerics such as 0123456789 ?           : <N>\r\n\r\n"
           "      Include subset matches which start the same ?  : <N>\r\n\r\n"
           "      Include recipes flagged for deletion ?         : <N>\r\n\r\n\r\n" +
           Padded("Title", 61) + "Number Database\r\n" + Padded("-----", 61) + "------ --------\r\n\r\n";
}

TEST_F(CheckerRunTest, BothPassesOverTwoDatabases) {
    Shell::ProgramState state = MakeState({"Y", "Y", "N", "N", "N", "N"});
    Checker::RunChecker(state);
    // A run that succeeds ends with section 3000, not with the 3300 or 3400 that a failing pass
    // leaves behind.
    EXPECT_EQ(state.marks.Section, 3000);
    ExpectDatabasesUntouched();
    // The sort's work files must be gone after a run that succeeds.
    EXPECT_FALSE(FileExists("TMP001.SRT"));
    EXPECT_FALSE(FileExists("TMP001.TXT"));
    EXPECT_TRUE(FileExists("PONR.PRM"));

    const std::string dupes = ReadWholeFile("DUPES.TXT");
    // A group is its entries followed by a line holding one blank. Searching for the whole group,
    // closing line included, proves that nothing else was gathered into it.
    EXPECT_NE(dupes.find(Entry("APPLE PIE", "     1", "MORE\\") + Entry("Apple Pie", "     1", ".\\") + " \r\n"),
              std::string::npos)
        << dupes;
    EXPECT_NE(dupes.find(Entry("Beans & Rice", "     2", "MORE\\") + Entry("Beans and Rice", "     2", ".\\") +
                         " \r\n"),
              std::string::npos)
        << dupes;
    // The sixth option is "N", so the flagged stews are left out even though their titles are
    // equal.
    EXPECT_EQ(dupes.find("Old Stew"), std::string::npos);
    EXPECT_EQ(dupes.find("Cake"), std::string::npos);  // special characters count here
    // The total comes directly after the closing line of the last group, so this also fixes where
    // the groups end.
    EXPECT_NE(dupes.find("\r\n \r\n2 potential duplicates found\r\n"), std::string::npos);

    // The list is compared whole, so an extra, missing or misplaced line fails. It holds seven
    // entries, the same seven that the percentage on the screen is based on.
    const std::string titles = ReadWholeFile("TITLES.TXT");
    const std::string head = TitleListHead();
    // Key order: digits and the "1-2-3" before letters.
    EXPECT_EQ(titles, head + Entry("1-2-3 Cake 1", "     4", "MORE\\") + Entry("123 Cake #1", "     4", ".\\") +
                          Entry("APPLE PIE", "     1", "MORE\\") + Entry("Apple Pie", "     1", ".\\") +
                          Entry("Beans & Rice", "     2", "MORE\\") + Entry("Beans and Rice", "     2", ".\\") +
                          Entry("Zucchini Bread", "     5", ".\\"));

    EXPECT_EQ(Platform::RowText(1), Shell::TitleBarText(*state.settings.profile));
    // The nine planted recipes less the two flagged ones make 7, and two groups out of 7 give 2 /
    // 7 = 28.57 %.
    const std::pair<int, std::string> rows[] = {
        {4, ""},
        {5, "A sorted list of recipes have been saved in: TITLES.TXT"},
        {6, ""},
        {7, ""},
        {8, "In your Meal-Master (tm) 8.0x database(s)  ..."},
        {9, ""},
        {10, "2 out of 7 Titles (i.e.: 28.57 %) are potential duplicates."},
        {11, ""},
        {12, "A report has been saved in: DUPES.TXT"},
        {13, ""},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(Row(row), text) << row;
}

TEST_F(CheckerRunTest, SettingsChangeTheGroups) {
    struct Case {
        std::vector<std::string> options;
        // Expected number of duplicate groups: apples and beans in both cases, plus the one that
        // the changed setting brings together.
        std::size_t groups;
        const char* mustHold;
    };
    const Case cases[] = {
        // Special characters ignored: the two cakes are one group.
        {{"N", "Y", "Y", "N", "N", "N"}, 3, "123 Cake #1"},
        // Flagged recipes gathered: the two stews join.
        {{"N", "Y", "N", "N", "N", "Y"}, 3, "Old Stew"},
    };
    for (const auto& c : cases) {
        // Both cases write into the same directory. A DUPES.TXT that grew from run to run would
        // show 6 groups the second time instead of 3.
        Shell::ProgramState state = MakeState(c.options);
        Checker::RunChecker(state);
        const std::string dupes = ReadWholeFile("DUPES.TXT");
        std::size_t groups = 0;
        // Each group ends with a line of one blank, so counting that pattern counts the groups.
        // Moving on by one character is enough to leave the match just found.
        for (std::size_t at = dupes.find("\r\n \r\n"); at != std::string::npos; at = dupes.find("\r\n \r\n", at + 1))
            ++groups;
        EXPECT_EQ(groups, c.groups) << dupes;
        EXPECT_NE(dupes.find(c.mustHold), std::string::npos);
        EXPECT_FALSE(FileExists("TITLES.TXT"));
        // With no sorted list there is no message on row 5, and the duplicate summary starts on
        // row 6 instead of row 8.
        EXPECT_EQ(Row(5), "");
        EXPECT_EQ(Row(6), "In your Meal-Master (tm) 8.0x database(s)  ...");
        ExpectDatabasesUntouched();
    }
}

TEST_F(CheckerRunTest, ListOnlyInAnotherOutputDirectory) {
    // The directory is made beforehand because a run into a missing output directory fails, as the
    // last test shows.
    std::filesystem::create_directory("lists");
    Shell::ProgramState state = MakeState({"Y", "N", "N", "N", "N", "Y"});
    state.settings.paths.OutputPath = "lists\\";
    Checker::RunChecker(state);
    EXPECT_FALSE(FileExists("lists/DUPES.TXT"));
    // Old Stew is listed because the sixth option is "Y", and it keeps its record number 3.
    EXPECT_NE(ReadWholeFile("lists/TITLES.TXT").find(Entry("Old Stew", "     3", ".\\")), std::string::npos);
    // The screen shows the output path in capitals although it was given in small letters.
    EXPECT_EQ(Row(5), "A sorted list of recipes have been saved in: LISTS\\TITLES.TXT");
    // No duplicate search ran, so nothing may follow the message about the list.
    for (int row = 6; row <= 22; ++row) EXPECT_EQ(Row(row), "") << row;
    EXPECT_FALSE(FileExists("TMP001.SRT"));
    ExpectDatabasesUntouched();
}

TEST_F(CheckerRunTest, AbortAndNothingAskedTouchNoFile) {
    // Two ways to end up with no work: an abort requested while both reports are asked for, and
    // neither report asked for while the other four options are "Y".
    for (bool abort : {true, false}) {
        Shell::ProgramState state = MakeState(abort ? std::vector<std::string>{"Y", "Y", "N", "N", "N", "N"}
                                                    : std::vector<std::string>{"N", "N", "Y", "Y", "Y", "Y"});
        state.marks.AbortRequested = abort;
        Checker::RunChecker(state);
        // The parameter file is written even when no report is made.
        EXPECT_TRUE(FileExists("PONR.PRM"));
        EXPECT_EQ(Platform::RowText(1), Shell::TitleBarText(*state.settings.profile));
        for (int row = 2; row <= 22; ++row) EXPECT_EQ(Row(row), "") << row;
        EXPECT_FALSE(FileExists("DUPES.TXT"));
        EXPECT_FALSE(FileExists("TITLES.TXT"));
        EXPECT_FALSE(FileExists("TMP001.SRT"));
        ExpectDatabasesUntouched();
    }
}

TEST_F(CheckerRunTest, FailuresNameTheirSections) {
    // Gives the number of the run-time error, or 0 when the run succeeds. The state is passed by
    // reference so that the section reached can be read after the throw.
    auto failing = [](Shell::ProgramState& state) {
        try {
            Checker::RunChecker(state);
        } catch (const Platform::RunTimeError& error) {
            return error.number;
        }
        return 0;
    };
    // No titles at all: the duplicate search finds an empty sorted file.
    {
        Shell::ProgramState state = MakeState({"Y", "Y", "N", "N", "N", "N"});
        Shell::PathAt(state.settings.paths, 1, 1) = "EMPTY\\";
        Shell::PathAt(state.settings.paths, 1, 2) = "";
        // The only recipe is flagged and the sixth option is "N", so not one title reaches the
        // sort.
        TestSupport::WriteIndex(scratch.path + "/EMPTY", {MakeHeader(3), MakeRecord("Gone", {}, 30000)});
        EXPECT_EQ(failing(state), Platform::ErrorInputPastEnd);
        // Both reports were asked for, yet the failure carries the section of the duplicate
        // search, because the list copes with an empty sorted file.
        EXPECT_EQ(state.marks.Section, 3400);
        EXPECT_TRUE(FileExists("TMP001.SRT"));  // left for the next run
        // The head of the report was already written when the search failed.
        EXPECT_NE(ReadWholeFile("DUPES.TXT").find("------------"), std::string::npos);
        // The list alone over no titles is a head only, and succeeds.
        state = MakeState({"Y", "N", "N", "N", "N", "N"});
        // The fresh state points at the fixture's two databases again, so the empty one has to be
        // set once more.
        Shell::PathAt(state.settings.paths, 1, 1) = "EMPTY\\";
        Shell::PathAt(state.settings.paths, 1, 2) = "";
        EXPECT_EQ(failing(state), 0);
        EXPECT_EQ(ReadWholeFile("TITLES.TXT"), TitleListHead());
    }
    // An output directory that cannot be written.
    for (const auto& [options, section] : {std::pair{std::vector<std::string>{"N", "Y", "N", "N", "N", "N"}, 3400},
                                           std::pair{std::vector<std::string>{"Y", "N", "N", "N", "N", "N"}, 3300}}) {
        // Only one report is asked for in each case, so the section tells which pass failed: 3400
        // for the duplicates, 3300 for the list.
        Shell::ProgramState state = MakeState(options);
        state.settings.paths.OutputPath = "MISSING\\";
        EXPECT_NE(failing(state), 0);
        EXPECT_EQ(state.marks.Section, section);
        ExpectDatabasesUntouched();
    }
}

}  // namespace
