// The duplicate search: reads TMP001.SRT once from top to bottom, takes each
// run of lines that match the run's first line (the group head; every line is
// compared with the head, never with the member before it) as a group, and
// writes the groups to output path + "DUPES.TXT", replacing an old report.
//
// The report: the heading naming the method ("in" before "exact method" when
// any of the ignore or subset settings is on), the settings lines, the
// column heading, then per group the head's entry, its members' entries and a
// line holding one space, and last "<n> potential duplicates found".
// checks (group_checks.h) leave out the groups marked not duplicates and
// mark what is new; the count and the screen then leave out the members of
// the groups left out. Without marks and --mark-new it changes nothing.
//
// Counts left in run: titlesRead (lines read) and duplicatesFound (members
// after their heads), and the counts of the checks; run.titlesGathered is the base of the screen
// percentages. TMP001.SRT is left in place.
//
// Section 3400 (set here). Failures throw Platform::RunTimeError: a missing
// TMP001.SRT is 53; an empty one is 62 "Input past end of File", with
// DUPES.TXT holding the report head; an output directory that cannot be
// written fails when the report is created. An interrupt closes the report
// with what it holds and throws Platform::Interrupted on to the run driver,
// which ends the program.
#pragma once

#include <string>

#include "checker/checker_options.h"
#include "checker/checker_run_totals.h"
#include "checker/group_checks.h"
#include "shell/program_state.h"

namespace Checker {

inline const std::string DuplicatesReportName = "DUPES.TXT";

void FindDuplicates(Shell::ProgramState& state, const CheckerOptions& options, CheckerRunTotals& run,
                    const GroupChecks& checks = GroupChecks{});

}  // namespace Checker
