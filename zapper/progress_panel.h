// The progress panel of the two passes: a double-line box with the count of
// recipes processed and the percentage of the current database.
//
// The count stands on countRow (13 in the zap pass, 11 in the list pass) and
// the percentage on the row below; the box runs from two rows above the count
// to three rows below it, columns 13 to 56. Whether the percentage row has its
// label depends on the second entry of the path table (page 1, row 2): when it
// is empty or begins with a character below "A" only the colon is shown.
//
// PanelProgress(state, countRow) is the progress of a pass under the panel
// (platform/progress.h): at each frame ShowProgress draws the running count
// (the recipes processed so far, across the databases) and done of total (the
// current database's share); in a batch run the bar of standard error shows
// "5,678 recipes processed" (shell/batch_progress.h). state must outlive it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/progress.h"
#include "shell/colour_scheme.h"
#include "shell/path_table.h"
#include "shell/program_state.h"

namespace Zapper {

void DrawProgressPanel(const Shell::ColourScheme& colours, const Shell::PathTable& paths, int countRow);

// Count in "#,###,###" at column 45, percentage in "###.##%" at column 48.
void ShowProgress(const Shell::ColourScheme& colours, int countRow, std::int64_t processed, double percent);

Platform::Progress PanelProgress(const Shell::ProgramState& state, int countRow);

// Blanks a whole screen row.
void ClearRow(const Shell::ColourScheme& colours, int row);

}  // namespace Zapper
