// The run driver of tazorin. The zapper/ folder holds tazorin: its settings,
// option table and profile (tazorin_profile.h), this driver, the category
// rules, the zap pass (zap_pass.h), the no-category list and the summary.
//
// RunZapper(state) saves the parameter file, locks the databases (each
// exclusively when they are to be zapped, else shared: shell/database_locks.h;
// one in use ends the run with the error report before any is opened), runs
// the zap pass (or, with --census, the census pass in its place, which changes
// no database) and the no-category list as the settings ask, draws the
// summary and returns it; the program then ends.
#pragma once

#include "shell/program_state.h"
#include "shell/run_summary.h"

namespace Zapper {

Shell::RunSummary RunZapper(Shell::ProgramState& state);

}  // namespace Zapper
