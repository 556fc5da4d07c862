// The run driver of tazorin. The zapper/ folder holds tazorin: its settings,
// option table and profile (tazorin_profile.h), this driver, the category
// rules, the zap pass (zap_pass.h), the no-category list and the summary.
//
// RunZapper(state) saves the parameter file, runs the zap pass and the
// no-category list as the settings ask, and shows the summary; the program
// then ends.
#pragma once

#include "shell/program_state.h"

namespace Zapper {

void RunZapper(Shell::ProgramState& state);

}  // namespace Zapper
