// Esc anywhere: RequestAbort() sets AbortRequested and unwinds to the
// program's loop, which enters the run driver with the abort mark set.
#pragma once

#include "shell/run_marks.h"

namespace Shell {

struct AbortUnwind {};

[[noreturn]] void RequestAbort(RunMarks& marks);

}  // namespace Shell
