/*
 * Checks how the path table and the cursor over it change when entries are opened, closed up,
 * walked and reset. The first tests work on a bare table of 90 entries, nine pages of ten rows.
 * The others run on a whole program state: Fill makes the directories and the table, At places the
 * cursor and enters the field, then one move is called and its result, the cursor and the table
 * are compared. Fill has to come before At, and before a test chooses the Output window, because
 * it makes Databases the active one.
 */
#include "shell/path_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/line_editor.h"
#include "shell/path_table.h"
#include "tests/screen/shell_screen_helpers.h"

namespace {

using namespace ShellTest;
using Shell::AfterMove;
using Shell::EntryPosition;
using Shell::PathTable;
using Shell::Window;

std::string Name(int n) { return "DB" + std::to_string(n) + "\\"; }

// A table holding DB1\ ... DBn\ in entries 1..n.
PathTable TableOf(int count) {
    PathTable table;
    for (int n = 0; n < count; ++n) table.Paths[n / 10][n % 10] = Name(n + 1);
    return table;
}

// The 90 entries in table order.
std::vector<std::string> Entries(const PathTable& table) {
    // OutputPath is not part of this list, so comparing two lists says nothing about it.
    std::vector<std::string> entries;
    for (const auto& page : table.Paths)
        for (const auto& path : page) entries.push_back(path);
    return entries;
}

// Turns an entry number from 1 to 90 into page and row, without a range check: 57 gives
// Paths[5][6]. It returns a reference so that tests can plant a path as well as read one.
std::string& Entry(PathTable& table, int number) { return table.Paths[(number - 1) / 10][(number - 1) % 10]; }

TEST(TableMoves, CloseGapsKeepsTheOrder) {
    PathTable table;
    // The gaps cover a leading empty entry, empty rows within a page, whole empty pages and the
    // very last place. Entries 10 and 11 are neighbours across a page border.
    Entry(table, 2) = "B\\";
    Entry(table, 3) = "C\\";
    Entry(table, 10) = "D\\";
    Entry(table, 11) = "E\\";
    Entry(table, 57) = "F\\";
    Entry(table, 90) = "G\\";
    Shell::CloseGaps(table);
    // The 84 strings after the six paths stay empty, so the comparison also proves that no moved
    // path is left behind in its old place.
    std::vector<std::string> expected(90);
    const char* order[] = {"B\\", "C\\", "D\\", "E\\", "F\\", "G\\"};
    for (int i = 0; i < 6; ++i) expected[i] = order[i];
    EXPECT_EQ(Entries(table), expected);

    PathTable full = TableOf(90);
    Shell::CloseGaps(full);
    EXPECT_EQ(Entries(full), Entries(TableOf(90)));
}

TEST(TableMoves, OpenGapShiftsTheRestAndDropsTheLast) {
    // Page 2 row 3 of 15 entries: 13-15 move to 14-16, 13 is empty.
    PathTable table = TableOf(15);
    Shell::OpenGap(table, 2, 3);
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(Entry(table, n), Name(n));
    EXPECT_EQ(Entry(table, 13), "");
    for (int n = 14; n <= 16; ++n) EXPECT_EQ(Entry(table, n), Name(n - 1));
    EXPECT_EQ(Entry(table, 17), "");

    // Row 10 goes on to row 1 of the next page; on a full table the path in
    // the last place is lost.
    PathTable full = TableOf(90);
    Shell::OpenGap(full, 1, 10);
    EXPECT_EQ(Entry(full, 10), "");
    EXPECT_EQ(Entry(full, 11), Name(10));
    EXPECT_EQ(Entry(full, 90), Name(89));
    Shell::OpenGap(full, 9, 10);
    EXPECT_EQ(Entry(full, 90), "");
    EXPECT_EQ(Entry(full, 89), Name(88));
}

TEST(TableMoves, PagesBeforeAndAfter) {
    struct Case {
        int paths;
        int from;
        int before;
        int after;
    };
    // Both directions wrap round. Going back from page 1 leads to the last page that holds a path,
    // so ten paths give page 1, whereas going forward may enter the empty page after a full one.
    // With 90 paths there is no tenth page, so page 9 leads on to page 1.
    const Case cases[] = {
        {0, 1, 1, 1},   // an empty table has only page 1
        {3, 1, 1, 1},
        {10, 1, 1, 2},  // a full page 1 opens page 2 for the next path
        {10, 2, 1, 1},
        {15, 1, 2, 2},
        {15, 2, 1, 1},
        {20, 2, 1, 3},
        {25, 3, 2, 1},
        {90, 9, 8, 1},
        {90, 1, 9, 2},
    };
    for (const Case& c : cases) {
        PathTable table = TableOf(c.paths);
        EXPECT_EQ(Shell::PageBefore(table, c.from), c.before) << c.paths << " paths, page " << c.from;
        EXPECT_EQ(Shell::PageAfter(table, c.from), c.after) << c.paths << " paths, page " << c.from;
    }
}

TEST(TableMoves, LastUsedEntryAndRow) {
    // An empty table yields row 1, a place where the cursor can stand, whereas LastUsedRow yields
    // 0 for a page without paths.
    EXPECT_EQ(Shell::LastUsedEntry(PathTable{}), (EntryPosition{1, 1}));
    EXPECT_EQ(Shell::LastUsedEntry(TableOf(3)), (EntryPosition{1, 3}));
    EXPECT_EQ(Shell::LastUsedEntry(TableOf(20)), (EntryPosition{2, 10}));
    EXPECT_EQ(Shell::LastUsedEntry(TableOf(90)), (EntryPosition{9, 10}));
    PathTable gap = TableOf(5);
    // Entry 33 is page 4 row 3. The empty entries from 6 to 32 must not end the search early.
    Entry(gap, 33) = "X\\";
    EXPECT_EQ(Shell::LastUsedEntry(gap), (EntryPosition{4, 3}));
    EXPECT_EQ(Shell::LastUsedRow(gap, 1), 5);
    EXPECT_EQ(Shell::LastUsedRow(gap, 2), 0);
}

// The moves on the program state, with real database directories so that
// the entries pass validation.
struct StateMoves : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    Shell::ProgramState state = FreshState(TestSupport::ProgramKind::Pondrel);

    void Fill(int count) {
        for (int n = 1; n <= count; ++n) MakeDatabase("DB" + std::to_string(n));
        state.settings.paths = TableOf(count);
        // Has to follow the assignment above, which replaces the whole table including its
        // OutputPath.
        state.settings.paths.OutputPath = ".\\";
        state.screens.ActiveWindow = Window::Databases;
    }
    void At(int page, int row) {
        state.screens.CurrentPage = page;
        state.screens.CurrentRow = row;
        state.screens.FreshField = true;
        // EnterField receives only the state, so page, row and FreshField are set before it is
        // called.
        Shell::EnterField(state);
    }
    EntryPosition Cursor() const { return {state.screens.CurrentPage, state.screens.CurrentRow}; }
};

// One move from a cursor position over a table of DB1\ ... DBn\: what the
// move returns and where the cursor ends.
struct SingleMove {
    const char* what;
    int paths;
    EntryPosition from;
    AfterMove (*move)(Shell::ProgramState&);
    AfterMove outcome;
    EntryPosition to;
};

TEST_F(StateMoves, SingleMovesFromAPosition) {
    const SingleMove cases[] = {
        {"Tab from a full page opens the next page", 10, {1, 10}, Shell::NextEntry, AfterMove::Redraw, {2, 1}},
        {"Page Down from the empty row after three paths", 3, {1, 4}, Shell::NextPage, AfterMove::Redraw, {1, 3}},
        {"Next from the empty row after the last path wraps to the first", 3, {1, 4}, Shell::NextEntry,
         AfterMove::Redraw, {1, 1}},
        {"Previous from the first entry wraps to the last used (second page)", 13, {1, 1}, Shell::PreviousEntry,
         AfterMove::Redraw, {2, 3}},
        {"Previous from the first entry wraps to the last used (same page)", 3, {1, 1}, Shell::PreviousEntry,
         AfterMove::Redraw, {1, 3}},
    };
    // The cases share one state, so each one refills the table and enters the field anew.
    for (const SingleMove& c : cases) {
        Fill(c.paths);
        At(c.from.page, c.from.row);
        EXPECT_EQ(c.move(state), c.outcome) << c.what;
        EXPECT_EQ(Cursor(), c.to) << c.what;
    }
}

TEST_F(StateMoves, PreviousOnAnEmptyRowClosesTheGaps) {
    Fill(6);
    At(1, 3);
    ASSERT_EQ(Shell::InsertEntry(state), AfterMove::Redraw);
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 3), "");
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 7), Name(6));
    At(1, 3);
    EXPECT_EQ(Shell::PreviousEntry(state), AfterMove::Redraw);
    EXPECT_EQ(Entries(state.settings.paths), Entries(TableOf(6)));
    EXPECT_EQ(Cursor(), (EntryPosition{1, 3}));
}

TEST_F(StateMoves, NextOnTheGapOpenedByInsertStays) {
    Fill(6);
    At(1, 3);
    Shell::InsertEntry(state);
    At(1, 3);
    // Paths still follow this empty row, so the move does not wrap to the first entry as it does
    // from the empty row after the last path.
    EXPECT_EQ(Shell::NextEntry(state), AfterMove::Continue);
    EXPECT_EQ(Cursor(), (EntryPosition{1, 3}));
}

TEST_F(StateMoves, MovesStopOnAnEntryInError) {
    Fill(4);
    // Fill made no directory of this name, so the entry fails validation when a move tries to
    // leave it.
    Shell::PathAt(state.settings.paths, 1, 2) = "NOWHERE\\";
    At(1, 2);
    EXPECT_EQ(Shell::NextEntry(state), AfterMove::Continue);
    EXPECT_TRUE(state.screens.PathError);
    EXPECT_EQ(Cursor(), (EntryPosition{1, 2}));
    Shell::EnterField(state);  // as the key loop does before every key
    EXPECT_EQ(Shell::PreviousEntry(state), AfterMove::Continue);
    EXPECT_EQ(Cursor(), (EntryPosition{1, 2}));
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 2), "NOWHERE\\");
    EXPECT_EQ(Shell::NextPage(state), AfterMove::Continue) << "a page move is refused while PathError is set";
    EXPECT_EQ(Shell::PreviousPage(state), AfterMove::Continue);
    EXPECT_EQ(Cursor(), (EntryPosition{1, 2}));
}

TEST_F(StateMoves, FromTheOutputFieldAnEntryMoveGoesToTheDatabases) {
    Fill(2);
    state.screens.ActiveWindow = Window::Output;
    At(1, 2);
    // The first entry move only changes the window: the cursor stays on row 2 rather than going on
    // to another entry.
    EXPECT_EQ(Shell::NextEntry(state), AfterMove::Continue);
    EXPECT_EQ(state.screens.ActiveWindow, Window::Databases);
    EXPECT_EQ(Cursor(), (EntryPosition{1, 2}));
    state.screens.ActiveWindow = Window::Output;
    At(1, 2);
    EXPECT_EQ(Shell::PreviousEntry(state), AfterMove::Continue);
    EXPECT_EQ(state.screens.ActiveWindow, Window::Databases);
    // find counts from zero within the text that TextAt returns.
    EXPECT_EQ(TextAt(25, 1).find("<F3>=Output Window"), 26u) << "the key legend names the other window";
}

TEST_F(StateMoves, CompactionPutsACursorOnAnEmptyEntryOnTheLastUsedRow) {
    Fill(7);
    At(1, 5);
    Shell::PathAt(state.settings.paths, 1, 5).clear();  // Delete on entry 5 of 7
    Shell::CompactPaths(state);
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 5), Name(6));
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 6), Name(7));
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 7), "");
    // Row 5 is filled again by DB6\, so the cursor has no reason to move.
    EXPECT_EQ(Cursor(), (EntryPosition{1, 5}));
    // Six paths are left, so row 7 lies beyond them and the cursor falls back to row 6.
    At(1, 7);
    Shell::PathAt(state.settings.paths, 1, 7).clear();
    Shell::CompactPaths(state);
    EXPECT_EQ(Cursor(), (EntryPosition{1, 6}));
}

TEST_F(StateMoves, DefaultPathsDependOnTheCurrentIndex) {
    Fill(12);
    // The error flag and a cursor on page 2 are set first, so that the checks below show both
    // being reset.
    state.screens.PathError = true;
    At(2, 2);
    Shell::SetDefaultPaths(state);
    EXPECT_EQ(Entries(state.settings.paths), Entries(PathTable{}));
    EXPECT_EQ(state.settings.paths.OutputPath, ".\\");
    EXPECT_EQ(state.screens.ActiveWindow, Window::Output);
    EXPECT_EQ(Cursor(), (EntryPosition{1, 1}));
    EXPECT_FALSE(state.screens.PathError);
    EXPECT_FALSE(TestSupport::FileExists("INDEX.MME")) << "the test creates nothing";

    // An empty INDEX.MME counts like a missing one: entry 1 stays empty.
    TestSupport::WriteWholeFile("INDEX.MME", "");
    Shell::SetDefaultPaths(state);
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 1), "");
    EXPECT_TRUE(TestSupport::FileExists("INDEX.MME")) << "and deletes nothing";
    TestSupport::WriteWholeFile("INDEX.MME", std::string(634, 'x'));
    Shell::SetDefaultPaths(state);
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 1), ".\\");
}

}  // namespace
