// The profile of pondrel (the program of the checker/ folder): its names, texts,
// columns and file names, its option table and its run driver, as
// programs/pondrel_main.cpp hands them to the shell.
#pragma once

#include "shell/program_profile.h"

namespace Checker {

Shell::ProgramProfile PondrelProfile();

}  // namespace Checker
