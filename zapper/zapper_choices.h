// The settings of tazorin that only the command line gives (shell/command_line.h,
// CommandChoice), for one start: never on the options screen, never saved.
//
//   --census       the run takes a census of the categories (census_pass.h)
//                  in place of the zap pass: CATSTAT.TXT, no database changed.
//
// CensusChoice() is the choice as the profile hands it to the shell;
// IsCensusRun(settings) reads it back from the run's settings.
#pragma once

#include "shell/command_line.h"
#include "shell/run_settings.h"

namespace Zapper {

Shell::CommandChoice CensusChoice();

bool IsCensusRun(const Shell::RunSettings& settings);

}  // namespace Zapper
