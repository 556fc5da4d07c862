// The settings of tazorin that only the command line gives (shell/command_line.h,
// CommandChoice), for one start: never on the options screen, never saved.
//
//   --census       the run takes a census of the categories (census_pass.h)
//                  in place of the zap pass: CATSTAT.TXT, no database changed.
//   --rename=FILE  the rename table of FILE (rename_table.h) is applied in the
//                  zap pass before the category rules. The file is read and
//                  checked when the command line is read: a table that cannot
//                  be read is a usage error naming its line.
//
// CensusChoice() and RenameChoice() are the choices as the profile hands them
// to the shell; IsCensusRun(settings) and RenameFileOf(settings) ("" when none
// was given) read them back from the run's settings.
#pragma once

#include "shell/command_line.h"
#include "shell/run_settings.h"

namespace Zapper {

Shell::CommandChoice CensusChoice();

bool IsCensusRun(const Shell::RunSettings& settings);

Shell::CommandChoice RenameChoice();

std::string RenameFileOf(const Shell::RunSettings& settings);

}  // namespace Zapper
