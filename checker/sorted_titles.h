// The sorted titles report: every gathered title in key order with its
// recipe number and database, output path + "TITLES.TXT", replacing an old
// report.
//
// WriteTitleList(state, options, run) copies TMP001.SRT line by line: the
// settings lines, the column heading, an empty line, then one entry per line
// (title in columns 1-60, number in 62-67, path from 69; the key is not
// written). A counter and its percentage of run.titlesGathered are shown.
//
// Section 3300 (set here). Failures throw Platform::RunTimeError: a missing
// TMP001.SRT is 53; an output directory that cannot be written fails when the
// report is created. An empty TMP001.SRT gives the head only. TMP001.SRT is
// left in place. An interrupt closes the report with what it holds and throws
// Platform::Interrupted on to the run driver, which ends the program.
#pragma once

#include <string>

#include "checker/checker_run.h"
#include "shell/program_state.h"
#include "shell/settings.h"

namespace Checker {

inline const std::string TitleListName = "TITLES.TXT";

void WriteTitleList(Shell::ProgramState& state, const Shell::CheckerOptions& options, const CheckerRun& run);

}  // namespace Checker
