// What a replacement of this program keeps of the index it replaces.
//
// GenerationKeepingOf(settings) gives the program's name, settings.KeepCount
// and the local time now, for the RewriteDatabaseIndex of one database
// (dbfiles/index_rewrite.h), which keeps the replaced index as the newest
// generation (INDEX.ORG the first time) and drops the oldest beyond the
// count. The DOS path of every generation dropped is added to the list
// DroppedGenerations() gives, which lasts for the program's run: a batch
// run names them on standard output after its summary (batch_run.h).
//
// DroppedGenerationsText(list, keepCount) is those lines: one per file, in
// the form messages give paths (given_path.h):
//   "Dropped kept index db/INDEX.001 (--keep=0)."
// "" for none. Fails never.
#pragma once

#include <string>
#include <vector>

#include "dbfiles/index_generations.h"
#include "shell/run_settings.h"

namespace Shell {

DbFiles::GenerationKeeping GenerationKeepingOf(const RunSettings& settings);

std::vector<std::string>& DroppedGenerations();

std::string DroppedGenerationsText(const std::vector<std::string>& dropped, int keepCount);

}  // namespace Shell
