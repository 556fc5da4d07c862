// The sorted index rewrite of one database.
//
// RewriteIndex(state, row, databasePath) gathers the database's titles,
// filtered by FilterTitle with the program's settings, into TMP001.TXT, sorts
// them into TMP001.SRT and writes INDEX.NEW: the header record unchanged,
// then the recipe at sorted position k as record k + 1, its title field and
// length byte replaced by the filtered title and every other byte as it was.
// Then INDEX.NEW replaces INDEX.MME, which becomes INDEX.BAK. TMP001.SRT is
// left for the run driver to delete. row is the entry's row within its page
// of the path table (the progress screens show it).
//
// Sections: state.Section is 3200 throughout (the build, the sort and the
// rewrite). Failures throw Platform::RunTimeError:
//   - a missing TMP001.SRT or an index that cannot be opened: their file
//     errors; INDEX.MME is untouched, INDEX.NEW discarded;
//   - a sorted work file that does not name every old record 2..n exactly
//     once: error 51 "Internal error", nothing replaced;
//   - failures of the replacement itself as DbFiles::ReplaceIndex reports them.
// An INDEX.MME shorter than one record (no header) is not replaced.
// An interrupt (SIGINT, SIGTERM, SIGHUP) during the rewrite or the flush of
// INDEX.NEW discards INDEX.NEW, leaves INDEX.MME alone and ends the program
// through Platform::EndOnSignal().
//
// The old records are read a batch of sorted lines at a time, each batch in
// record order (sorted_batch.h); memory stays near 30 MB whatever the size of
// the database. The progress fields are drawn every few records and after
// the last one.
#pragma once

#include <cstdint>
#include <string>

#include "shell/program_state.h"
#include "sorter/sorter_sections.h"

namespace Sorter {

void RewriteIndex(Shell::ProgramState& state, int row, const std::string& databasePath);

// The rewrite step alone, after the build and the sort: TMP001.SRT in rewrite
// layout into a finished INDEX.NEW of databasePath, with the progress screen.
// gathered is the build's count of titles (the percentage's base). On any
// failure INDEX.NEW is discarded before the error goes on. Returns false, with
// INDEX.NEW discarded, when INDEX.MME is shorter than one record: such a file
// is left as it is (RewriteIndex then replaces nothing).
bool WriteSortedIndex(Shell::ProgramState& state, const std::string& databasePath, std::int64_t gathered);

}  // namespace Sorter
