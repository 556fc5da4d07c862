#include "zapper/no_category_list.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "shell/number_picture.h"
#include "tests/support/program_kind.h"
#include "tests/support/fixtures.h"
#include "tests/support/interrupt_mark.h"
#include "tests/support/scratch_directory.h"
#include "zapper/report_lines.h"
#include "zapper/tazorin_profile.h"

namespace {

using TestSupport::MakeHeader;
using TestSupport::MakeRecord;
using TestSupport::ReadWholeFile;

// The number column starts at offset 61 in both heading lines: "Title" and its dashes are 5
// characters each and 56 spaces follow. The list lines have to keep to the same offset.
std::string Head() {
    return "      The following recipes contain no category:\r\n\r\n\r\nTitle" + std::string(56, ' ') +
           "Number Database\r\n-----" + std::string(56, ' ') + "------ --------\r\n\r\n";
}

// Recipe numbers are positions in the index with the header at 0, so a skipped record still uses
// up its number: "Negative mark" is listed as 7 although only two recipes come before it in the
// list.
TEST(NoCategoryList, ListsEmptyAndNoneFirstRecipesAndSkipsFlagged) {
    TestSupport::ScratchDirectory scratch;
    DbFiles::IndexRecord blank = MakeRecord("Blank category", {"   "});
    DbFiles::IndexRecord longNone = MakeRecord("Long None", {"None"});
    longNone.bytes[61] = 200;  // read as all 11 characters: not "None"
    DbFiles::IndexRecord hiddenNone = MakeRecord("Hidden None", {});
    // Byte 61 is the length of the first category slot and its characters start at byte 62, so
    // this record differs from an empty one only in the leftover text.
    hiddenNone.bytes[61] = 0;  // empty slot whose characters spell None
    std::copy_n("None", 4, hiddenNone.bytes.begin() + 62);
    // "Plain" and "None second" both have an empty first slot, yet only "Plain" is listed: text in
    // a later slot keeps a recipe off the list. The marks 30000 and 32767 skip a recipe, while
    // -32768 does not.
    const std::vector<DbFiles::IndexRecord> records = {
        MakeHeader(),
        MakeRecord("Plain", {}),                             // 1 listed
        MakeRecord("Only None", {"None"}),                   // 2 listed
        MakeRecord("None second", {"", "None"}),             // 3
        MakeRecord("Flagged empty", {}, 30000),              // 4 skipped
        blank,                                               // 5
        MakeRecord("Lower none", {"none"}),                  // 6
        MakeRecord("Negative mark", {}, -32768),             // 7 listed
        longNone,                                            // 8
        hiddenNone,                                          // 9 listed
        MakeRecord("Flagged last", {"None"}, 32767),         // 10 skipped
    };
    TestSupport::WriteIndex(scratch.path + "/DB", records, 50);
    TestSupport::WriteIndex(scratch.path, {MakeHeader(), MakeRecord("Here", {})});
    const std::string before = ReadWholeFile("DB/INDEX.MME");

    Shell::ProgramState state;
    state.settings.profile = &TestSupport::ProfileOf(TestSupport::ProgramKind::Tazorin);
    state.settings.paths.OutputPath = ".\\";
    Shell::PathAt(state.settings.paths, 1, 1) = "DB\\";
    // This path includes the file name. The pass cuts the entry back to ".\", and the shortened
    // form is what both the list and the path table show afterwards.
    Shell::PathAt(state.settings.paths, 2, 4) = ".\\INDEX.MME";
    Zapper::RunNoCategoryList(state);

    auto line = [](const char* title, int number, const char* database) {
        return Zapper::RecipeLine(title, number, database) + "\r\n";
    };
    // Numbers start again at 1 in the second database, while the closing total of 5 covers both.
    EXPECT_EQ(ReadWholeFile("NOCAT.TXT"), Head() + line("Plain", 1, "DB\\") + line("Only None", 2, "DB\\") +
                                              line("Negative mark", 7, "DB\\") + line("Hidden None", 9, "DB\\") +
                                              line("Here", 1, ".\\") + "\r\n5 recipes have no categories.\r\n");
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), before);
    EXPECT_FALSE(TestSupport::FileExists("DB/INDEX.BAK"));
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 2, 4), ".\\");
    // The last database: record 2 of 2 shows 50.00%; the count runs on from the first (8 + 1).
    EXPECT_EQ(Platform::RowText(6).substr(0, 66), "Creating list of recipes with no categories from Database File  4:");
    EXPECT_EQ(Platform::RowText(7).substr(0, 28), "     .\\INDEX.MME...         ");
    // The 8 from the first database are its 10 recipes less the two flagged ones.
    EXPECT_EQ(Platform::RowText(11).substr(12, 44), "\xBA Recipes processed         :           9  \xBA");
    EXPECT_EQ(Platform::RowText(12).substr(12, 44), "\xBA                           :       50.00% \xBA");
    // The box covers columns 12 to 55 and rows 9 to 14; \xC9 and \xBC are its upper left and lower
    // right corners in code page 437.
    EXPECT_EQ(Platform::RowText(9).substr(12, 1), "\xC9");
    EXPECT_EQ(Platform::RowText(14).substr(55, 1), "\xBC");
}

// A line feed byte in a title is a space in the list, as in CAT.TXT.
TEST(NoCategoryList, LineFeedInATitleIsASpace) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/DB",
                            {MakeHeader(), MakeRecord("Two\nLines", {}), MakeRecord("Last\n", {"None"})});
    Shell::ProgramState state;
    state.settings.profile = &TestSupport::ProfileOf(TestSupport::ProgramKind::Tazorin);
    state.settings.paths.OutputPath = ".\\";
    Shell::PathAt(state.settings.paths, 1, 1) = "DB\\";
    Zapper::RunNoCategoryList(state);

    // Both titles are filled up to offset 61: "Two Lines" is 9 characters and takes 52 spaces,
    // "Last " is 5 and takes 56.
    EXPECT_EQ(ReadWholeFile("NOCAT.TXT"), Head() + "Two Lines" + std::string(52, ' ') + "     1 DB\\\r\n" + "Last " +
                                              std::string(56, ' ') + "     2 DB\\\r\n" +
                                              "\r\n2 recipes have no categories.\r\n");
}

// The flagged record is one of the 4 records that the percentage is divided by, but passing it
// changes neither the percentage nor the count of 2.
TEST(NoCategoryList, PercentageStopsShortOfTheEndAndFlaggedRecordsLeaveItAlone) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path, {MakeHeader(), MakeRecord("One", {"Beef"}), MakeRecord("Two", {"Beef"}),
                                           MakeRecord("Three", {"Beef"}, 30000)});
    Shell::ProgramState state;
    state.settings.profile = &TestSupport::ProfileOf(TestSupport::ProgramKind::Tazorin);
    state.settings.paths.OutputPath = ".\\";
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    Shell::PathAt(state.settings.paths, 1, 2) = "B\\";  // takes part, but has no index
    // The missing second index ends the pass by an exception, which leaves the figures of the
    // first database on the screen for the checks below.
    EXPECT_THROW(Zapper::RunNoCategoryList(state), Platform::RunTimeError);
    // Record 3 of 4 was the last one shown: (3 - 1) / 4.
    EXPECT_EQ(Platform::RowText(12).substr(12, 44), "\xBA (% for this database only):       50.00% \xBA");
    EXPECT_EQ(Platform::RowText(11).substr(44, 9), "        2");
    // The list stays incomplete: the head and nothing of the failed database.
    EXPECT_EQ(ReadWholeFile("NOCAT.TXT").substr(0, Head().size()), Head());
}

}  // namespace

namespace {

// The list is closed with what it holds, and the pass stops by
// Platform::Interrupted (which the run driver turns into the end by the
// signal).
TEST(NoCategoryList, InterruptKeepsWhatIsListedAndStopsThePass) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/ONE", {MakeHeader(), MakeRecord("First", {})});
    TestSupport::WriteIndex(scratch.path + "/TWO", {MakeHeader(), MakeRecord("Second", {})});
    {
        TestSupport::InterruptMark mark;
        // The hook returns 0, so the open itself goes ahead. From then on the interrupt is only
        // requested, and the pass has to notice it before it lists "Second".
        Platform::SetFaultHook([](Platform::FileCall call, const std::string& hostPath) {
            if (call == Platform::FileCall::Open && hostPath.find("TWO/INDEX.MME") != std::string::npos)
                Platform::SetInterruptRequested(SIGINT);
            return 0;
        });
        Shell::ProgramState state;
        state.settings.profile = &TestSupport::ProfileOf(TestSupport::ProgramKind::Tazorin);
        state.settings.paths.OutputPath = ".\\";
        Shell::PathAt(state.settings.paths, 1, 1) = "ONE\\";
        Shell::PathAt(state.settings.paths, 1, 2) = "TWO\\";
        EXPECT_THROW(Zapper::RunNoCategoryList(state), Platform::Interrupted);
        // EXPECT_THROW catches other exceptions too, so this line is reached however the pass ends
        // and the hook does not stay set for a later test.
        Platform::SetFaultHook(nullptr);
    }
    // No closing count of recipes follows, which tells an interrupted list from a finished one.
    EXPECT_EQ(ReadWholeFile("NOCAT.TXT"), Head() + Zapper::RecipeLine("First", 1, "ONE\\") + "\r\n");
}

}  // namespace
