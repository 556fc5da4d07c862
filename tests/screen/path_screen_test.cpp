// The database path screen of the three programs: layout and colours, the
// labels of the rows, and what the keys do, read from the cell grid.
#include "shell/path_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/path_table.h"
#include "shell/screen_kit.h"
#include "tests/screen/shell_screen_helpers.h"

namespace {

using namespace ShellTest;
using Shell::NextScreen;
using TestSupport::ProgramKind;
using Shell::Window;

// Like the options fixture, the state is kept from one Run to the next, with the active window,
// page and row, so a test can go on where the last keys stopped.
struct PathScreen : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    Shell::ProgramState state = FreshState(ProgramKind::Velmora);

    // Returns nullopt when the keys run out with the path screen still open, which is also how a
    // refused F5 shows.
    std::optional<NextScreen> Run(std::deque<std::string> keys) {
        return RunScreen(Shell::ShowPathScreen, state, std::move(keys));
    }
    void Use(ProgramKind kind) { state = FreshState(kind); }
    // Gives a reference into the state, so tests assign through it to set up an entry. Page and
    // row both count from 1.
    std::string& Path(int page, int row) { return Shell::PathAt(state.settings.paths, page, row); }
    // Reads from the column up to 76 and leaves out the box border at 77. Trimmed removes only the
    // blanks at the end, so text that starts further right keeps its leading blanks.
    std::string RowFrom(int row, int column) { return Trimmed(TextAt(row, column, 77 - column)); }
};

TEST_F(PathScreen, LayoutOfAFreshStartInEveryProgram) {
    struct Case {
        ProgramKind program;
        int outputStart;
        std::string example;  // what follows the row 4 heading
        std::string currentDirectory;
    };
    // The three program names have the same length, so each label ends at column 25, yet the path
    // starts at 32, 27 or 30. The column belongs to the program and cannot be worked out from the
    // label.
    const Case cases[] = {
        {ProgramKind::Velmora, 32, " (eg. C:\\MM\\)", "   [TITLES.TXT in current directory]"},
        {ProgramKind::Tazorin, 27, "(eg. C:\\MM\\)", "   [CAT.TXT/NOCAT.TXT in current directory]"},
        {ProgramKind::Pondrel, 30, " (eg. C:\\MM\\)", "   [DUPES.TXT/TITLES.TXT in current directory]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ProgramName(c.program));
        Use(c.program);
        Run({});
        EXPECT_EQ(Platform::RowText(1), Shell::TitleBarText(*state.settings.profile));
        EXPECT_EQ(Trimmed(TextAt(3, 2, 78)), "");
        const std::string heading = "Please enter the paths for the following Files:";
        ExpectText(state, 4, 6, heading, Role::Highlight);
        // The heading is 47 characters long, so the example starts at column 53. Tazorin's has no
        // blank in front.
        ExpectText(state, 4, 6 + static_cast<int>(heading.size()), c.example, Role::Normal);
        ExpectText(state, 5, 4, "\xDA" + std::string(72, '\xC4') + "\xBF", Role::Normal);
        ExpectText(state, 6, 6, "Output from " + ProgramName(c.program) + ":", Role::Highlight);
        // The stored path is the current directory, and the row shows this notice in its place.
        ExpectText(state, 6, c.outputStart, c.currentDirectory, Role::Normal);
        ExpectText(state, 9, 6, "Database File  1:", Role::Highlight);
        ExpectText(state, 9, 24, " [Please enter at least one database location]", Role::Normal);
        // Only the first row is labelled while no database path has been entered.
        for (int row = 10; row <= 18; ++row) EXPECT_EQ(RowFrom(row, 5), "") << "row " << row << " has no label";
        ExpectText(state, 20, 6, "(use ", Role::Normal);
        ExpectText(state, 20, 11, "arrows/TAB/Backspace/Home/End/PG UP/PG DN/INS/DEL", Role::Highlight);
        ExpectText(state, 20, 60, " to navigate)", Role::Normal);
        ExpectText(state, 21, 4, "Once the filespecs are correct, Press ", Role::Normal);
        ExpectText(state, 21, 42, "<F5>", Role::Blinking);
        ExpectText(state, 21, 46, " to ", Role::Normal);
        ExpectText(state, 21, 50, "Continue", Role::Blinking);
        ExpectText(state, 21, 58, " with the program.", Role::Normal);
        EXPECT_EQ(Platform::RowText(25),
                  "  <ESC>=Abort  <F1>=Help  <F3>=Database Window  <F5>=Parameters  <F9>=Defaults  ");
        ExpectText(state, 25, 3, "<ESC>", Role::Highlight);
        ExpectText(state, 25, 8, "=Abort  ", Role::Normal);
        EXPECT_FALSE(TestSupport::FileExists("INDEX.MME"));
        EXPECT_TRUE(Listing().empty()) << "the checks leave no file behind";
        EXPECT_EQ(state.screens.CursorRow, 6);
        // The cursor stands behind the two characters of the stored path, although the row shows
        // the longer notice. For velmora that is column 34.
        EXPECT_EQ(state.screens.CursorCol, c.outputStart + 2);
    }
}

// Puts each kind of entry on one page: a duplicate, the current directory, a directory without an
// index and a directory that does not exist.
TEST_F(PathScreen, RowsShowPathsLabelsAndMessages) {
    MakeDatabase("MM");
    MakeDatabase("EMPTYDIR");
    // Leaves a directory that exists but has no index, which gives a different message from a
    // missing directory.
    std::filesystem::remove("EMPTYDIR/INDEX.MME");
    TestSupport::WriteWholeFile("INDEX.MME", std::string(634, 'x'));
    Path(1, 1) = "MM\\";
    Path(1, 2) = ".\\";
    Path(1, 3) = "EMPTYDIR\\";
    Path(1, 4) = "NOWHERE\\";
    // The same path as row 1. Both rows are marked as duplicates, not only the later one.
    Path(1, 5) = "MM\\";
    state.screens.ActiveWindow = Window::Databases;
    state.screens.CurrentRow = 6;
    Run({});
    ExpectText(state, 9, 24, "MM\\", Role::Normal);
    ExpectText(state, 9, 60, "[Duplicate Path]", Role::Blinking);
    ExpectText(state, 10, 24, "   [INDEX.MME in current directory]", Role::Normal);
    ExpectText(state, 11, 24, "EMPTYDIR\\", Role::Normal);
    // The messages end at column 75 whatever their length: 34 characters from 42 here, 16 from 60
    // for the others.
    ExpectText(state, 11, 42, "[INDEX.MME not found in this path]", Role::Blinking);
    ExpectText(state, 12, 24, "NOWHERE\\", Role::Normal);
    ExpectText(state, 12, 60, "[Path not found]", Role::Blinking);
    ExpectText(state, 13, 60, "[Duplicate Path]", Role::Blinking);
    // Entry n of a page stands on screen row 8 + n.
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(TextAt(8 + row, 6, 17), "Database File  " + std::to_string(row) + ":");
    // Row 6 has the cursor and follows a path, but an error above suppresses
    // its label.
    EXPECT_EQ(RowFrom(14, 5), "");
    // Looking for the index must not create it.
    EXPECT_FALSE(TestSupport::FileExists("EMPTYDIR/INDEX.MME"));
}

// The counterpart of the suppressed label above: with both entries valid, the first free row gets
// its label and the row after it stays blank.
TEST_F(PathScreen, TheRowForTheNextPathIsLabelled) {
    MakeDatabase("A");
    MakeDatabase("B");
    Path(1, 1) = "A\\";
    Path(1, 2) = "B\\";
    state.screens.ActiveWindow = Window::Databases;
    state.screens.CurrentRow = 3;
    Run({});
    ExpectText(state, 11, 6, "Database File  3:", Role::Highlight);
    EXPECT_EQ(RowFrom(12, 5), "");
    EXPECT_EQ(state.screens.CursorRow, 11);
    // An empty entry puts the cursor on the first column of the path field.
    EXPECT_EQ(state.screens.CursorCol, 24);
}

// Pondrel's message begins with a blank, so its 17 characters from column 60 reach column 76,
// where the other programs stop at 75. The output row follows the same rule.
TEST_F(PathScreen, PondrelErrorTextEndsOneColumnLater) {
    Use(ProgramKind::Pondrel);
    Path(1, 1) = "NOWHERE\\";
    state.settings.paths.OutputPath = "ALSO\\NOWHERE\\";
    Run({});
    ExpectText(state, 9, 60, " [Path not found]", Role::Blinking);
    EXPECT_EQ(TextAt(9, 76, 1), "]");
    ExpectText(state, 6, 30, "ALSO\\NOWHERE\\", Role::Normal);
    ExpectText(state, 6, 60, " [Path not found]", Role::Blinking);
}

TEST_F(PathScreen, TypingAPathAndMovingOn) {
    MakeDatabase("RECIPES/MM");
    // The first Tab goes from the output path to the first database entry, and the second one
    // stores what was typed. The slash becomes a backslash and a closing backslash is added.
    Run(Keys({{Tab}, Typed("RECIPES/MM"), {Tab}}));
    EXPECT_EQ(Path(1, 1), "RECIPES\\MM\\");
    ExpectText(state, 9, 24, "RECIPES\\MM\\", Role::Normal);
    EXPECT_EQ(state.screens.CurrentRow, 2);
    ExpectText(state, 10, 6, "Database File  2:", Role::Highlight);
    // Only what the test made is there, so checking the path left nothing behind.
    EXPECT_EQ(Listing(), (std::set<std::string>{"RECIPES", "RECIPES/MM", "RECIPES/MM/INDEX.MME"}));
}

TEST_F(PathScreen, TenPathsAndTheEleventhOnPageTwo) {
    for (int n = 1; n <= 10; ++n) MakeDatabase("D" + std::to_string(n));
    for (int n = 1; n <= 10; ++n) Path(1, n) = "D" + std::to_string(n) + "\\";
    state.screens.ActiveWindow = Window::Databases;
    state.screens.CurrentRow = 10;
    // Tab on a filled row 10 opens the next page. The label counts across pages, (page - 1) * 10 +
    // row, so page 2, row 1 is 11.
    Run({Tab});
    EXPECT_EQ(state.screens.CurrentPage, 2);
    EXPECT_EQ(state.screens.CurrentRow, 1);
    ExpectText(state, 9, 6, "Database File 11:", Role::Highlight);
    EXPECT_EQ(RowFrom(9, 24), "");
    EXPECT_EQ(RowFrom(10, 5), "");
}

// The output path is a single entry, so there is nothing to shift. Both keys reset it to the
// current directory.
TEST_F(PathScreen, InsertAndDeleteInTheOutputWindowGiveTheCurrentDirectory) {
    MakeDatabase("OUT");
    for (const std::string& key : {Insert, Delete}) {
        state.settings.paths.OutputPath = "OUT\\";
        // Set in each pass, along with the path, so that Delete starts from the same point as
        // Insert.
        state.screens.ActiveWindow = Window::Output;
        Run({key});
        EXPECT_EQ(state.settings.paths.OutputPath, ".\\");
        ExpectText(state, 6, 32, "   [TITLES.TXT in current directory]", Role::Normal);
    }
}

TEST_F(PathScreen, DeleteOnTheOnlyEntryKeepsItsLabel) {
    MakeDatabase("A");
    Path(1, 1) = "A\\";
    state.screens.ActiveWindow = Window::Databases;
    Run({Delete});
    // The entry is now empty, but row 1 is also where the next path goes, so its label has to
    // stay.
    EXPECT_EQ(Path(1, 1), "");
    ExpectText(state, 9, 6, "Database File  1:", Role::Highlight);
}

TEST_F(PathScreen, ErasingTheOutputPathShowsItAgain) {
    MakeDatabase("OUT");
    state.settings.paths.OutputPath = "OUT\\";
    // Three of the four characters go, which leaves one in the edit buffer. The screen still shows
    // two, because the cell erased last is only overdrawn when the cursor blinks.
    Run({Backspace, Backspace, Backspace});
    EXPECT_EQ(state.screens.EditBuffer, "O");
    EXPECT_EQ(RowFrom(6, 32), "OU") << "the last erased cell waits for the cursor blink";
    Run({Backspace, Backspace, Backspace, Backspace});
    // An output path erased completely is not stored as empty. The old path stays in the settings
    // and is drawn again.
    EXPECT_EQ(state.settings.paths.OutputPath, "OUT\\");
    ExpectText(state, 6, 32, "OUT\\", Role::Normal);
}

// F3 switches between the two windows, but not away from a database entry that fails its check.
TEST_F(PathScreen, F3OnAnEntryInErrorKeepsTheWindow) {
    Path(1, 1) = "NOWHERE\\";
    state.screens.ActiveWindow = Window::Databases;
    Run({F(3)});
    EXPECT_EQ(state.screens.ActiveWindow, Window::Databases);
    MakeDatabase("A");
    Path(1, 1) = "A\\";
    Run({F(3)});
    EXPECT_EQ(state.screens.ActiveWindow, Window::Output);
    // With the output window active, the legend offers the database window. The offset 26 counts
    // from 0, so the text starts at screen column 27.
    EXPECT_EQ(Platform::RowText(25).substr(26, 22), "<F3>=Database Window  ");
}

TEST_F(PathScreen, EndOnAFreshStartStaysOnTheFirstEntry) {
    // With no entries to go to, End still changes to the database window and takes its first row.
    Run({End});
    EXPECT_EQ(state.screens.ActiveWindow, Window::Databases);
    EXPECT_EQ(state.screens.CurrentPage, 1);
    EXPECT_EQ(state.screens.CurrentRow, 1);
    for (int n = 1; n <= 23; ++n) MakeDatabase("D" + std::to_string(n));
    // Entry n goes to page 1 + (n - 1) / 10 and row 1 + (n - 1) % 10, so entry 23 is on page 3,
    // row 3, which is where End must arrive.
    for (int n = 1; n <= 23; ++n)
        Shell::PathAt(state.settings.paths, 1 + (n - 1) / 10, 1 + (n - 1) % 10) = "D" + std::to_string(n) + "\\";
    Run({End});
    EXPECT_EQ(state.screens.CurrentPage, 3);
    EXPECT_EQ(state.screens.CurrentRow, 3);
    ExpectText(state, 11, 6, "Database File 23:", Role::Highlight);
    Run({Home});
    EXPECT_EQ(state.screens.CurrentPage, 1);
    EXPECT_EQ(state.screens.CurrentRow, 1);
}

TEST_F(PathScreen, CtrlOActsAsShiftTabAndSomeKeysDoNothing) {
    MakeDatabase("A");
    MakeDatabase("B");
    Path(1, 1) = "A\\";
    Path(1, 2) = "B\\";
    state.screens.ActiveWindow = Window::Databases;
    state.screens.CurrentRow = 2;
    Run({"\x0F"});
    EXPECT_EQ(state.screens.CurrentRow, 1);
    // Puts the cursor back, so that Shift-Tab is tried from the same row as Ctrl-O, whose code 15
    // is that of Shift-Tab.
    state.screens.CurrentRow = 2;
    Run({ShiftTab});
    EXPECT_EQ(state.screens.CurrentRow, 1);
    // The keys are played on row 1, which holds a path. If one of them were typed into the field
    // or moved the cursor, the checks below would show it.
    Run({"}", "~", "\x7F", F(2), F(10), Ext(89), Ext(78)});
    EXPECT_EQ(state.screens.CurrentRow, 1);
    EXPECT_EQ(Path(1, 1), "A\\");
    EXPECT_EQ(Path(1, 2), "B\\");
}

TEST_F(PathScreen, EscDoesNotCommitTheFieldBeingEdited) {
    MakeDatabase("A");
    Path(1, 1) = "A\\";
    state.screens.ActiveWindow = Window::Databases;
    // The typed text exists only in the edit buffer when Esc arrives. Leaving this way must not
    // store it.
    EXPECT_EQ(Run(Keys({Typed("XYZ"), {Esc}})), NextScreen::RunDriver);
    EXPECT_TRUE(state.marks.AbortRequested);
    EXPECT_EQ(Path(1, 1), "A\\");
}

TEST_F(PathScreen, F5WithAnEmptyFirstEntryAndNoIndexHere) {
    // An empty first entry stands for the current directory. F5 fills it in and checks it, and
    // since no index is there, the screen stays open with the cursor on that entry.
    EXPECT_EQ(Run({F(5)}), std::nullopt);
    EXPECT_EQ(Path(1, 1), ".\\");
    EXPECT_EQ(state.screens.ActiveWindow, Window::Databases);
    ExpectText(state, 3, 6, "You can not proceed until all path errors have been corrected!", Role::Blinking);
    ExpectText(state, 9, 42, "[INDEX.MME not found in this path]", Role::Blinking);
    EXPECT_EQ(RowFrom(9, 24).substr(0, 3), "   ") << ".\\ is not shown as text";
    EXPECT_TRUE(Listing().empty());
    // The first typed character takes the row 3 message away.
    Run({"Q"});
    EXPECT_EQ(Trimmed(TextAt(3, 2, 78)), "");
}

TEST_F(PathScreen, F5WithAnEmptyFirstEntryAndAnIndexHereGoesOn) {
    TestSupport::WriteWholeFile("INDEX.MME", std::string(634, 'x'));
    EXPECT_EQ(Run({F(5)}), NextScreen::OptionsScreen);
    // The entry passed as the current directory but stays empty in the settings. Only the failing
    // case above leaves the filled-in path behind.
    EXPECT_EQ(Path(1, 1), "");
    EXPECT_EQ(state.screens.ActiveWindow, Window::Output);
}

// F5 goes through the entries page by page and passes over the empty ones. Entry 2 has a duplicate
// on page 2, so it fails before the missing directory on page 3 is reached.
TEST_F(PathScreen, F5StopsAtTheFirstFailingEntry) {
    MakeDatabase("A");
    MakeDatabase("B");
    Path(1, 1) = "A\\";
    Path(1, 2) = "B\\";
    Shell::PathAt(state.settings.paths, 2, 4) = "B\\";
    Shell::PathAt(state.settings.paths, 3, 1) = "NOWHERE\\";
    EXPECT_EQ(Run({F(5)}), std::nullopt);
    EXPECT_EQ(state.screens.CurrentPage, 1);
    EXPECT_EQ(state.screens.CurrentRow, 2);
    ExpectText(state, 10, 60, "[Duplicate Path]", Role::Blinking);
    // The database errors are still there, so this shows which of the two is reported first.
    state.settings.paths.OutputPath = "NOWHERE\\";
    state.screens.ActiveWindow = Window::Databases;
    Run({F(5)});
    EXPECT_EQ(state.screens.ActiveWindow, Window::Output) << "the output path is checked first";
    ExpectText(state, 6, 60, "[Path not found]", Role::Blinking);
}

// A bad path on the last row of a page is corrected like one on any other
// row, and the other rows' keys are not held up by it.
TEST_F(PathScreen, ABadPathOnRowTenCanBeCorrectedByTyping) {
    for (int n = 1; n <= 10; ++n) MakeDatabase("D" + std::to_string(n));
    MakeDatabase("N10");
    // Typing at once replaces the old path, while Backspace edits it: 7 of the 8 characters go,
    // the N stays, and the typed 10 makes N10. The last two cases leave row 10 wrong on purpose:
    // Page Down from row 1 still reaches page 2, and row 3 can be edited and left with Tab.
    const struct {
        const char* name;
        int cursorRow;
        std::deque<std::string> keys;
        std::string row10;  // entry 10 afterwards
        int page;           // the page the cursor is on afterwards
    } cases[] = {
        {"typed over", 10, Keys({Typed("D10"), {Tab}}), "D10\\", 2},
        {"Backspace", 10, Keys({std::deque<std::string>(7, Backspace), Typed("10"), {Tab}}), "N10\\", 2},
        {"Page Down from row 1", 1, {PageDown}, "NOWHERE\\", 2},
        {"typed on row 3", 3, Keys({{Backspace, Backspace}, Typed("3"), {Tab}}), "NOWHERE\\", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The directories are shared by the cases, but the paths and the cursor have to start
        // anew.
        state = FreshState(ProgramKind::Velmora);
        for (int n = 1; n <= 9; ++n) Path(1, n) = "D" + std::to_string(n) + "\\";
        Path(1, 10) = "NOWHERE\\";
        state.screens.ActiveWindow = Window::Databases;
        state.screens.CurrentRow = c.cursorRow;
        Run(c.keys);
        EXPECT_EQ(Path(1, 10), c.row10);
        EXPECT_EQ(state.screens.CurrentPage, c.page);
        EXPECT_EQ(Path(1, 3), "D3\\");
    }
    // After a refused F5 the cursor is on row 10, and typing corrects it.
    state = FreshState(ProgramKind::Velmora);
    for (int n = 1; n <= 9; ++n) Path(1, n) = "D" + std::to_string(n) + "\\";
    Path(1, 10) = "NOWHERE\\";
    // One script for the whole sequence: the first F5 is refused and moves the cursor to row 10,
    // the typed path replaces the bad one, and the second F5 stores it before checking.
    EXPECT_EQ(Run(Keys({{F(5)}, Typed("D10"), {F(5)}})), NextScreen::OptionsScreen);
    EXPECT_EQ(Path(1, 10), "D10\\");
}

TEST_F(PathScreen, F9SetsTheDefaultPaths) {
    MakeDatabase("A");
    Path(1, 1) = "A\\";
    Path(1, 2) = "NOWHERE\\";
    state.settings.paths.OutputPath = "A\\";
    state.screens.ActiveWindow = Window::Databases;
    state.screens.CurrentRow = 2;
    // Not the default, so a reset that reached the options would show.
    state.settings.optionValues[0] = "Y";
    Run({F(9)});
    EXPECT_EQ(Path(1, 1), "");
    EXPECT_EQ(Path(1, 2), "");
    EXPECT_EQ(state.settings.paths.OutputPath, ".\\");
    EXPECT_EQ(state.screens.ActiveWindow, Window::Output);
    EXPECT_EQ(state.settings.optionValues[0], "Y") << "options are not touched";
}

TEST_F(PathScreen, HelpScreenOfEveryProgram) {
    for (ProgramKind kind : AllPrograms) {
        SCOPED_TRACE(ProgramName(kind));
        Use(kind);
        // The script is played directly here instead of through Run. The exception that ends it
        // leaves the help screen in the cell grid, where the checks below read it.
        ScriptedKeys script({F(1)});
        try {
            Shell::ShowPathScreen(state);
        } catch (const Platform::ScriptEnded&) {
        }
        // The help screen waits for its key.
        for (int row = 4; row <= 6; ++row)
            ExpectText(state, row, 1, state.settings.profile->pathHelpOpening[row - 4], Role::Normal);
        std::string example = "C:\\MM\\       - Might be the location of your Meal-Master (tm) 8.0x database";
        // Filled up to 80 characters so that the comparison covers the whole row, with the
        // highlight running to the right edge.
        example.resize(80, ' ');
        ExpectText(state, 8, 1, example, Role::Highlight);
        EXPECT_EQ(Trimmed(Platform::RowText(9)), ".\\           - Designates the current directory, perhaps for output");
        EXPECT_EQ(Trimmed(Platform::RowText(7)), "");
        EXPECT_EQ(Trimmed(Platform::RowText(11)),
                  "You can process up to 90 databases. The database window will dynamically grow");
        EXPECT_EQ(Trimmed(Platform::RowText(15)),
                  "Backspace                - Edit a current entry or move to the previous entry");
        ExpectText(state, 18, 1, "Insert/Delete ", Role::Highlight);
        ExpectText(state, 20, 1, "When you have input your path entries, Press <F5> to continue with the program.",
                   Role::Normal);
        ExpectText(state, 24, 18, "Press any key to continue or <ESCAPE> to abort . . .", Role::Highlight);
        // Any key goes back to the path screen; Esc there aborts.
        Run({F(1), "X"});
        ExpectText(state, 6, 6, "Output from " + ProgramName(kind) + ":", Role::Highlight);
        // Esc at the help prompt ends the path screen too, with the same result as Esc on the path
        // screen itself. Use clears the mark for the next program.
        EXPECT_EQ(Run({F(1), Esc}), NextScreen::RunDriver);
        EXPECT_TRUE(state.marks.AbortRequested);
    }
}

// Fifteen entries fill page 1 and rows 1 to 5 of page 2. Inserting at page 2, row 3 moves entries
// 13 to 15 down by one, so the last ends on row 6 and none is lost.
TEST_F(PathScreen, InsertOpensAGapAtTheCursor) {
    for (int n = 1; n <= 15; ++n) MakeDatabase("D" + std::to_string(n));
    for (int n = 1; n <= 15; ++n)
        Shell::PathAt(state.settings.paths, 1 + (n - 1) / 10, 1 + (n - 1) % 10) = "D" + std::to_string(n) + "\\";
    state.screens.ActiveWindow = Window::Databases;
    state.screens.CurrentPage = 2;
    state.screens.CurrentRow = 3;
    Run({Insert});
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 2, 3), "");
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 2, 4), "D13\\");
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 2, 6), "D15\\");
    ExpectText(state, 11, 6, "Database File 13:", Role::Highlight);
    EXPECT_EQ(RowFrom(11, 24), "");
    // Typing into the gap fills it.
    Run(Keys({Typed("D9"), {Down}}));
    EXPECT_EQ(state.screens.CurrentRow, 3) << "a duplicate keeps the cursor";
    ExpectText(state, 11, 60, "[Duplicate Path]", Role::Blinking);
}

}  // namespace
