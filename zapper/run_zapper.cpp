#include "zapper/run_zapper.h"

#include "shell/database_locks.h"
#include "shell/run_driver_start.h"
#include "zapper/census_pass.h"
#include "zapper/no_category_list.h"
#include "zapper/zap_pass.h"
#include "zapper/zapper_choices.h"
#include "zapper/zapper_options.h"
#include "zapper/zapper_run_totals.h"
#include "zapper/zapper_sections.h"
#include "zapper/zapper_summary.h"

namespace Zapper {

Shell::RunSummary RunZapper(Shell::ProgramState& state) {
    // Saves the parameter file, section 3000, plain header; false on abort.
    if (!Shell::BeginRunDriver(state)) return {};

    const ZapperOptions options = ZapperOptionsFrom(state.settings.optionValues);
    const bool census = IsCensusRun(state.settings);
    // Before any database is opened: held exclusively when they are zapped,
    // else shared (a census only reads them); one in use ends the run here.
    Shell::LockDatabasesForRun(state.settings, options.ZapCategories && !census ? Platform::LockKind::Exclusive
                                                                                : Platform::LockKind::Shared);
    ZapperRunTotals run;
    if (census) {
        state.marks.Section = CensusSection;
        run.census.emplace();
        RunCensusPass(state, *run.census);
    } else if (options.ZapCategories) {
        state.marks.Section = ZapSection;
        RunZapPass(state, options, run);
    }
    if (options.ListNoCategory) {
        state.marks.Section = ListSection;
        RunNoCategoryList(state);
    }
    state.marks.Section = DriverSection;
    const Shell::RunSummary summary = ZapperSummary(state.settings, options, run);
    Shell::DrawRunSummary(*state.settings.profile, state.colours, summary);
    return summary;
}

}  // namespace Zapper
