// Placeholder: the full run driver replaces it.
#include "checker/run_checker.h"

#include "shell/screen_kit.h"

namespace Checker {

void RunChecker(Shell::ProgramState& state) { Shell::DrawPlainHeader(state); }

}  // namespace Checker
