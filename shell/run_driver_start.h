// The shared beginning of every run driver.
//
// BeginRunDriver(state) saves the parameter file (a failure to save is
// absorbed: section 1111, LastError set, the run goes on; a batch run saves
// nothing; a parameter file that is a symbolic link is not saved, and its
// error 75 is thrown on, in section 1111, to the error report), sets section
// 3000,
// clears the screen and draws the plain header. Returns false when the run
// was aborted (AbortRequested): the driver then returns at once, leaving
// that screen as it is; true when the driver goes on to its passes.
#pragma once

#include "shell/program_state.h"

namespace Shell {

bool BeginRunDriver(ProgramState& state);

}  // namespace Shell
