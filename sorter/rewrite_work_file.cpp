/*
 * Gathers one database's titles, filtered, into the work file that is sorted next, while the build
 * screen shows the counters. The form that takes a plain function wraps it and hands on to the
 * other, which starts the work file, adds the lines and finishes it. RewriteFilterOf makes the
 * filter that the sorter's own rewrite passes in.
 */
#include "sorter/rewrite_work_file.h"

#include "dbfiles/work_file.h"
#include "platform/progress.h"
#include "shell/database_locks.h"
#include "shell/screen_kit.h"
#include "shell/work_file_screens.h"
#include "sorter/rewrite_index.h"
#include "sorter/title_filter.h"

namespace Sorter {

std::int64_t BuildRewriteWorkFileOnScreen(Shell::ProgramState& state, int row, const Platform::Directory& database,
                                          const std::function<std::string(std::string_view title)>& filter,
                                          Platform::FileIdentity* indexRead) {
    // Naming RewriteFilter picks the other overload; passing filter as it is would call this one
    // again without end.
    return BuildRewriteWorkFileOnScreen(state, row, database, DbFiles::RewriteFilter{filter}, indexRead);
}

std::int64_t BuildRewriteWorkFileOnScreen(Shell::ProgramState& state, int row, const Platform::Directory& database,
                                          const DbFiles::RewriteFilter& filter,
                                          Platform::FileIdentity* indexRead) {
    state.marks.Section = RewriteSection;
    Shell::DrawPlainHeader(*state.settings.profile, state.colours);
    DbFiles::WorkFileBuild build = DbFiles::StartWorkFile(Shell::WorkingDirectoryOfRun(state.settings));
    Shell::DrawBuildHeader(state.settings, state.colours, row, database.dosPath);
    Platform::Progress counters = Shell::BuildCounters(state);
    DbFiles::AddRewriteLines(build, database, filter, Shell::BuildOnScreen(state.colours, counters, [&state] {
        Shell::WriteNormal(state.colours, 11, 15, "Titles gathered to process: ");
        Shell::WriteNormal(state.colours, 12, 41, ":");
    }));
    std::int64_t gathered = DbFiles::FinishWorkFile(build);
    // Set only after the work file is finished, so a build that throws leaves the caller's
    // identity as it was.
    if (indexRead) *indexRead = build.indexRead;
    return gathered;
}

DbFiles::RewriteFilter RewriteFilterOf(const SorterOptions& options) {
    // FilterTitle is given out without its size, so the room must be known here to hold the
    // longest filtered title.
    static_assert(DbFiles::FilteredTitleRoom >= FilteredTitleLimit &&
                  DbFiles::FilteredTitleRoom > static_cast<std::size_t>(DbFiles::TitleWidth));
    // Each function holds its own copy of options, so the filter outlasts the caller's.
    return {[options](std::string_view title) { return FilterTitle(title, options); },
            [options](std::string_view title, char* out) { return FilterTitle(title, options, out); }};
}

}  // namespace Sorter
