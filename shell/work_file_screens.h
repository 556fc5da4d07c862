// The screens of the work-file passes of dbfiles/work_file.h: the progress
// of a build and the sorting screen.
//
// BuildWorkFileOnScreen(state, rules) is the all-databases build (velmora's
// title list, pondrel): it sets state.marks.Section to 3100, draws the plain
// header, truncates TMP001.TXT and walks the path table (WalkPathTable,
// normalising entries), adding each database's gathered titles under its
// progress screen. Returns the build's count; the caller adds it to the run
// total.
//
// SortWorkFileOnScreen(state, count) sets state.marks.Section to 3200, shows the
// sorting screen with count (the build's count of titles), sorts TMP001.TXT
// into TMP001.SRT, deletes TMP001.TXT and draws the plain header again.
//
// The work files are made in the working directory through the handle of
// its lock (database_locks.h, WorkingDirectoryOfRun), and each database is
// read through the handle the run holds for it (DatabaseDirectory).
//
// The progress screen of a build, shared with velmora's single-database
// build: DrawBuildHeader draws rows 6 and 7 for a database; BuildOnScreen
// gives the progress calls that draw its panel when its index is open
// (drawLabels, then the double box at rows 9-14, columns 13-56) and report
// the build's counts to the progress that BuildCounters gives: it draws the
// counters of rows 11 and 12 (titles gathered, percent of this database's
// records) at a database's first gathered record, whenever a frame is due
// (platform/progress.h: at most about 25 a second) and always after its
// last record, so a long pass spends its time on the records and the screen
// still ends with the final values; in a batch run the progress line shows
// the records done of the database's records.
//
// Failures are those of the passes (dbfiles/work_file.h); the screen is left
// as it was at the failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dbfiles/work_file.h"
#include "platform/progress.h"
#include "shell/program_state.h"

namespace Shell {

std::int64_t BuildWorkFileOnScreen(ProgramState& state, const DbFiles::GatherRules& rules);

void SortWorkFileOnScreen(ProgramState& state, std::int64_t count);

// Rows 6 and 7: "Building work file from Database File ##:" and the path.
void DrawBuildHeader(const RunSettings& settings, const ColourScheme& colours, int row,
                     const std::string& databasePath);

// The progress of one build's counters on state's screen.
Platform::Progress BuildCounters(const ProgramState& state);

// The progress calls drawing in colours; counters (from BuildCounters) must
// outlive the build.
DbFiles::BuildProgress BuildOnScreen(const ColourScheme& colours, Platform::Progress& counters,
                                     std::function<void()> drawLabels);

}  // namespace Shell
