// Start-up and the flow between the screens.
//
// StartProgram() runs the start-up sequence of a program (colours, title
// screen, tables, parameter file), the prompt, then the path screen and the
// options screen until one of them passes control to the run driver. Esc
// (RequestAbort) enters the run driver with the abort mark set. A run-time
// error goes to HandleRunTimeError with the section kept in the state: it is
// reported (exit status 1) or, for a parameter file that ends early, the
// program starts over. Returns the exit status.
#pragma once

#include "shell/program_profile.h"

namespace Shell {

enum class NextScreen { PathScreen, OptionsScreen, RunDriver };

int StartProgram(const ProgramProfile& profile);

}  // namespace Shell
