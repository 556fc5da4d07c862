// Placeholder until the options screen exists.
#include "shell/options_screen.h"

namespace Shell {

NextScreen ShowOptionsScreen(ProgramState&) { return NextScreen::RunDriver; }

}  // namespace Shell
