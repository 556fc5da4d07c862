// Placeholder until the path screen exists: go straight to the run driver.
#include "shell/path_screen.h"

namespace Shell {

NextScreen ShowPathScreen(ProgramState&) { return NextScreen::RunDriver; }

}  // namespace Shell
