// The work file: the two line layouts and their parsing, both builds with
// their progress screens, and the sorting screen.
#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>

#include "checker/pondrel_profile.h"
#include "dbfiles/work_file.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/number_picture.h"
#include "shell/path_table.h"
#include "shell/screen_kit.h"
#include "sorter/velmora_profile.h"
#include "tests/support/fixtures.h"
#include "tests/support/interrupt_mark.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::MakeHeader;
using TestSupport::MakeRecord;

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

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

TEST(WorkFile, RecipeNumberFieldKeepsItsColumns) {
    struct Case {
        std::int64_t number;
        std::string field;
    };
    for (Case c : {Case{1, "     1"}, Case{12, "    12"}, Case{999, "   999"}, Case{1234, " 1,234"}, Case{99999, "99,999"},
                   Case{100000, "100000"}, Case{999999, "999999"}, Case{1000000, "1000000"}, Case{9999999, "9999999"}}) {
        EXPECT_EQ(DbFiles::RecipeNumberField(c.number), c.field);
        std::string line = DbFiles::TitleListLine("KEY", "Key", c.number, "C:\\MM\\");
        EXPECT_EQ(line.substr(130), "C:\\MM\\") << c.number;
        EXPECT_EQ(DbFiles::ParseTitleListLine(line).numberText, Padded(c.field, 7));
    }
    EXPECT_THROW(DbFiles::RecipeNumberField(10000000), Platform::RunTimeError);
    int differing = 0;
    for (int number = 0; number <= 99999; ++number)
        if (DbFiles::RecipeNumberField(number) != Shell::FormatPicture("##,###", number)) ++differing;
    EXPECT_EQ(differing, 0) << "numbers whose field is not the picture's";
    // In the sort, equal titles stay in number order up to 99,999, and again
    // from 100,000 to 999,999 (99,999 fills all six columns, so no number
    // text that starts with a digit could sort after it).
    auto line = [](std::int64_t number) { return DbFiles::TitleListLine("A", "a", number, ".\\"); };
    EXPECT_LT(line(9), line(10));
    EXPECT_LT(line(999), line(1000));
    EXPECT_LT(line(99998), line(99999));
    EXPECT_LT(line(100000), line(999999));
}

TEST(WorkFile, TitleListLayout) {
    const std::string sixty(60, 'x');
    std::string line = DbFiles::TitleListLine("BAKED BEANS", "Baked Beans", 1234, ".\\");
    EXPECT_EQ(line, Padded("BAKED BEANS", 60) + Padded("Baked Beans", 60) + " 1,234" + "    " + ".\\");
    line = DbFiles::TitleListLine(std::string(60, 'X'), sixty, 12, "\\RECIPES\\");
    EXPECT_EQ(line.substr(60, 60), sixty);
    EXPECT_EQ(line.substr(120, 10), "    12    ");
    line = DbFiles::TitleListLine("", "", 5, "C:\\MM\\");
    EXPECT_EQ(line.substr(0, 120), std::string(120, ' '));

    DbFiles::WorkLine fields = DbFiles::ParseTitleListLine(DbFiles::TitleListLine("K", "Soup", 1234, "C:\\MM\\") + "\r\n");
    EXPECT_EQ(fields.title, Padded("Soup", 60));
    EXPECT_EQ(fields.numberText, " 1,234 ");
    EXPECT_EQ(fields.databasePath, "C:\\MM\\");
}

TEST(WorkFile, DamagedTitleStaysOneLine) {
    TestSupport::ScratchDirectory scratch;
    const std::string title = std::string("Soup\nwith\r\nbread\r");
    for (const std::string& line : {DbFiles::TitleListLine(title, title, 7, ".\\"), DbFiles::RewriteLine(title, title, 8)}) {
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.substr(60, 17), "Soup with\r bread\r");
    }
    TestSupport::WriteIndex(".", {MakeHeader(), MakeRecord(title, {}), MakeRecord("Pie", {})});
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    Shell::ProgramState state;
    state.profile = &profile;
    auto same = [](std::string_view text) { return std::string(text); };
    std::int64_t count = DbFiles::BuildWorkFile(state, 1, ".\\", same);
    DbFiles::SortWorkFile(state, count);
    std::vector<std::string> lines = Lines(TestSupport::ReadWholeFile("TMP001.SRT"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(DbFiles::ParseRewriteLine(lines[1]).recordNumber, 2);
    EXPECT_EQ(DbFiles::ParseRewriteLine(lines[1]).title.substr(0, 17), "Soup with\r bread\r");
}

TEST(WorkFile, RewriteLayout) {
    std::string line = DbFiles::RewriteLine("SOUP", "Soup", 10);
    EXPECT_EQ(line, Padded("SOUP", 60) + Padded("Soup", 60) + " 10 ");
    DbFiles::WorkLine fields = DbFiles::ParseRewriteLine(line);
    EXPECT_EQ(fields.title, Padded("Soup", 60));
    EXPECT_EQ(fields.recordNumber, 10);
    EXPECT_EQ(DbFiles::ParseRewriteLine(DbFiles::RewriteLine("", "", 123456789)).recordNumber, 123456789);
    // Same key and title: ordered by the text of the number, 10 before 9.
    EXPECT_LT(DbFiles::RewriteLine("A", "a", 10), DbFiles::RewriteLine("A", "a", 9));
}

struct WorkFileBuild : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    Shell::ProgramState state;
    WorkFileBuild() {
        state.profile = &profile;
        state.paths = Shell::CreatePathTable();
    }
    static DbFiles::GatherRules NotFlagged() {
        return {[](const DbFiles::IndexRecord& record) { return !DbFiles::IsFlaggedForDeletion(record); },
                [](std::string_view title) { return Shell::UpperCase(title); }};
    }
};

TEST_F(WorkFileBuild, AllDatabasesInTableOrder) {
    TestSupport::WriteIndex("A", {MakeHeader(), MakeRecord("Soup", {}), MakeRecord("Flagged", {}, 30000),
                                  MakeRecord("Salad", {}, -32768)},
                            300);
    TestSupport::WriteIndex("B", {MakeHeader()});  // the header alone
    TestSupport::WriteIndex(".", {MakeHeader(), MakeRecord("Pie", {})}, 0, "index.mme");
    Shell::PathAt(state.paths, 1, 1) = ".\\A\\";
    Shell::PathAt(state.paths, 3, 2) = ".\\B\\";   // after two empty pages
    Shell::PathAt(state.paths, 4, 7) = ".\\INDEX.MME";
    TestSupport::WriteWholeFile("TMP001.TXT", "an old line that must go\r\n");

    EXPECT_EQ(DbFiles::BuildWorkFile(state, NotFlagged()), 3);
    EXPECT_EQ(state.Section, 3100);
    EXPECT_EQ(Shell::PathAt(state.paths, 4, 7), ".\\");
    EXPECT_EQ(Lines(TestSupport::ReadWholeFile("TMP001.TXT")),
              (std::vector<std::string>{DbFiles::TitleListLine("SOUP", "Soup", 1, ".\\A\\"),
                                        DbFiles::TitleListLine("SALAD", "Salad", 3, ".\\A\\"),
                                        DbFiles::TitleListLine("PIE", "Pie", 1, ".\\")}));

    // The last database's progress: its row within its page, the counter
    // running on across databases, 100% of the last one.
    EXPECT_EQ(Platform::RowText(6), Padded("Building work file from Database File  7:", 80));
    EXPECT_EQ(Platform::RowText(7), Padded("     .\\INDEX.MME...", 80));
    const std::string side = "\xba";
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
    Shell::PathAt(state.paths, 1, 1) = ".\\A\\";
    Shell::PathAt(state.paths, 1, 2) = "B\\";
    EXPECT_EQ(DbFiles::BuildWorkFile(state, NotFlagged()), 3);
    // Every recipe of the last database flagged: its fields stay blank.
    EXPECT_EQ(Platform::RowText(11).substr(14, 41), "Titles gathered to process:              ");
    EXPECT_EQ(Platform::RowText(12).substr(14, 41), "(% for this database only):              ");
}

TEST_F(WorkFileBuild, PercentOfTheLastGatheredRecord) {
    std::vector<DbFiles::IndexRecord> records{MakeHeader()};
    for (int i = 0; i < 7; ++i) records.push_back(MakeRecord("Dish", {}, i == 6 ? 30000 : 0));
    TestSupport::WriteIndex(".", records);
    Shell::PathAt(state.paths, 1, 1) = ".\\";
    Shell::PathAt(state.paths, 1, 2) = ".\\MISSING\\";
    EXPECT_THROW(DbFiles::BuildWorkFile(state, NotFlagged()), Platform::RunTimeError);
    // Record 7 of 8 was the last gathered before the failing database.
    EXPECT_EQ(Platform::RowText(12).substr(47, 7), " 87.50%");
    EXPECT_EQ(Platform::RowText(11).substr(44, 9), "        6");
}

TEST_F(WorkFileBuild, SingleDatabaseEveryRecordInRewriteLayout) {
    TestSupport::WriteIndex("DB", {MakeHeader(), MakeRecord("Soup  &  bread", {}), MakeRecord("Flagged", {}, 30000)}, 5);
    auto filter = [](std::string_view title) { return std::string(title.substr(0, 4)) + "\xe9"; };
    EXPECT_EQ(DbFiles::BuildWorkFile(state, 3, ".\\DB\\", filter), 2);
    EXPECT_EQ(state.Section, 3200);
    EXPECT_EQ(Lines(TestSupport::ReadWholeFile("TMP001.TXT")),
              (std::vector<std::string>{DbFiles::RewriteLine("SOUP\xe9", "Soup\xe9", 2),
                                        DbFiles::RewriteLine("FLAG\xe9", "Flag\xe9", 3)}));
    EXPECT_EQ(Platform::RowText(6), Padded("Building work file from Database File  3:", 80));
    EXPECT_EQ(Platform::RowText(11).substr(14, 31), "Titles gathered to process:    ");
    EXPECT_EQ(Platform::RowText(11).substr(44, 9), "        2");
    EXPECT_EQ(Platform::RowText(12).substr(14, 41), std::string(26, ' ') + ":      100.00% ");
}

TEST_F(WorkFileBuild, SingleDatabaseLinesMatchTheirLayoutForAnyFilteredTitle) {
    // Filtered titles of every kind the filter can give: empty, 61 bytes (the
    // key and title keep 60), lower case and bytes above 127 (only a-z are
    // upper cased), a line feed; record numbers past 9, 99 and 999.
    const std::string filtered[] = {"", " ", "apple pie ", std::string(61, 'q'), "Caf\xe9 \x82z~ ", "a\nb ",
                                    std::string(59, 'x') + "yz"};
    std::vector<DbFiles::IndexRecord> records = {MakeHeader()};
    for (int i = 0; i < 1200; ++i) records.push_back(MakeRecord("t" + std::to_string(i), {}));
    TestSupport::WriteIndex("DB", records);
    auto filter = [&](std::string_view title) { return filtered[std::stoi(std::string(title.substr(1))) % 7]; };
    EXPECT_EQ(DbFiles::BuildWorkFile(state, 1, ".\\DB\\", filter), 1200);
    std::vector<std::string> lines = Lines(TestSupport::ReadWholeFile("TMP001.TXT"));
    ASSERT_EQ(lines.size(), 1200u);
    for (int i = 0; i < 1200; ++i) {
        const std::string& title = filtered[i % 7];
        ASSERT_EQ(lines[i], DbFiles::RewriteLine(Shell::UpperCase(title), title, i + 2)) << i;
    }
}

TEST_F(WorkFileBuild, MissingIndexFails) {
    Shell::PathAt(state.paths, 1, 1) = ".\\NOWHERE\\";
    try {
        DbFiles::BuildWorkFile(state, NotFlagged());
        ADD_FAILURE() << "no failure";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, 76);
        EXPECT_EQ(state.Section, 3100);
    }
}

// The build stops by Platform::Interrupted, which the run driver turns into
// the end by the signal.
TEST_F(WorkFileBuild, SignalLeavesNoWorkFileAndStopsTheBuild) {
    std::vector<DbFiles::IndexRecord> records{MakeHeader()};
    for (int i = 0; i < 5000; ++i) records.push_back(MakeRecord("Dish", {}));
    TestSupport::WriteIndex(".", records);
    Shell::PathAt(state.paths, 1, 1) = ".\\";
    for (int form = 0; form < 2; ++form) {
        TestSupport::InterruptMark mark;
        int gathered = 0;
        auto rules = NotFlagged();
        rules.key = [&](std::string_view title) {
            if (++gathered == 3000) Platform::SetInterruptRequested(SIGTERM);
            return Shell::UpperCase(title);
        };
        if (form == 0)
            EXPECT_THROW(DbFiles::BuildWorkFile(state, rules), Platform::Interrupted);
        else
            EXPECT_THROW(DbFiles::BuildWorkFile(state, 1, ".\\", rules.key), Platform::Interrupted);
        EXPECT_EQ(gathered, 3000) << form;
        EXPECT_FALSE(TestSupport::FileExists("TMP001.TXT")) << form;
    }
}

TEST_F(WorkFileBuild, SortingScreenAndFiles) {
    Shell::PathAt(state.paths, 1, 1) = ".\\";
    TestSupport::WriteIndex(".", {MakeHeader(), MakeRecord("Baked beans 2", {}), MakeRecord("Baked beans", {}),
                                  MakeRecord("apple", {}), MakeRecord("Baked beans", {})});
    std::int64_t count = DbFiles::BuildWorkFile(state, NotFlagged());
    DbFiles::SortWorkFile(state, count);
    EXPECT_FALSE(TestSupport::FileExists("TMP001.TXT"));
    EXPECT_EQ(Lines(TestSupport::ReadWholeFile("TMP001.SRT")),
              (std::vector<std::string>{DbFiles::TitleListLine("APPLE", "apple", 3, ".\\"),
                                        DbFiles::TitleListLine("BAKED BEANS", "Baked beans", 2, ".\\"),
                                        DbFiles::TitleListLine("BAKED BEANS", "Baked beans", 4, ".\\"),
                                        DbFiles::TitleListLine("BAKED BEANS 2", "Baked beans 2", 1, ".\\")}));
    // Afterwards the screen is a plain header again.
    EXPECT_EQ(Platform::RowText(5), std::string(80, ' '));
    EXPECT_EQ(Platform::RowText(1), Shell::TitleBarText(state));
}

TEST_F(WorkFileBuild, SortingScreenText) {
    // Without a work file the sort fails at once and leaves its screen.
    EXPECT_THROW(DbFiles::SortWorkFile(state, 1234567), Platform::RunTimeError);
    EXPECT_EQ(state.Section, 3200);
    EXPECT_EQ(Platform::RowText(5), Padded("Sorting 1,234,567 titles in the work file...", 80));
    for (int row = 17; row <= 20; ++row) EXPECT_NE(Platform::RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(Platform::RowText(21), std::string(80, ' '));
    EXPECT_EQ(Platform::TheScreen().cursorRow, 6);
}

}  // namespace
