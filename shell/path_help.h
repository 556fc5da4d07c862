// The help screen of the path screen (F1): a plain header, the program's
// three opening lines, the example paths, the keys, and the any-key prompt.
// Returns on any key but Esc; Esc calls RequestAbort(), which does not
// return. The caller redraws the path screen afterwards.
#pragma once

#include "shell/program_state.h"

namespace Shell {

void ShowPathHelp(ProgramState& state);

// The section the help screens and the shared screen routines belong to:
// 3400 in pondrel, 3300 in the other two programs.
int HelpSection(const ProgramState& state);

}  // namespace Shell
