// Path validation: whether the output path and each database path can be
// used, with the reason shown on the path screen.
//
// ValidateEntry(state, page, row) checks the output path when
// state.screens.ActiveWindow is Output, else the database entry (page, row).
// It sets state.screens.PathError when the entry fails and clears it when it
// passes; a failure also keeps its bracketed message (as below, without
// pondrel's leading blank) in state.screens.PathMessage, with messages on or
// off. Messages are written only when state.screens.ShowMessages is on, on
// the entry's screen row (6 for the output path, 8 + row for a database row):
//   output path ".\"              program's "in current directory" text at
//                                 the output field start, normal colours
//   file cannot be used           "[" + message text + "]" ending in column
//                                 75 (pondrel: " [" ... "]" ending in 76),
//                                 blinking highlight
//   another entry names the same  "[Duplicate Path]" at column 60
//   directory
//   another program has the       "[In use by another program]" ending in
//   directory in use               column 75 (pondrel: " [" ... 76), as the
//                                  file errors
//   no INDEX.MME                  "[INDEX.MME not found in this path]" at 42
//   an empty INDEX.MME            "[INDEX.MME holds no recipes]" at 42
//   INDEX.MME a symbolic link     "[INDEX.MME is a symbolic link]" at 42
//   (velmora, tazorin)
//   database path ".\" that passes "   [INDEX.MME in current directory]" at 24
//   empty first entry, no usable  " [Please enter at least one database
//   .\INDEX.MME                    location]" at column 24 of row 9
//
// The checks create, truncate and delete nothing (host_files.h): the output
// directory must take the report file (TITLES.TXT, CAT.TXT, DUPES.TXT), or
// an existing one must be a writable regular file; a database directory must
// hold INDEX.MME as a regular file that can be opened for reading and holds
// at least one byte, and for velmora and tazorin, which replace the index by
// renaming a new one over it, INDEX.MME must not be a symbolic link
// ("[INDEX.MME is a symbolic link]" at 42). Write permission is not asked
// here: only the options tell whether the run writes into a database
// directory, and the start of the run asks it (database_locks.h). Two entries
// are duplicates when they name one directory (device and inode), whatever
// their spelling; entries naming nothing are compared as texts. Each entry
// is named once per check, and once for the whole F5 sweep
// (platform/same_directory.h); a database's INDEX.MME, its directory check
// and its test lock go through the handle its entry opened. Last, a path that
// passes all that is tested for a run of another program that holds it so
// that no reader may share it (rewriting it, or working in it): that one is
// in use. The test keeps no lock (database_locks.h, HeldByARun): locks
// belong to runs, which take them at their start. A batch run leaves the
// test to the start of its run, which refuses a database in use or waits
// for it. A failing
// file call is absorbed (section 1111): its number goes to
// state.marks.LastError and the check goes on. An empty output path becomes ".\".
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
