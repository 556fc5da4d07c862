#include "checker/run_checker.h"

#include "checker/checker_options.h"
#include "checker/checker_run_totals.h"
#include "checker/checker_sections.h"
#include "checker/checker_summary.h"
#include "checker/comparison_key.h"
#include "checker/find_duplicates.h"
#include "checker/group_checks.h"
#include "checker/title_list.h"
#include "dbfiles/work_file.h"
#include "shell/database_locks.h"
#include "shell/run_driver_start.h"
#include "shell/work_file_screens.h"

namespace Checker {

namespace {

// Gathers every database's titles with their keys and sorts them into
// TMP001.SRT.
void GatherAndSort(Shell::ProgramState& state, const CheckerOptions& options, CheckerRunTotals& run) {
    state.marks.Section = GatherSection;
    DbFiles::GatherRules rules{
        [&options](const DbFiles::IndexRecord& record) { return GathersRecipe(record, options); },
        [&options](std::string_view title) { return MakeComparisonKey(title, options); },
        [&options](std::string_view title, char* out) { return PutComparisonKey(title, options, out); },
    };
    std::int64_t gathered = Shell::BuildWorkFileOnScreen(state, rules);
    run.titlesGathered += gathered;
    state.marks.Section = SortSection;
    Shell::SortWorkFileOnScreen(state, gathered);
}

}  // namespace

Shell::RunSummary RunChecker(Shell::ProgramState& state) {
    // Saves the parameter file, section 3000, plain header; false on abort.
    if (!Shell::BeginRunDriver(state)) return {};

    CheckerOptions options = CheckerOptionsFrom(state.settings.optionValues);
    options.Match = MatchMethodOf(state.settings);
    // pondrel only reads: its databases held shared, before any is opened.
    Shell::LockDatabasesForRun(state.settings, Platform::LockKind::Shared);
    const bool listing = options.KeepSortedList;
    const bool checking = options.CheckDuplicates;
    CheckerRunTotals run;
    // The groups marked not duplicates are read with the run's other inputs,
    // before the gathering; the last report before DUPES.TXT is made anew.
    GroupChecks checks;
    if (checking) {
        state.marks.Section = GatherSection;
        checks = PrepareGroupChecks(state.settings, options, Shell::WorkingDirectoryOfRun(state.settings));
    }
    if (listing || checking) GatherAndSort(state, options, run);
    if (checking) {
        state.marks.Section = DuplicateSection;
        ReadLastReport(checks, state.settings);
        FindDuplicates(state, options, run, checks);
    }
    if (listing) WriteTitleList(state, options, run);
    state.marks.Section = DriverSection;
    const Shell::RunSummary summary = CheckerSummary(state.settings, options, run);
    Shell::DrawRunSummary(*state.settings.profile, state.colours, summary);
    // The sorted file, after its last reader.
    DbFiles::RemoveWorkFiles();
    return summary;
}

}  // namespace Checker
