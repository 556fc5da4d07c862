// The work-file passes under their screens: both builds with their progress
// screens, the sorting screen, and the screen-free passes giving the same
// files without touching the screen.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "dbfiles/work_file.h"
#include "platform/directory.h"
#include "platform/run_time_error.h"
#include "platform/frame_clock.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "shell/path_table.h"
#include "checker/pondrel_profile.h"
#include "shell/screen_kit.h"
#include "shell/work_file_screens.h"
#include "sorter/rewrite_work_file.h"
#include "tests/support/reference_work_lines.h"
#include "tests/support/fixtures.h"
#include "tests/support/interrupt_mark.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::MakeHeader;
using TestSupport::MakeRecord;

// Splits text whose lines are all closed by CR LF. The final pair adds no empty entry:
// "a\r\nb\r\n" gives two lines, and empty input gives none.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Brings the text to exactly the given width: shorter text gets blanks at its end, longer text is
// cut.
std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// GoogleTest makes a new fixture for each test, so every test starts with its own directory and a
// new path table. The state keeps a pointer to the profile member, which is declared before it and
// so outlives it.
struct WorkFileBuild : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    Shell::ProgramState state;
    WorkFileBuild() {
        state.settings.profile = &profile;
        state.settings.paths = Shell::CreatePathTable();
    }
    // The usual rules of a build: the first function leaves out records flagged for deletion, the
    // second makes the sort key by upper-casing the title. Tests that need to watch or interrupt a
    // build replace the key function.
    static DbFiles::GatherRules NotFlagged() {
        return {[](const DbFiles::IndexRecord& record) { return !DbFiles::IsFlaggedForDeletion(record); },
                [](std::string_view title) { return Shell::UpperCase(title); }};
    }
};

TEST_F(WorkFileBuild, AllDatabasesInTableOrder) {
    // The value 30000 marks a record as deleted while -32768 does not. Salad is still listed as
    // record 3, because the flagged record before it keeps its number.
    TestSupport::WriteIndex("A", {MakeHeader(), MakeRecord("Soup", {}), MakeRecord("Flagged", {}, 30000),
                                  MakeRecord("Salad", {}, -32768)},
                            300);
    TestSupport::WriteIndex("B", {MakeHeader()});  // the header alone
    // The file name is in lower case while the table names it in capitals, so the lookup has to
    // work regardless of case.
    TestSupport::WriteIndex(".", {MakeHeader(), MakeRecord("Pie", {})}, 0, "index.mme");
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\A\\";
    Shell::PathAt(state.settings.paths, 3, 2) = ".\\B\\";   // after two empty pages
    Shell::PathAt(state.settings.paths, 4, 7) = ".\\INDEX.MME";
    // A build must replace an old work file, not append to it.
    TestSupport::WriteWholeFile("TMP001.TXT", "an old line that must go\r\n");

    EXPECT_EQ(Shell::BuildWorkFileOnScreen(state, NotFlagged()), 3);
    EXPECT_EQ(state.marks.Section, 3100);
    // The build also tidies the table: an entry that names the index file itself is cut down to
    // its directory.
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 4, 7), ".\\");
    EXPECT_EQ(Lines(TestSupport::ReadWholeFile("TMP001.TXT")),
              (std::vector<std::string>{DbFiles::TitleListLine("SOUP", "Soup", 1, ".\\A\\"),
                                        DbFiles::TitleListLine("SALAD", "Salad", 3, ".\\A\\"),
                                        DbFiles::TitleListLine("PIE", "Pie", 1, ".\\")}));

    // The last database's progress: its row within its page, the counter
    // running on across databases, 100% of the last one.
    EXPECT_EQ(Platform::RowText(6), Padded("Building work file from Database File  7:", 80));
    EXPECT_EQ(Platform::RowText(7), Padded("     .\\INDEX.MME...", 80));
    const std::string side = "\xba";
    // The 44 characters are columns 13 to 56, the same columns in which the frame's corners are
    // checked below. The counter shows 3, two titles from A and one from the current directory,
    // whereas the percentage belongs to the last database alone.
    EXPECT_EQ(Platform::RowText(11).substr(12, 44),
              side + " Titles gathered to process:" + "   " + "        3" + "  " + side);
    // Entry 2 of page 1 is empty: the percentage has the colon alone.
    EXPECT_EQ(Platform::RowText(12).substr(12, 44), side + std::string(27, ' ') + ":" + "      " + "100.00%" + " " + side);
    EXPECT_EQ(Platform::CellAt(9, 13).character, 201);
    EXPECT_EQ(Platform::CellAt(9, 56).character, 187);
    EXPECT_EQ(Platform::CellAt(14, 13).character, 200);
    EXPECT_EQ(Platform::CellAt(14, 56).character, 188);
    EXPECT_EQ(Platform::CellAt(12, 56).character, 186);
}

TEST_F(WorkFileBuild, PercentLabelAndBlankedFields) {
    TestSupport::WriteIndex("A", {MakeHeader(), MakeRecord("One", {}), MakeRecord("Two", {}), MakeRecord("Three", {}),
                                  MakeRecord("Gone", {}, 31000)});
    TestSupport::WriteIndex("B", {MakeHeader(), MakeRecord("Gone too", {}, 30000)});
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\A\\";
    // With entry 2 of page 1 filled, the percentage gets its label, unlike in the test above,
    // where that entry is empty.
    Shell::PathAt(state.settings.paths, 1, 2) = "B\\";
    // The 3 titles of the first database are still returned, although the last database leaves the
    // counter on the screen blank.
    EXPECT_EQ(Shell::BuildWorkFileOnScreen(state, NotFlagged()), 3);
    // Every recipe of the last database flagged: its fields stay blank.
    EXPECT_EQ(Platform::RowText(11).substr(14, 41), "Titles gathered to process:              ");
    EXPECT_EQ(Platform::RowText(12).substr(14, 41), "(% for this database only):              ");
}

TEST_F(WorkFileBuild, PercentOfTheLastGatheredRecord) {
    std::vector<DbFiles::IndexRecord> records{MakeHeader()};
    // Six dishes are gathered and the seventh is flagged. Counting the header as record 1, the
    // last one gathered is record 7 of 8, and 7 / 8 is the 87.50% expected below.
    for (int i = 0; i < 7; ++i) records.push_back(MakeRecord("Dish", {}, i == 6 ? 30000 : 0));
    TestSupport::WriteIndex(".", records);
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    // The missing directory makes the build throw after the first database is done, which leaves
    // that database's last figures on the screen to be read.
    Shell::PathAt(state.settings.paths, 1, 2) = ".\\MISSING\\";
    EXPECT_THROW(Shell::BuildWorkFileOnScreen(state, NotFlagged()), Platform::RunTimeError);
    // Record 7 of 8 was the last gathered before the failing database.
    EXPECT_EQ(Platform::RowText(12).substr(47, 7), " 87.50%");
    EXPECT_EQ(Platform::RowText(11).substr(44, 9), "        6");
}

TEST_F(WorkFileBuild, SingleDatabaseEveryRecordInRewriteLayout) {
    TestSupport::WriteIndex("DB", {MakeHeader(), MakeRecord("Soup  &  bread", {}), MakeRecord("Flagged", {}, 30000)}, 5);
    // The filter shortens the title and adds a byte outside ASCII, which shows that both the key
    // and the title come from its result and that upper-casing leaves this byte as it is.
    auto filter = [](std::string_view title) { return std::string(title.substr(0, 4)) + "\xe9"; };
    // The 3 is the number shown in the heading and selects nothing from the path table, which is
    // empty here. No deletion rule is passed, so the flagged record is gathered too.
    EXPECT_EQ(Sorter::BuildRewriteWorkFileOnScreen(state, 3, Platform::OpenDirectory(".\\DB\\"), filter), 2);
    EXPECT_EQ(state.marks.Section, 3200);
    EXPECT_EQ(Lines(TestSupport::ReadWholeFile("TMP001.TXT")),
              (std::vector<std::string>{TestSupport::RewriteLine("SOUP\xe9", "Soup\xe9", 2),
                                        TestSupport::RewriteLine("FLAG\xe9", "Flag\xe9", 3)}));
    EXPECT_EQ(Platform::RowText(6), Padded("Building work file from Database File  3:", 80));
    EXPECT_EQ(Platform::RowText(11).substr(14, 31), "Titles gathered to process:    ");
    EXPECT_EQ(Platform::RowText(11).substr(44, 9), "        2");
    EXPECT_EQ(Platform::RowText(12).substr(14, 41), std::string(26, ' ') + ":      100.00% ");
}

// The time the build's frame clock reads; the test moves it.
double frameSeconds = 0;
// The function takes no argument, so the time is kept at namespace level. It outlives a test,
// which is why the test below sets it back to 0 first.
double FrameSeconds() { return frameSeconds; }

TEST_F(WorkFileBuild, CountersDrawnAtTheFirstCountWhenAFrameIsDueAndAtTheEnd) {
    // 200 records: the first count is drawn at once; the clock then stands
    // still (no frame) until the key call of record 100 moves it by a second
    // (a frame at the next count, 101), moves by less than a frame's interval
    // at record 150 (none), and the last count is drawn at the end. The key
    // call of a record reads the counters after its own count.
    frameSeconds = 0;
    Platform::SetFrameTimeSource(FrameSeconds);
    std::vector<DbFiles::IndexRecord> records{MakeHeader()};
    for (int i = 0; i < 200; ++i) records.push_back(MakeRecord("Dish", {}));
    TestSupport::WriteIndex(".", records);
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    std::vector<std::string> seen;
    DbFiles::GatherRules rules = NotFlagged();
    rules.key = [&seen](std::string_view title) {
        // The counter is read before the clock is moved, so entry n - 1 shows what was on the
        // screen when record n asked for its key.
        seen.push_back(Platform::RowText(11).substr(44, 9));
        if (seen.size() == 100) frameSeconds += 1.0;
        // Half a frame's interval is too little for a new frame, so the counter has to stay at 101
        // from here to the last key call.
        if (seen.size() == 150) frameSeconds += 0.5 / Platform::FramesPerSecond;
        return Shell::UpperCase(title);
    };
    const std::int64_t gathered = Shell::BuildWorkFileOnScreen(state, rules);
    // The real clock is put back before the checks, so that a failed ASSERT, which leaves the test
    // at once, cannot pass the scripted clock on to later tests.
    Platform::SetFrameTimeSource(nullptr);
    EXPECT_EQ(gathered, 200);
    // An ASSERT and not an EXPECT, because the lines below index into the list and need all 200
    // entries.
    ASSERT_EQ(seen.size(), 200u);
    EXPECT_EQ(seen[0], "        1");
    EXPECT_EQ(seen[99], "        1");
    EXPECT_EQ(seen[100], "      101");
    EXPECT_EQ(seen[151], "      101");
    EXPECT_EQ(seen[199], "      101");
    EXPECT_EQ(Platform::RowText(11).substr(44, 9), "      200");
    EXPECT_EQ(Platform::RowText(12).substr(47, 7), "100.00%");
}

TEST_F(WorkFileBuild, MissingIndexFails) {
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\NOWHERE\\";
    try {
        Shell::BuildWorkFileOnScreen(state, NotFlagged());
        // Reached only if the build returns normally. Without it, a build that ignored the missing
        // directory would pass the test without a single check.
        ADD_FAILURE() << "no failure";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, 76);
        // The section is set before the directory is opened, so an error report can name the build
        // as the place of the failure.
        EXPECT_EQ(state.marks.Section, 3100);
    }
}

// A build stops by Platform::Interrupted, which the run driver turns into
// the end by the signal; the unfinished work file is gone.
TEST_F(WorkFileBuild, SignalLeavesNoWorkFileAndStopsTheBuild) {
    std::vector<DbFiles::IndexRecord> records{MakeHeader()};
    for (int i = 0; i < 5000; ++i) records.push_back(MakeRecord("Dish", {}));
    TestSupport::WriteIndex(".", records);
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    // Both forms, under their screens and with no screen.
    using Form = std::function<void(Shell::ProgramState&, const DbFiles::GatherRules&)>;
    // The four forms share one signature so that a single loop can run them; the two without a
    // screen ignore the state. The forms for a single database take just the key function out of
    // the rules.
    const Form forms[] = {
        [](Shell::ProgramState& s, const DbFiles::GatherRules& rules) { Shell::BuildWorkFileOnScreen(s, rules); },
        [](Shell::ProgramState& s, const DbFiles::GatherRules& rules) {
            Sorter::BuildRewriteWorkFileOnScreen(s, 1, Platform::OpenDirectory(".\\"), rules.key);
        },
        [](Shell::ProgramState&, const DbFiles::GatherRules& rules) {
            DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), {".\\"}, rules);
        },
        [](Shell::ProgramState&, const DbFiles::GatherRules& rules) {
            DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), Platform::OpenDirectory(".\\"), rules.key);
        },
    };
    for (int form = 0; form < 4; ++form) {
        // A new mark for each form, because a request still standing from the form before would
        // stop the next one well short of its 3000th record.
        TestSupport::InterruptMark mark;
        int gathered = 0;
        auto rules = NotFlagged();
        rules.key = [&](std::string_view title) {
            // The request arrives in the middle of a build, from within the key call, with 2000
            // records still to come.
            if (++gathered == 3000) Platform::SetInterruptRequested(SIGTERM);
            return Shell::UpperCase(title);
        };
        EXPECT_THROW(forms[form](state, rules), Platform::Interrupted) << form;
        // Exactly 3000 means that the request is noticed before another key is made, not only at
        // the end of the database.
        EXPECT_EQ(gathered, 3000) << form;
        EXPECT_FALSE(TestSupport::FileExists("TMP001.TXT")) << form;
    }
}

TEST_F(WorkFileBuild, SortingScreenAndFiles) {
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    // Two records share the title "Baked beans". They must come out in record order, 2 before 4,
    // and ahead of "Baked beans 2", whose longer key sorts after the one it begins with. The
    // lower-case "apple" comes first because keys are compared in capitals.
    TestSupport::WriteIndex(".", {MakeHeader(), MakeRecord("Baked beans 2", {}), MakeRecord("Baked beans", {}),
                                  MakeRecord("apple", {}), MakeRecord("Baked beans", {})});
    std::int64_t count = Shell::BuildWorkFileOnScreen(state, NotFlagged());
    Shell::SortWorkFileOnScreen(state, count);
    // The sort uses up the unsorted file and leaves its result under the other name.
    EXPECT_FALSE(TestSupport::FileExists("TMP001.TXT"));
    EXPECT_EQ(Lines(TestSupport::ReadWholeFile("TMP001.SRT")),
              (std::vector<std::string>{DbFiles::TitleListLine("APPLE", "apple", 3, ".\\"),
                                        DbFiles::TitleListLine("BAKED BEANS", "Baked beans", 2, ".\\"),
                                        DbFiles::TitleListLine("BAKED BEANS", "Baked beans", 4, ".\\"),
                                        DbFiles::TitleListLine("BAKED BEANS 2", "Baked beans 2", 1, ".\\")}));
    // Afterwards the screen is a plain header again.
    EXPECT_EQ(Platform::RowText(5), std::string(80, ' '));
    EXPECT_EQ(Platform::RowText(1), Shell::TitleBarText(*state.settings.profile));
}

TEST_F(WorkFileBuild, SortingScreenText) {
    // Without a work file the sort fails at once and leaves its screen.
    EXPECT_THROW(Shell::SortWorkFileOnScreen(state, 1234567), Platform::RunTimeError);
    EXPECT_EQ(state.marks.Section, 3200);
    EXPECT_EQ(Platform::RowText(5), Padded("Sorting 1,234,567 titles in the work file...", 80));
    for (int row = 17; row <= 20; ++row) EXPECT_NE(Platform::RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(Platform::RowText(21), std::string(80, ' '));
    // The cursor waits on the row below the message.
    EXPECT_EQ(Platform::TheScreen().cursorRow, 6);
}

TEST_F(WorkFileBuild, ScreenFreePassesGiveTheSameFilesAndLeaveTheScreenAlone) {
    std::vector<DbFiles::IndexRecord> many{MakeHeader()};
    // Every ninth record from 0 to 144 is flagged, 17 in all, which leaves 133. The titles repeat
    // after 13, so the sort has many equal keys to keep in order.
    for (int i = 0; i < 150; ++i) many.push_back(MakeRecord("Dish " + std::to_string(i % 13), {}, i % 9 == 0 ? 30000 : 0));
    TestSupport::WriteIndex("A", many);
    TestSupport::WriteIndex("B", {MakeHeader()});
    TestSupport::WriteIndex("C", {MakeHeader(), MakeRecord("pie", {}), MakeRecord("Apple", {}), MakeRecord("soup", {})});
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\A\\";
    Shell::PathAt(state.settings.paths, 1, 2) = ".\\B\\";
    Shell::PathAt(state.settings.paths, 2, 5) = ".\\C\\";
    // The same directories in the same order as the table entries above, since the order decides
    // the order of lines in the work file.
    const std::vector<std::string> directories{".\\A\\", ".\\B\\", ".\\C\\"};
    auto filter = [](std::string_view title) { return std::string(title) + "!"; };

    // The passes are stored as functions because they must run one after the other: both write the
    // same file names, so the first result has to be read before the second pass starts.
    struct Case {
        const char* form;
        std::function<std::int64_t()> screenFree;
        std::function<std::int64_t()> onScreen;
    };
    const Case cases[] = {
        {"all databases", [&] { return DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), directories, NotFlagged()); },
         [&] { return Shell::BuildWorkFileOnScreen(state, NotFlagged()); }},
        {"one database",
         [&] {
             return DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), Platform::OpenDirectory(".\\A\\"), filter);
         },
         [&] { return Sorter::BuildRewriteWorkFileOnScreen(state, 1, Platform::OpenDirectory(".\\A\\"), filter); }},
    };
    for (const Case& c : cases) {
        const std::uint64_t generation = Platform::TheScreen().generation;
        const std::int64_t count = c.screenFree();
        // Read before the sort, which removes the unsorted file.
        const std::string built = TestSupport::ReadWholeFile("TMP001.TXT");
        DbFiles::SortWorkFile(Platform::OpenCurrentDirectory());
        EXPECT_FALSE(TestSupport::FileExists("TMP001.TXT")) << c.form;
        const std::string sorted = TestSupport::ReadWholeFile("TMP001.SRT");
        EXPECT_EQ(Platform::TheScreen().generation, generation) << c.form << ": the screen was drawn on";

        EXPECT_EQ(c.onScreen(), count) << c.form;
        EXPECT_EQ(TestSupport::ReadWholeFile("TMP001.TXT"), built) << c.form;
        Shell::SortWorkFileOnScreen(state, count);
        EXPECT_EQ(TestSupport::ReadWholeFile("TMP001.SRT"), sorted) << c.form;
        // The counter must move once something is drawn, otherwise its standing still during the
        // screen-free passes would prove nothing.
        EXPECT_NE(Platform::TheScreen().generation, generation) << c.form;
        // Guards against comparing files that are nearly empty. All databases together give 133 +
        // 3 = 136 lines, and the single one gives 150, as it keeps flagged records.
        EXPECT_GT(Lines(sorted).size(), 100u) << c.form;
    }
}

}  // namespace
