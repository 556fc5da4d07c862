// The no-category list: NOCAT.TXT in the output directory names every recipe
// of the path table's databases that has no category at all, or whose first
// category is exactly "None". No database is written.
//
// Calling sequence: RunNoCategoryList(state) once per run, after the zap pass
// when both run, with state.marks.Section at 3300. It clears the screen (plain
// header), creates output path + "NOCAT.TXT" with its head, walks the path
// table as the zap pass does, and for each database D shows "Creating list of
// recipes with no categories from Database File ##:" and the progress panel
// (rows 9-14), reads D + "INDEX.MME" and appends one line per listed recipe
// (zapper/report_lines.h: title, "##,###" number from column 62, D from
// column 69). Recipes flagged for deletion are skipped: not listed, not
// counted, not shown. The file ends with an empty line and "<count> recipes
// have no categories.".
//
// Failures throw Platform::RunTimeError and leave NOCAT.TXT incomplete and
// nothing else. An interrupt closes NOCAT.TXT as it stands and throws
// Platform::Interrupted on to the run driver, which ends the program.
#pragma once

#include <string>

#include "dbfiles/index_record.h"
#include "shell/program_state.h"

namespace Zapper {

inline const std::string NoCategoryReportName = "NOCAT.TXT";

// True when all five category length bytes are 0 or slot 1 holds "None".
bool HasNoCategory(const DbFiles::IndexRecord& record);

void RunNoCategoryList(Shell::ProgramState& state);

}  // namespace Zapper
