// What a replacement of this program keeps of the index it replaces.
//
// GenerationKeepingOf(settings) gives the program's name, settings.KeepCount
// and the local time now, for the RewriteDatabaseIndex of one database
// (dbfiles/index_rewrite.h), which keeps the replaced index as the newest
// generation (INDEX.ORG the first time). Fails never.
#pragma once

#include "dbfiles/index_generations.h"
#include "shell/run_settings.h"

namespace Shell {

DbFiles::GenerationKeeping GenerationKeepingOf(const RunSettings& settings);

}  // namespace Shell
