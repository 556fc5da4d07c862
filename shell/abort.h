// Esc anywhere: RequestAbort() sets AbortRequested and unwinds to the
// program's loop, which enters the run driver with the abort mark set.
#pragma once

#include "shell/program_state.h"

namespace Shell {

struct AbortUnwind {};

[[noreturn]] void RequestAbort(ProgramState& state);

}  // namespace Shell
