// The run driver of pondrel. The checker/ folder holds pondrel: its settings,
// option table and profile (pondrel_profile.h), this driver, the comparison
// key, the duplicate search (find_duplicates.h), the title list and the
// summary.
//
// RunChecker(state) saves the parameter file, locks the databases shared
// (shell/database_locks.h), gathers and sorts the titles,
// writes DUPES.TXT (leaving out the groups marked not duplicates, marking
// what is new: group_checks.h) and TITLES.TXT as the settings ask, draws the summary and
// returns it (checker_summary.h); the program then ends.
#pragma once

#include "shell/program_state.h"
#include "shell/run_summary.h"

namespace Checker {

Shell::RunSummary RunChecker(Shell::ProgramState& state);

}  // namespace Checker
