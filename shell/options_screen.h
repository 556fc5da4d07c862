// The options screen engine, driven by the program's OptionTable. Returns
// where control goes next (the path screen or the run driver).
#pragma once

#include "shell/flow.h"

namespace Shell {

NextScreen ShowOptionsScreen(ProgramState& state);

}  // namespace Shell
