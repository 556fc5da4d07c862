// The profile of tazorin (the program of the zapper/ folder): its names, texts,
// columns and file names, its option table and its run driver, as
// programs/tazorin_main.cpp hands them to the shell.
#pragma once

#include "shell/program_profile.h"

namespace Zapper {

Shell::ProgramProfile TazorinProfile();

}  // namespace Zapper
