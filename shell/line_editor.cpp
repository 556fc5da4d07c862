#include "shell/line_editor.h"

#include <string>

#include "platform/screen.h"
#include "shell/path_validation.h"
#include "shell/program_profile.h"
#include "shell/screen_kit.h"

namespace Shell {

namespace {

constexpr int DatabaseFieldStart = 24;
constexpr int OutputFieldRow = 6;
constexpr int LastTypedColumn = 74;   // a character goes in while CursorCol < 75
constexpr int LastClearedColumn = 76;

// Blanks from the field start through column 76 on the field row.
void ClearField(const ProgramState& state) {
    int start = FieldStart(state);
    WriteNormal(state.colours, FieldRow(state), start, std::string(LastClearedColumn - start + 1, ' '));
}

// A single cell, only when it is on the screen.
void WriteCell(int row, int column, char ch) {
    if (column >= 1 && column <= Platform::ScreenColumns) Platform::WriteAt(row, column, std::string(1, ch));
}

// The edited text is longer than the field shows (a path from the command
// line or from a damaged parameter file, drawn cut).
bool LongerThanField(const ProgramState& state) {
    return FieldStart(state) + static_cast<int>(state.screens.EditBuffer.size()) > LastTypedColumn + 1;
}

// The cursor's cell: after the last character, or after the field's last
// column for a text longer than the field, so that it stays in the field.
int CursorAfterText(const ProgramState& state) {
    return LongerThanField(state) ? LastTypedColumn + 1
                                  : FieldStart(state) + static_cast<int>(state.screens.EditBuffer.size());
}

}  // namespace

int FieldStart(const ProgramState& state) {
    return state.screens.ActiveWindow == Window::Output ? state.settings.profile->outputFieldStart : DatabaseFieldStart;
}

int FieldRow(const ProgramState& state) {
    return state.screens.ActiveWindow == Window::Output ? OutputFieldRow : 8 + state.screens.CurrentRow;
}

std::string& StoredFieldValue(ProgramState& state) {
    if (state.screens.ActiveWindow == Window::Output) return state.settings.paths.OutputPath;
    return PathAt(state.settings.paths, state.screens.CurrentPage, state.screens.CurrentRow);
}

void EnterField(ProgramState& state) {
    if (state.screens.FreshField) state.screens.EditBuffer = StoredFieldValue(state);
    state.screens.CursorRow = FieldRow(state);
    state.screens.CursorCol = CursorAfterText(state);
    state.screens.CursorGlyph = "_";
    state.screens.GlyphPartner = " ";
}

void TypeCharacter(ProgramState& state, char ch) {
    if (ch == '/') ch = '\\';
    if (state.screens.FreshField) {
        state.screens.FreshField = false;
        state.screens.EditBuffer.clear();
        state.screens.CursorCol = FieldStart(state);
        ClearField(state);
        WriteNormal(state.colours, 3, 6, std::string(73, ' '));
    }
    if (state.screens.CursorCol > LastTypedColumn) return;
    state.screens.EditBuffer += ch;
    UseNormal(state.colours);
    WriteCell(state.screens.CursorRow, state.screens.CursorCol, ch);
    ++state.screens.CursorCol;
}

void EraseLastCharacter(ProgramState& state) {
    if (state.screens.EditBuffer.empty()) return;
    state.screens.FreshField = false;
    if (LongerThanField(state)) {
        // Drawn cut: drawn afresh, cut again until the rest fits.
        state.screens.EditBuffer.pop_back();
        ClearField(state);
        WritePathText(state.colours, FieldRow(state), FieldStart(state), state.screens.EditBuffer);
        state.screens.CursorCol = CursorAfterText(state);
        return;
    }
    state.screens.EditBuffer.pop_back();
    UseNormal(state.colours);
    WriteCell(state.screens.CursorRow, state.screens.CursorCol, ' ');
    --state.screens.CursorCol;
}

void CommitEntry(ProgramState& state) {
    std::string& text = state.screens.EditBuffer;
    if (!text.empty() && text.back() != '\\') {
        text += '\\';
        ++state.screens.CursorCol;
    }
    if (text == "\\") text.clear();
    UseNormal(state.colours);
    WriteCell(state.screens.CursorRow, state.screens.CursorCol, ' ');
    ClearField(state);
    WritePathText(state.colours, FieldRow(state), FieldStart(state), text);
    StoredFieldValue(state) = text;
    ValidateEntry(state, state.screens.CurrentPage, state.screens.CurrentRow);
    state.screens.EditBuffer.clear();
    state.screens.FreshField = true;
}

void WritePathText(const ColourScheme& colours, int row, int column, std::string_view path) {
    if (path.empty() || path == ".\\") return;
    std::size_t room = column <= LastTypedColumn ? LastTypedColumn - column + 1 : 0;
    if (path.size() <= room) {
        WriteNormal(colours, row, column, path);
        return;
    }
    if (room == 0) return;
    WriteNormal(colours, row, column, std::string(path.substr(0, room - 1)) + PathCutMark);
}

}  // namespace Shell
