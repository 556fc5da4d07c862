// The run driver of velmora. The sorter/ folder holds velmora: its settings,
// option table and profile (velmora_profile.h), this driver, the sorted
// rewrite of each database (rewrite_index.h), the title list and the summary.
//
// RunSorter(state) saves the parameter file, locks the databases (each
// exclusively when they are to be sorted, else shared: shell/database_locks.h;
// one in use ends the run with the error report before any is opened), sorts
// them and writes TITLES.TXT as the settings ask, and shows the summary; the
// program then ends. A preview (state.settings.Preview) sorts without replacing any
// index and writes PREVIEW.TXT (sort_preview.h) with what the sort would
// change; TITLES.TXT then lists the databases as they are. Each database
// is rewritten through the handle its lock holds, once however many entries
// name it (the handles' identity tells).
#pragma once

#include "shell/program_state.h"
#include "shell/run_summary.h"

namespace Sorter {

Shell::RunSummary RunSorter(Shell::ProgramState& state);

}  // namespace Sorter
