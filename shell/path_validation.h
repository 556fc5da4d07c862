// Path validation: whether the output path and each database path can be
// used, with the reason shown on the path screen.
//
// ValidateEntry(state, page, row) checks the output path when
// state.ActiveWindow is Output, else the database entry (page, row). It sets
// state.PathError when the entry fails and clears it when it passes; a
// failure also keeps its bracketed message (as below, without pondrel's
// leading blank) in state.PathMessage, with messages on or off. Messages
// are written only when state.ShowMessages is on, on the entry's screen row
// (6 for the output path, 8 + row for a database row):
//   output path ".\"              program's "in current directory" text at
//                                 the output field start, normal colours
//   test file cannot be opened    "[" + message text + "]" ending in column
//                                 75 (pondrel: " [" ... "]" ending in 76),
//                                 blinking highlight
//   another entry with this path  "[Duplicate Path]" at column 60
//   no non-empty INDEX.MME        "[INDEX.MME not found in this path]" at 42
//   database path ".\" that passes "   [INDEX.MME in current directory]" at 24
//   empty first entry, no usable  " [Please enter at least one database
//   .\INDEX.MME                    location]" at column 24 of row 9
//
// The disk test opens the report file (TITLES.TXT, CAT.TXT, DUPES.TXT) in the
// output directory, or INDEX.MME in the database directory, for reading and
// writing, which creates it when missing, takes its length, closes it and
// deletes it when it is empty. So no test leaves a file behind, and an empty
// report file or INDEX.MME found there is removed. A failing file operation
// is absorbed (section 1111): its number goes to state.LastError and the
// check goes on. An empty output path becomes ".\".
//
// An empty database entry passes, except that page 1 row 1 is the one place
// where "at least one database" is asked for: with messages on it shows the
// request and passes; with messages off (the F5 sweep) it becomes ".\" and is
// checked as that path, so a current directory without INDEX.MME fails.
//
// ValidateAll(state) is the F5 sweep, without messages: the output path, then
// page 1 row 1 and every entry holding a path in table order. It returns true
// when all pass (ActiveWindow as before); else false with the cursor
// (ActiveWindow, CurrentPage, CurrentRow) on the first failing entry and
// ShowMessages still off, which the path screen's redraw takes as the sign
// to show "You can not proceed until all path errors have been corrected!".
#pragma once

#include "shell/program_state.h"

namespace Shell {

void ValidateEntry(ProgramState& state, int page, int row);

bool ValidateAll(ProgramState& state);

// The first column of the bracketed error text of a failed test open, for a
// message text of the given length ("[" there, or pondrel's " [").
int ErrorTextColumn(int textLength);

}  // namespace Shell
