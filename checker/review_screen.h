// The review screen of pondrel (--review): the groups of the last DUPES.TXT,
// one title a row, to be marked or unmarked as not duplicates.
//
// Layout, in the frame of the options screen (title bar, double frame, the
// inner box from row 8 to 19, the notice on row 23): on rows 4 and 5 what
// the screen is for and its keys; inside the box, rows 9 to 18, the groups
// from the top one down, as many whole groups as fit (a group taller than
// the box is cut): on each group's first row its number in columns 5-8 and
// "<X>" (marked not duplicates) or "< >" in columns 10-12, and on every row
// one title from column 14. The current group is in the highlight colour.
// Row 21 tells the current group and how many are marked; row 25 the keys.
//
// Keys: Up, Left, Shift+Tab (and "8", "4") the group before; Down, Right,
// Tab (and "2", "6") the next; PgUp, PgDn a box full back or on; Home, End
// the first or last; Space marks or unmarks, Y marks, N unmarks; F1 the
// help screen (any key back, Esc there ends as Esc here); Esc ends.
//
// RunReview(state, review) draws the screen and reads keys until Esc;
// review.groups[i].marked then holds the decisions. It fails only as the
// terminal does (Platform::ScriptEnded when scripted keys run out).
#pragma once

#include <string>
#include <vector>

#include "shell/program_state.h"

namespace Checker {

struct ReviewGroup {
    std::vector<std::string> titles;
    bool marked = false;
};

struct Review {
    std::vector<ReviewGroup> groups;
    std::size_t current = 0;  // the group under the cursor
    std::size_t top = 0;      // the first group in the box
};

void RunReview(Shell::ProgramState& state, Review& review);

// Draws the screen as it stands (RunReview does, after each key).
void DrawReview(Shell::ProgramState& state, const Review& review);

}  // namespace Checker
