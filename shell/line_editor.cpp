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
    WriteNormal(state, FieldRow(state), start, std::string(LastClearedColumn - start + 1, ' '));
}

// A single cell, only when it is on the screen.
void WriteCell(int row, int column, char ch) {
    if (column >= 1 && column <= Platform::ScreenColumns) Platform::WriteAt(row, column, std::string(1, ch));
}

// The edited text is longer than the field shows (a path from the command
// line or from a damaged parameter file, drawn cut).
bool LongerThanField(const ProgramState& state) {
    return FieldStart(state) + static_cast<int>(state.EditBuffer.size()) > LastTypedColumn + 1;
}

// The cursor's cell: after the last character, or after the field's last
// column for a text longer than the field, so that it stays in the field.
int CursorAfterText(const ProgramState& state) {
    return LongerThanField(state) ? LastTypedColumn + 1 : FieldStart(state) + static_cast<int>(state.EditBuffer.size());
}

}  // namespace

int FieldStart(const ProgramState& state) {
    return state.ActiveWindow == Window::Output ? state.profile->outputFieldStart : DatabaseFieldStart;
}

int FieldRow(const ProgramState& state) {
    return state.ActiveWindow == Window::Output ? OutputFieldRow : 8 + state.CurrentRow;
}

std::string& StoredFieldValue(ProgramState& state) {
    if (state.ActiveWindow == Window::Output) return state.paths.OutputPath;
    return PathAt(state.paths, state.CurrentPage, state.CurrentRow);
}

void EnterField(ProgramState& state) {
    if (state.FreshField) state.EditBuffer = StoredFieldValue(state);
    state.CursorRow = FieldRow(state);
    state.CursorCol = CursorAfterText(state);
    state.CursorGlyph = "_";
    state.GlyphPartner = " ";
}

void TypeCharacter(ProgramState& state, char ch) {
    if (ch == '/') ch = '\\';
    if (state.FreshField) {
        state.FreshField = false;
        state.EditBuffer.clear();
        state.CursorCol = FieldStart(state);
        ClearField(state);
        WriteNormal(state, 3, 6, std::string(73, ' '));
    }
    if (state.CursorCol > LastTypedColumn) return;
    state.EditBuffer += ch;
    UseNormal(state);
    WriteCell(state.CursorRow, state.CursorCol, ch);
    ++state.CursorCol;
}

void EraseLastCharacter(ProgramState& state) {
    if (state.EditBuffer.empty()) return;
    state.FreshField = false;
    if (LongerThanField(state)) {
        // Drawn cut: drawn afresh, cut again until the rest fits.
        state.EditBuffer.pop_back();
        ClearField(state);
        WritePathText(state, FieldRow(state), FieldStart(state), state.EditBuffer);
        state.CursorCol = CursorAfterText(state);
        return;
    }
    state.EditBuffer.pop_back();
    UseNormal(state);
    WriteCell(state.CursorRow, state.CursorCol, ' ');
    --state.CursorCol;
}

void CommitEntry(ProgramState& state) {
    std::string& text = state.EditBuffer;
    if (!text.empty() && text.back() != '\\') {
        text += '\\';
        ++state.CursorCol;
    }
    if (text == "\\") text.clear();
    UseNormal(state);
    WriteCell(state.CursorRow, state.CursorCol, ' ');
    ClearField(state);
    WritePathText(state, FieldRow(state), FieldStart(state), text);
    StoredFieldValue(state) = text;
    ValidateEntry(state, state.CurrentPage, state.CurrentRow);
    state.EditBuffer.clear();
    state.FreshField = true;
}

void WritePathText(const ProgramState& state, int row, int column, std::string_view path) {
    if (path.empty() || path == ".\\") return;
    std::size_t room = column <= LastTypedColumn ? LastTypedColumn - column + 1 : 0;
    if (path.size() <= room) {
        WriteNormal(state, row, column, path);
        return;
    }
    if (room == 0) return;
    WriteNormal(state, row, column, std::string(path.substr(0, room - 1)) + PathCutMark);
}

}  // namespace Shell
