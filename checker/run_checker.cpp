// Placeholder: the full run driver replaces it.
#include "checker/run_checker.h"

#include "shell/run_driver_start.h"

namespace Checker {

void RunChecker(Shell::ProgramState& state) { Shell::BeginRunDriver(state); }

}  // namespace Checker
