// The run driver of this program: saves the parameter file, runs the passes
// the settings ask for, shows the summary and ends the program.
#pragma once

#include "shell/program_state.h"

namespace Sorter {

void RunSorter(Shell::ProgramState& state);

}  // namespace Sorter
