// The work file of velmora's rewrite, built under its progress screen.
//
// BuildRewriteWorkFileOnScreen(state, row, database, filter) sets
// state.marks.Section to 3200, draws the plain header, truncates TMP001.TXT and
// writes one rewrite line (dbfiles/work_file.h) for every record 2..n of
// the database's INDEX.MME, with the title passed through filter. database
// is the directory's handle (the one its lock holds), TMP001.TXT is made in
// the working directory's (Shell::WorkingDirectoryOfRun). The progress
// screen names the database by its DOS path and by row, its row within its
// page of the path table, and shows the counters as the all-databases build
// does (shell/work_file_screens.h). Returns the build's count; indexRead, when
// given, receives the identity of the INDEX.MME the lines came from, which
// the rewrite that follows must find unchanged.
//
// The second form takes a filter that may also run on several threads at
// once (DbFiles::RewriteFilter): the lines are then made in parts, the same
// bytes and the same screen. RewriteFilterOf(options) is the title filter of
// the options (title_filter.h) in that form; its calls share no state.
//
// Failures are those of DbFiles::AddRewriteLines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dbfiles/work_file.h"
#include "platform/directory.h"
#include "platform/file_identity.h"
#include "shell/program_state.h"
#include "sorter/sorter_options.h"

namespace Sorter {

std::int64_t BuildRewriteWorkFileOnScreen(Shell::ProgramState& state, int row, const Platform::Directory& database,
                                          const std::function<std::string(std::string_view title)>& filter,
                                          Platform::FileIdentity* indexRead = nullptr);
std::int64_t BuildRewriteWorkFileOnScreen(Shell::ProgramState& state, int row, const Platform::Directory& database,
                                          const DbFiles::RewriteFilter& filter,
                                          Platform::FileIdentity* indexRead = nullptr);

DbFiles::RewriteFilter RewriteFilterOf(const SorterOptions& options);

}  // namespace Sorter
