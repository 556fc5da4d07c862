// The category zap pass: every database of the path table rewritten with its
// categories corrected by the category rules, the previous index kept as
// INDEX.BAK, and every changed recipe reported in CAT.TXT.
//
// Calling sequence: RunZapPass(state, options, run) once per run, with
// state.marks.Section at 3100. The pass
//   1. clears the screen (plain header) and creates output path + "CAT.TXT"
//      with its head: the four rule settings and the column heads;
//   2. walks the path table; for each database D: shows "Zapping categories
//      in Database File ##:" (row within its page), opens D + "INDEX.MME",
//      loads D + "CATFILE.MME", writes D + "INDEX.NEW" (header copied, every
//      recipe written with its new categories whether changed or not) and
//      replaces the index, keeping the old one as INDEX.BAK and as the
//      newest generation, all through DbFiles::RewriteDatabaseIndex; a new
//      index that is the old one byte for byte replaces nothing (INDEX.MME
//      and INDEX.BAK stay as they are);
//   3. reports each changed recipe in four lines (title, number, database;
//      old list; new list; empty) and closes with the count of changes.
// Each database's index, its INDEX.NEW and its replacement go through the
// directory's handle its lock holds (shell/database_locks.h, DatabaseDirectory);
// "named before" is the same handle identity.
// run.changed grows by the recipes changed and run.total by those read.
// The entries of a database reach the report only once its index has been
// replaced; until then they wait in a buffer of about 1 MB and, beyond it,
// on an unnamed scratch file beside the report (Platform::
// OpenScratchFileBeside), so memory stays the same whatever the database's
// size. The recipes go in blocks of 8,192 records (three blocks held, about
// 16 MB): while one block is written to INDEX.NEW and its entries to the
// pending ones, the next goes through the rules in parts on up to four
// threads (platform/parallel_parts.h) and the one after it is read. The new
// index and the report are what one recipe at a time gives; the index, the
// screen and the signals are handled on the calling thread only. The progress
// panel is drawn at each database's first recipe, whenever a frame is due
// (platform/progress.h) and after its last one; each recipe is counted as
// its block is written.
// With --rename=FILE (zapper_choices.h) each recipe's categories go through
// the rename table (rename_table.h) before the rules, in the same rewrite;
// the report's old list is the categories as read. A table that no longer
// reads stops the pass before the report is made (error 5, the file's name).
// In a preview (state.settings.Preview) every step is taken but the
// replacement: each new index is written whole and dropped, every database
// stays as it was,
// and CAT.TXT lists what a run would change.
//
// Passed over, left exactly as they are, noted on the screen and in
// run.passedOver: a database without CATFILE.MME (a missing table is not an
// empty one; none is created), one whose CATFILE.MME holds over 10,000 names
// (CategoryTableTooLargeReason), one whose INDEX.MME holds no whole record, and
// a directory that an earlier entry already named (zapping it twice would
// replace the backup of its original index).
//
// Failures throw Platform::RunTimeError. A report that cannot be created
// stops the pass before any database is touched. A failure inside a database
// removes its INDEX.NEW and leaves its INDEX.MME as it was; databases done
// before it stay replaced and backed up, and the report holds the entries of
// those databases. An INDEX.MME that changed during its rewrite is kept with
// that change (error 75, cause ChangedDuringRun). An interrupt (SIGINT, SIGTERM, SIGHUP) leaves the
// databases the same way, closes the report with what it holds and throws
// Platform::Interrupted on to the run driver, which ends the program.
#pragma once

#include "shell/program_state.h"
#include "zapper/zapper_options.h"
#include "zapper/zapper_run_totals.h"

namespace Zapper {

inline const std::string ZapReportName = "CAT.TXT";

void RunZapPass(Shell::ProgramState& state, const ZapperOptions& options, ZapperRunTotals& run);

}  // namespace Zapper
