// The database path screen: the output path and up to 90 database paths,
// nine pages of ten rows, edited one field at a time.
//
// Every entry into the screen, and every command that needs it, draws the
// whole screen afresh from the state (DrawPathScreen), validating the output
// path and the ten rows shown; the key loop then edits the field that has the
// cursor until a command redraws the screen or leaves it.
#include "shell/path_screen.h"

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/screen.h"
#include "shell/abort.h"
#include "shell/error_handler.h"
#include "shell/key_input.h"
#include "shell/line_editor.h"
#include "shell/path_help.h"
#include "shell/path_moves.h"
#include "shell/path_validation.h"
#include "shell/program_profile.h"
#include "shell/screen_kit.h"

namespace Shell {

namespace {

// Columns 6 to 22 hold the label, so a path starts one blank to the right of it.
constexpr int DatabaseFieldStart = 24;

// Continue asks for no redraw, though the key loop can still decide on one; ToOptions comes only
// from an F5 sweep that passes.
enum class KeyOutcome { Continue, Redraw, ToOptions };

KeyOutcome From(AfterMove move) { return move == AfterMove::Redraw ? KeyOutcome::Redraw : KeyOutcome::Continue; }

// Pads the number to two places so that every label has the same width: 7 gives "Database File
// 7:", 17 characters, as many as "Database File 24:".
std::string DatabaseLabel(int entryNumber) {
    std::string number = std::to_string(entryNumber);
    if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
    return "Database File " + number + ":";
}

void DrawFixedTexts(ProgramState& state) {
    WriteHighlight(state.colours, 4, 6, "Please enter the paths for the following Files:");
    UseNormal(state.colours);
    Platform::WriteText(state.settings.profile->pathExample);
    // PathError with ShowMessages off is the state ValidateAll leaves on failure. It has to be
    // read here, before DrawOutputLine switches messages on and its check resets PathError.
    if (state.screens.PathError && !state.screens.ShowMessages) {
        // Right after a failed F5 sweep.
        state.screens.PathError = false;
        WriteBlinking(state.colours, 3, 6, "You can not proceed until all path errors have been corrected!");
    }
    WriteNormal(state.colours, 20, 6, "(use ");
    UseHighlight(state.colours);
    Platform::WriteText("arrows/TAB/Backspace/Home/End/PG UP/PG DN/INS/DEL");
    UseNormal(state.colours);
    Platform::WriteText(" to navigate)");
    WriteNormal(state.colours, 21, 4, "Once the filespecs are correct, Press ");
    UseBlinkingHighlight(state.colours);
    Platform::WriteText("<F5>");
    UseNormal(state.colours);
    Platform::WriteText(" to ");
    UseBlinkingHighlight(state.colours);
    Platform::WriteText("Continue");
    UseNormal(state.colours);
    Platform::WriteText(" with the program.");
}

void DrawOutputLine(ProgramState& state) {
    UseNormal(state.colours);
    DrawSingleBox(5, 4, 7, 77);
    WriteHighlight(state.colours, 6, 6, "Output from " + state.settings.profile->displayName + ":");
    WritePathText(state.colours, 6, state.settings.profile->outputFieldStart, state.settings.paths.OutputPath);
    // Messages must be on before any entry is checked: with them off, an empty page 1 row 1 could
    // be turned into ".\" instead of showing the request for a database.
    state.screens.ShowMessages = true;
    state.screens.ActiveWindow = Window::Output;
    ValidateEntry(state, state.screens.CurrentPage, state.screens.CurrentRow);
}

void DrawDatabaseRows(ProgramState& state) {
    state.screens.ActiveWindow = Window::Databases;
    state.screens.LabelsSuppressed = false;
    const int page = state.screens.CurrentPage;
    for (int row = 1; row <= PathRows; ++row) {
        const std::string& path = PathAt(state.settings.paths, page, row);
        // Rows with a path are labelled, as is row 1 of any page; an empty row gets a label only
        // when it has the cursor, the row above holds a path and no earlier row of this page
        // failed. Testing row == 1 first also keeps row - 1 from reaching 0.
        bool labelled = !path.empty() || row == 1 ||
                        (row == state.screens.CurrentRow && !PathAt(state.settings.paths, page, row - 1).empty() &&
                         !state.screens.LabelsSuppressed);
        if (labelled) WriteHighlight(state.colours, 8 + row, 6, DatabaseLabel((page - 1) * PathRows + row));
        WritePathText(state.colours, 8 + row, DatabaseFieldStart, path);
        ValidateEntry(state, page, row);
        if (state.screens.PathError) state.screens.LabelsSuppressed = true;
    }
}

void DrawPathScreen(ProgramState& state) {
    // Drawing the output line and the rows sets ActiveWindow to choose what ValidateEntry checks,
    // so the user's window is kept here and put back afterwards.
    const Window active = state.screens.ActiveWindow;
    state.marks.Section = SectionPathHeader;
    state.screens.LastBlink = Platform::NowSeconds();
    state.screens.CursorGlyph = "_";
    DrawScreenHeader(*state.settings.profile, state.colours);
    DrawFixedTexts(state);
    state.marks.Section = SectionPathOutput;
    DrawOutputLine(state);
    state.marks.Section = SectionPathRows;
    DrawDatabaseRows(state);
    // The rows' checks leave the result of the last row drawn; the field
    // with the cursor is not committed yet, so nothing stands in the way of
    // typing, Backspace or the page keys until it is.
    state.screens.PathError = false;
    state.marks.Section = SectionPathWait;
    state.screens.ActiveWindow = active;
    state.screens.LastBlink = Platform::NowSeconds();
    state.screens.GlyphPartner = " ";
    state.screens.FreshField = true;
    DrawKeyLegend(state.colours, state.screens.ActiveWindow);
}

// An emptied output path does not stay empty: the redraw this asks for validates it, and that
// check stores ".\" in its place. A database row is handed to InsertEntry only if it holds a path
// and no error stands.
KeyOutcome Insert(ProgramState& state) {
    if (state.screens.ActiveWindow == Window::Output) {
        state.settings.paths.OutputPath.clear();
        return KeyOutcome::Redraw;
    }
    if (!PathAt(state.settings.paths, state.screens.CurrentPage, state.screens.CurrentRow).empty() &&
        !state.screens.PathError)
        return From(InsertEntry(state));
    return KeyOutcome::Continue;
}

// PathError is not looked at, so a row whose path fails can still be deleted. CompactPaths runs
// after the row is cleared, and its result decides whether a redraw is asked for.
KeyOutcome Delete(ProgramState& state) {
    if (state.screens.ActiveWindow == Window::Output) {
        state.settings.paths.OutputPath = ".\\";
        return KeyOutcome::Redraw;
    }
    PathAt(state.settings.paths, state.screens.CurrentPage, state.screens.CurrentRow).clear();
    return From(CompactPaths(state));
}

// A key that is not a typed character, by its index.
KeyOutcome Dispatch(ProgramState& state) {
    const int index = state.screens.KeyIndex;
    if (IsBackwardKey(index) || index == KeyShiftTab || index == KeyUpAgain || index == KeyLeftAgain)
        return From(PreviousEntry(state));
    if (IsForwardKey(index) || index == KeyDownAgain || index == KeyRightAgain) return From(NextEntry(state));
    switch (index) {
    case KeyEsc: RequestAbort(state.marks);
    case KeyBackspace:
        if (state.screens.EditBuffer.empty()) return From(PreviousEntry(state));
        EraseLastCharacter(state);
        return KeyOutcome::Continue;
    case KeyF1:
        CommitEntry(state);
        ShowPathHelp(state);
        return KeyOutcome::Redraw;
    case KeyF3:
        CommitEntry(state);
        // A failed commit keeps the cursor in the field. Continue still leads to a redraw, as the
        // key loop sees PathError set.
        if (state.screens.PathError) return KeyOutcome::Continue;
        state.screens.ActiveWindow = state.screens.ActiveWindow == Window::Output ? Window::Databases : Window::Output;
        DrawKeyLegend(state.colours, state.screens.ActiveWindow);
        return KeyOutcome::Redraw;
    case KeyF5:
        CommitEntry(state);
        // The sweep resets PathError and checks the whole table itself, so the result of the
        // commit is not tested first. On failure it has moved the cursor to the failing entry, and
        // the redraw shows it there.
        return ValidateAll(state) ? KeyOutcome::ToOptions : KeyOutcome::Redraw;
    case KeyF9: SetDefaultPaths(state); return KeyOutcome::Redraw;
    case KeyPageUp: return From(PreviousPage(state));
    case KeyPageDown: return From(NextPage(state));
    case KeyHome:
        // The commit comes before the page and row change, while they still name the field being
        // edited.
        CommitEntry(state);
        if (state.screens.PathError) return KeyOutcome::Continue;
        state.screens.CurrentPage = 1;
        state.screens.CurrentRow = 1;
        state.screens.ActiveWindow = Window::Databases;
        return KeyOutcome::Redraw;
    case KeyEnd: {
        CommitEntry(state);
        if (state.screens.PathError) return KeyOutcome::Continue;
        state.screens.ActiveWindow = Window::Databases;
        EntryPosition last = LastUsedEntry(state.settings.paths);
        state.screens.CurrentPage = last.page;
        state.screens.CurrentRow = last.row;
        return KeyOutcome::Redraw;
    }
    case KeyEnter:
        // The result of the move is dropped: Enter asks for a redraw in every case, unlike the
        // forward keys, which follow what NextEntry reports.
        NextEntry(state);
        return KeyOutcome::Redraw;
    case KeyInsert: return Insert(state);
    case KeyDelete: return Delete(state);
    default: return KeyOutcome::Continue;  // F2, F4, F6-F8, F10, codes 89 and 78, unmatched keys
    }
}

// The key loop; returns the next screen when the path screen is left, or
// nothing when it is to be drawn afresh.
std::optional<NextScreen> RunKeyLoop(ProgramState& state) {
    for (;;) {
        state.marks.Section = SectionPathWait;
        EnterField(state);
        std::string key = ReadKey(state);
        state.marks.Section = SectionPathKeyIndex;
        // Blanks the cell at the cursor once a key has arrived; a cursor column past the right
        // edge has no cell to blank.
        if (state.screens.CursorCol <= Platform::ScreenColumns)
            WriteNormal(state.colours, state.screens.CursorRow, state.screens.CursorCol, " ");
        state.marks.Section = SectionPathAction;
        KeyOutcome outcome = KeyOutcome::Continue;
        if (IsTypedCharacter(key))
            TypeCharacter(state, key.front());
        else
            outcome = Dispatch(state);
        if (outcome == KeyOutcome::ToOptions) return NextScreen::OptionsScreen;
        if (outcome == KeyOutcome::Redraw) return std::nullopt;
        // Even a key that asked for nothing ends in a redraw when an error stands, or when the
        // edit text and the table entry are both empty, as after Backspace removes the only
        // character typed into an unused row.
        if (state.screens.PathError ||
            (state.screens.EditBuffer.empty() &&
             PathAt(state.settings.paths, state.screens.CurrentPage, state.screens.CurrentRow).empty()))
            return std::nullopt;
    }
}

}  // namespace

// The page, row and window live in the state, so each fresh draw resumes where the last key left
// the cursor.
NextScreen ShowPathScreen(ProgramState& state) {
    for (;;) {
        DrawPathScreen(state);
        if (std::optional<NextScreen> next = RunKeyLoop(state)) return *next;
    }
}

}  // namespace Shell
