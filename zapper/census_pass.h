// The census pass: the categories of every database of the path table
// counted into CATSTAT.TXT (census_report.h). It reads the databases and
// changes none of them: a census runs with shared locks, on read-only media
// too, and keeps no generation.
//
// Calling sequence: RunCensusPass(state, counts) once per run in place of the
// zap pass, with state.marks.Section at 3200. It clears the screen (plain
// header), creates output path + "CATSTAT.TXT", walks the path table as the
// zap pass does and, for each database D, shows "Taking a census of categories
// in Database File ##:" with the progress panel, reads D + "CATFILE.MME" when
// there is one (one over the limit of names is not read, and says so) and
// counts every recipe of D + "INDEX.MME". A directory that an earlier entry
// already named is counted once. The report is written once all are read;
// counts gets its figures for the run summary.
//
// Failures throw Platform::RunTimeError (a report that cannot be created stops
// the pass before any database is read). An interrupt closes the report with
// what it holds and throws Platform::Interrupted on to the run driver.
#pragma once

#include "shell/program_state.h"
#include "zapper/census_report.h"

namespace Zapper {

void RunCensusPass(Shell::ProgramState& state, CensusCounts& counts);

}  // namespace Zapper
