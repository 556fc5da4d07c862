// The line editor of the path screen: one path field at a time.
//
// The field is the output path while state.screens.ActiveWindow is Output
// (row 6, from the program's output field start: column 32, 27 or 30), else
// the database entry (CurrentPage, CurrentRow) on row 8 + CurrentRow from
// column 24. The edited text is state.screens.EditBuffer; the cursor glyph
// blinks at (CursorRow, CursorCol), the cell after the last character.
//
// Calling sequence, driven by the path screen's key loop:
//   EnterField(state)          before each key; with FreshField set it loads
//                              EditBuffer from the stored value;
//   TypeCharacter(state, ch)   a typed character (first one in a fresh field
//                              replaces the whole text and clears row 3's
//                              "You can not proceed ..." line); "/" goes in
//                              as "\"; characters that would pass column 74
//                              are ignored (51 in a database row, 43/48/45
//                              in the output field);
//   EraseLastCharacter(state)  Backspace on a non-empty EditBuffer;
//                              a text longer than the field is shown cut
//                              (WritePathText) with the cursor after the
//                              field's last column, until it fits;
//   CommitEntry(state)         before every move away and before F1, F3, F5,
//                              Home, End and Insert: a final "\" is added, a
//                              lone "\" becomes empty, the field is rewritten
//                              (".\" never as text: its message shows), the
//                              value is stored and validated with messages
//                              (path_validation.h), which sets or clears
//                              PathError; then FreshField is set.
// Nothing here fails except as the screen or the validation does.
#pragma once

#include <string_view>

#include "shell/program_state.h"

namespace Shell {

// The first column and the row of the field that has the cursor.
int FieldStart(const ProgramState& state);
int FieldRow(const ProgramState& state);

// The stored value of the field that has the cursor.
std::string& StoredFieldValue(ProgramState& state);

void EnterField(ProgramState& state);
void TypeCharacter(ProgramState& state, char ch);
void EraseLastCharacter(ProgramState& state);
void CommitEntry(ProgramState& state);

// Writes a stored path at (row, column) in the normal colours; writes
// nothing for the empty path and for ".\", whose validation message takes its
// place. A path longer than the field (which ends in column 74: a path given
// on the command line or written into the parameter file by hand) is cut
// there, its last shown character replaced by PathCutMark; the path itself
// is kept whole.
void WritePathText(const ColourScheme& colours, int row, int column, std::string_view path);

// The mark of a cut path: code page 437 byte 175, a right-pointing double
// angle quotation mark.
inline constexpr char PathCutMark = '\xAF';

}  // namespace Shell
