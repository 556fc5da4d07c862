// The database path screen: draws itself from the state and runs its key
// loop until the user moves on. Returns where control goes next.
#pragma once

#include "shell/flow.h"

namespace Shell {

NextScreen ShowPathScreen(ProgramState& state);

}  // namespace Shell
