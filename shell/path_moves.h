// The moves of the path screen: between entries, between pages, insertion,
// deletion (compaction) and the F9 defaults.
//
// The table moves at the top are pure functions of the PathTable, tested on
// their own. The screen moves below them act on the program state as the
// path screen's keys ask: the entry moves commit the field first
// (line_editor.h) and stop on an entry in error (PathError); the page moves
// do not commit and stop when PathError is already set. They return Redraw
// when the path screen must be drawn afresh (every compaction does),
// Continue when the key loop goes on as it is.
//
// The used entries are kept together at the start of the table order:
// Delete, Page Up, Page Down and a move back from an empty row close every
// gap; Insert opens one gap at the cursor (the path in the last place, page
// 9 row 10, is lost when all 90 are used).
//
// These moves lie in section 1111: a run-time error in them is absorbed
// (state.marks.LastError) and the move ends there.
#pragma once

#include "shell/path_table.h"
#include "shell/program_state.h"

namespace Shell {

struct EntryPosition {
    int page = 1;
    int row = 1;
    bool operator==(const EntryPosition&) const = default;
};

// Moves every path to the start of the table order, keeping their order.
void CloseGaps(PathTable& table);

// The last row (10 down to 1) of the page that holds a path; 0 when none.
int LastUsedRow(const PathTable& table, int page);

// Moves every entry from (page, row) to the end one place later in table
// order (row 10 to row 1 of the next page); the entry at page 9 row 10 is
// dropped; (page, row) becomes empty.
void OpenGap(PathTable& table, int page, int row);

// The page Page Up goes to: back one page (1 wraps to 9), passing over pages
// after the first whose row 1 is empty.
int PageBefore(const PathTable& table, int page);

// The page Page Down goes to: on one page (9 wraps to 1), passing over pages
// after the first whose row 1 is empty and whose preceding page's row 10 is
// empty, so an empty page is reached only right after a full one.
int PageAfter(const PathTable& table, int page);

// The last entry in table order that holds a path; page 1 row 1 when none.
EntryPosition LastUsedEntry(const PathTable& table);

enum class AfterMove { Continue, Redraw };

AfterMove PreviousEntry(ProgramState& state);
AfterMove NextEntry(ProgramState& state);
AfterMove PreviousPage(ProgramState& state);
AfterMove NextPage(ProgramState& state);

// Closes the gaps; a cursor left on an empty entry goes to the last used row
// of its page (or row 1). Always Redraw.
AfterMove CompactPaths(ProgramState& state);

// Commits the field, opens a gap at the cursor. Always Redraw.
AfterMove InsertEntry(ProgramState& state);

// F9: all 90 paths empty, page 1 row 1 ".\" when the current directory holds
// a non-empty INDEX.MME (a test that creates and deletes nothing), output
// path ".\", cursor on the output field of page 1; the field being edited is
// dropped. The option values are not touched.
void SetDefaultPaths(ProgramState& state);

}  // namespace Shell
