// The help screen of the path screen (F1), in the profile's helpSection: a
// plain header, the program's three opening lines, the example paths, the
// keys, and the any-key prompt. Returns on any key but Esc; Esc calls
// RequestAbort(), which does not return. The caller redraws the path screen
// afterwards.
#pragma once

#include "shell/program_state.h"

namespace Shell {

void ShowPathHelp(ProgramState& state);

}  // namespace Shell
