// Pondrel's sorted titles list: every gathered title in key order with its
// recipe number and database, output path + "TITLES.TXT", replacing an old
// report.
//
// WriteTitleList(state, options, run) copies TMP001.SRT, which the run
// driver has gathered and sorted, through Shell::WriteTitleListFile
// (dbfiles/title_list_file.h): the settings lines, two empty lines, the
// column heading, an empty line, then one entry per line (title in columns
// 1-60, number in 62-67, path from 69; the key is not written). A counter
// and its percentage of run.titlesGathered are shown.
//
// Section 3300 (set here). Failures throw Platform::RunTimeError: a missing
// TMP001.SRT is 53; an output directory that cannot be written fails when the
// report is created. An empty TMP001.SRT gives the head only. TMP001.SRT is
// left in place. An interrupt ends the program after closing the report.
#pragma once

#include "checker/checker_options.h"
#include "checker/checker_run_totals.h"
#include "shell/program_state.h"

namespace Checker {

void WriteTitleList(Shell::ProgramState& state, const CheckerOptions& options, const CheckerRunTotals& run);

}  // namespace Checker
