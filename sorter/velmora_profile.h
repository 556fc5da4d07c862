// The profile of velmora (the program of the sorter/ folder): its names, texts,
// columns and file names, its option table and its run driver, as
// programs/velmora_main.cpp hands them to the shell.
#pragma once

#include "shell/program_profile.h"

namespace Sorter {

Shell::ProgramProfile VelmoraProfile();

}  // namespace Sorter
