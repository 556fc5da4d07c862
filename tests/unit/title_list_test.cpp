/*
 * Checks the title list from index files on disk to the bytes of TITLES.TXT, and separately the
 * step that turns one work line into one report line. The run tests put their index paths, if any,
 * in the program state, then call WriteTitleList, which adds to a running total passed by
 * reference. The state's section mark is checked after both a complete and a failed run.
 */
#include "sorter/title_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbfiles/report_entry.h"
#include "dbfiles/work_file.h"
#include "platform/run_time_error.h"
#include "shell/path_table.h"
#include "sorter/sorter_options.h"
#include "sorter/velmora_profile.h"
#include "tests/support/program_kind.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::MakeRecord;

// The four switchable title filters are off and the fifteen blanks name no character to strip, so
// titles are listed unchanged.
Shell::ProgramState MakeState() {
    return TestSupport::RunState(TestSupport::ProgramKind::Velmora,
                                 Sorter::ValuesOf(Sorter::SorterOptions{true, false, false, false, false, false,
                                                                        std::string(15, ' ')}));
}

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Column 61 is the blank after the 60 title columns; the number then takes six columns, and a
// blank comes before the path.
const std::string Heading = Padded("Title", 61) + "Number Database\r\n" + Padded("-----", 61) + "------ --------\r\n\r\n";

struct TitleListTest : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
};

TEST(TitleListEntry, PutsTitleNumberAndPathInTheirColumns) {
    const struct {
        std::string workLine;
        std::string reportLine;
    } cases[] = {
        {DbFiles::TitleListLine("APPLE PIE", "Apple Pie", 1234, "C:\\MM\\"),
         Padded("Apple Pie", 61) + " 1,234 C:\\MM\\"},
        {DbFiles::TitleListLine("", "", 7, ".\\"), Padded("", 61) + "     7 .\\"},
        {DbFiles::TitleListLine(std::string(60, 'X'), std::string(60, 'x'), 99999, "\\RECIPES\\LONG PATH\\"),
         std::string(60, 'x') + " 99,999 \\RECIPES\\LONG PATH\\"},
        // Past the picture: plain digits keep the columns (the seventh takes
        // the blank before the path).
        {DbFiles::TitleListLine("A", "a", 123456, ".\\"), Padded("a", 61) + "123456 .\\"},
        {DbFiles::TitleListLine("A", "a", 1234567, ".\\"), Padded("a", 61) + "1234567.\\"},
    };
    // The upper-case title given first to TitleListLine must not show in the report line. 99,999
    // just fills the six number columns; 123456 with its comma would need seven.
    for (const auto& c : cases) EXPECT_EQ(DbFiles::ReportEntry(c.workLine), c.reportLine) << c.workLine;
}

TEST_F(TitleListTest, MergesDatabasesWithoutFlaggedRecipes) {
    // The values 30000 and 32767 keep a recipe out while 29999 lets it in, so four of the six are
    // listed.
    TestSupport::WriteIndex(scratch.path + "/A", {TestSupport::MakeHeader(), MakeRecord("Zebra Cake", {}, 30000, 2),
                                                  MakeRecord("apple pie", {}, 0, 3), MakeRecord("Apple Pie", {}, 0, 4)});
    TestSupport::WriteIndex(scratch.path + "/B", {TestSupport::MakeHeader(), MakeRecord("Apple Pie", {}, 0, 5),
                                                  MakeRecord("Banana Bread", {}, 32767, 6), MakeRecord("Banana Bread", {}, 29999, 7)});
    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\A\\";
    Shell::PathAt(state.settings.paths, 2, 4) = ".\\B\\";
    std::int64_t titlesGathered = 0;

    Sorter::WriteTitleList(state, titlesGathered);

    EXPECT_EQ(titlesGathered, 4);
    EXPECT_EQ(state.marks.Section, 3300);
    // The number is the recipe's place in its own index, with the header not counted but left-out
    // recipes counted: after Zebra Cake, apple pie is 2. Titles differing only in case go by their
    // bytes, A before a; for the same title, 1 from B precedes 3 from A.
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/TITLES.TXT"),
              Heading +
              Padded("Apple Pie", 61) + "     1 .\\B\\\r\n" +
              Padded("Apple Pie", 61) + "     3 .\\A\\\r\n" +
              Padded("apple pie", 61) + "     2 .\\A\\\r\n" +
              Padded("Banana Bread", 61) + "     3 .\\B\\\r\n");
    EXPECT_TRUE(TestSupport::FileExists(scratch.path + "/TMP001.SRT"));
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/TMP001.TXT"));
}

TEST_F(TitleListTest, EmptyPathTableGivesTheHeadingAlone) {
    // The old file is longer than the heading, so leftover bytes would show if it were not cut.
    TestSupport::WriteWholeFile(scratch.path + "/TITLES.TXT", "an older, longer list\r\n" + std::string(1000, 'x'));
    Shell::ProgramState state = MakeState();
    std::int64_t titlesGathered = 0;

    Sorter::WriteTitleList(state, titlesGathered);

    EXPECT_EQ(titlesGathered, 0);
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/TITLES.TXT"), Heading);
}

TEST_F(TitleListTest, WritesIntoTheOutputDirectory) {
    std::filesystem::create_directories(scratch.path + "/out");
    TestSupport::WriteIndex(scratch.path, {TestSupport::MakeHeader(), MakeRecord("Soup", {}, 0, 2)});
    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    // Differs in case from the directory made above, so the lookup must ignore case on the host.
    state.settings.paths.OutputPath = "OUT\\";
    std::int64_t titlesGathered = 10;  // the run's total so far is the base of the percentage

    Sorter::WriteTitleList(state, titlesGathered);

    EXPECT_EQ(titlesGathered, 11);
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/out/TITLES.TXT"), Heading + Padded("Soup", 61) + "     1 .\\\r\n");
}

TEST_F(TitleListTest, MissingOutputDirectoryFailsInItsSection) {
    TestSupport::WriteIndex(scratch.path, {TestSupport::MakeHeader(), MakeRecord("Soup", {}, 0, 2)});
    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    state.settings.paths.OutputPath = ".\\NOWHERE\\";
    std::int64_t titlesGathered = 0;
    try {
        Sorter::WriteTitleList(state, titlesGathered);
        ADD_FAILURE() << "no error";
    } catch (const Platform::RunTimeError& error) {
        // Section reads 3300 as after a complete list, so the error is reported from the same
        // section.
        EXPECT_EQ(error.number, 76);
        EXPECT_EQ(state.marks.Section, 3300);
    }
}

}  // namespace
