// The shell-level texts and columns of each program (title screen, title bar,
// path screen). The option table and the run driver are added by programs/.
#pragma once

#include "shell/program_profile.h"

namespace Shell {

ProgramProfile VelmoraProfile();
ProgramProfile TazorinProfile();
ProgramProfile PondrelProfile();

}  // namespace Shell
