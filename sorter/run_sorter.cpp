#include "sorter/run_sorter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbfiles/work_file.h"
#include "platform/host_files.h"
#include "platform/directory.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "shell/database_locks.h"
#include "shell/interrupted_pass.h"
#include "shell/path_table.h"
#include "shell/run_driver_start.h"
#include "shell/screen_kit.h"
#include "sorter/rewrite_index.h"
#include "sorter/sort_preview.h"
#include "sorter/sorter_options.h"
#include "sorter/sorter_sections.h"
#include "sorter/sorter_summary.h"
#include "sorter/title_list.h"

namespace Sorter {

namespace {

// Sorts every database of the path table once. A directory that an earlier
// entry already named is passed over: sorting it again would replace the
// backup of its original index with the index this run has just written.
// A preview also writes PREVIEW.TXT, kept with what it holds when a signal
// stops the run; it and a batch run count what the sort changed, for the
// summary.
SortCounts SortDatabases(Shell::ProgramState& state) {
    // The directories sorted, by their handles (the lock's or, without a
    // lock set, one opened here and kept).
    std::vector<Platform::Directory> sorted;
    std::optional<SortPreview> preview;
    if (state.settings.Preview)
        preview = StartSortPreview(state.settings);
    else if (state.settings.Batch)
        preview = StartSortCount();
    auto sortAll = [&] {
        Shell::WalkPathTable(state.settings.paths, [&](int, int row, const std::string& path) {
            Platform::Directory unlocked;
            const Platform::Directory& database = Shell::DatabaseDirectory(state.settings, path, unlocked);
            for (const Platform::Directory& done : sorted)
                if (Platform::SameDirectory(done, database)) return;
            sorted.push_back(Platform::DuplicateDirectory(database));
            RewriteIndex(state, row, database, preview ? &*preview : nullptr);
            // A signal held back during the replacement ends the run here, with
            // this database complete.
            Platform::StopIfInterrupted();
        });
    };
    if (!preview) {
        sortAll();
        return {};
    }
    if (preview->writes)
        Shell::KeepReportOnInterrupt(preview->report, sortAll);
    else
        sortAll();
    FinishSortPreview(*preview);
    // The screens show no counts: their summary stays as it was.
    return {state.settings.Batch, preview->runTitlesChanged, preview->runRenumbered};
}

}  // namespace

Shell::RunSummary RunSorter(Shell::ProgramState& state) {
    if (!Shell::BeginRunDriver(state)) return {};
    const SorterOptions options = SorterOptionsFrom(state.settings.optionValues);
    // Before any database is opened: the databases to be sorted held
    // exclusively, the others shared; one in use ends the run here.
    Shell::LockDatabasesForRun(state.settings,
                               options.SortDatabases ? Platform::LockKind::Exclusive : Platform::LockKind::Shared);
    SortCounts counts;
    if (options.SortDatabases) counts = SortDatabases(state);
    std::int64_t titlesGathered = 0;
    if (options.KeepSortedList) WriteTitleList(state, titlesGathered);
    state.marks.Section = DriverSection;
    const Shell::RunSummary summary = SorterSummary(state.settings, options, counts);
    Shell::DrawRunSummary(*state.settings.profile, state.colours, summary);
    // The sorted file, when the passes made one, after its last reader.
    DbFiles::RemoveWorkFiles();
    return summary;
}

}  // namespace Sorter
