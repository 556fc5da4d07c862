/*
 * Walks the path table, counts the recipes of the databases it names into one CategoryCensus, and
 * writes the report from that once the walk is over. The report file is created first, so a
 * failure there comes before any index is opened. For a database, BeginCensusDatabase has to come
 * before its recipes, because CountCensusRecipe is not told which database a record belongs to.
 */
#include "zapper/census_pass.h"

#include <algorithm>
#include <vector>

#include "dbfiles/index_file.h"
#include "platform/buffered_io.h"
#include "platform/directory.h"
#include "platform/progress.h"
#include "platform/signals.h"
#include "shell/batch_progress.h"
#include "shell/database_locks.h"
#include "shell/interrupted_pass.h"
#include "shell/number_picture.h"
#include "shell/report_file.h"
#include "shell/screen_kit.h"
#include "zapper/category_census.h"
#include "zapper/category_table.h"
#include "zapper/progress_panel.h"

namespace Zapper {

namespace {

// PanelProgress and DrawProgressPanel both take this row, so the counts land inside the panel
// drawn.
constexpr int CountRow = 11;

void ShowDatabase(const Shell::RunSettings& settings, const Shell::ColourScheme& colours, int row,
                  const std::string& database) {
    ClearRow(colours, 6);
    ClearRow(colours, 7);
    Shell::WriteNormal(colours, 6, 1, Shell::FormatPicture("Taking a census of categories in Database File ##:", row));
    Shell::WriteNormal(colours, 7, 1, "     " + database + "INDEX.MME...               ");
    Shell::ReportBatchStep(settings, "taking a census of categories in " + database + "INDEX.MME");
}

}  // namespace

void RunCensusPass(Shell::ProgramState& state, CensusCounts& counts) {
    Shell::DrawPlainHeader(*state.settings.profile, state.colours);
    Platform::BufferedWriter report = Shell::CreateReportFile(state.settings, CensusReportName);
    CategoryCensus census;
    std::int64_t processed = 0;
    Platform::Progress progress = PanelProgress(state, CountRow);
    std::vector<Platform::Directory> counted;
    auto countDatabase = [&](int, int row, const std::string& database) {
        Platform::StopIfInterrupted();
        ShowDatabase(state.settings, state.colours, row, database);
        Platform::Directory unlocked;
        const Platform::Directory& directory = Shell::DatabaseDirectory(state.settings, database, unlocked);
        // Handles are compared, not path text, so two spellings of one directory still match. The
        // skip comes before BeginCensusDatabase: a repeat adds neither recipes nor a line to the
        // report.
        if (std::any_of(counted.begin(), counted.end(),
                        [&](const Platform::Directory& done) { return Platform::SameDirectory(done, directory); }))
            return;
        if (!HasCategoryTable(directory)) {
            BeginCensusDatabase(census, database, nullptr, "no " + CategoryFileName);
        } else {
            // A table over the limit comes back empty. Passed on as a table, it would make the
            // names in use look missing from it, so null and a reason go instead.
            const CategoryTableRead table = ReadCategoryTable(directory);
            if (table.tooLarge)
                BeginCensusDatabase(census, database, nullptr, "over 10,000 names");
            else
                BeginCensusDatabase(census, database, &table.table);
        }
        DbFiles::IndexReader index = DbFiles::OpenIndexForReading(directory);
        DrawProgressPanel(state.colours, state.settings.paths, CountRow);
        const std::int64_t count = index.recordCount;
        Platform::StartProgressStep(progress, count);
        // Record 1 is no recipe: an index of 120 records gives 119.
        for (std::int64_t r = 2; r <= count; ++r) {
            Platform::StopIfInterrupted();
            CountCensusRecipe(census, DbFiles::ReadRecord(index, r));
            ++processed;
            Platform::CountProgress(progress, r, processed);
        }
        Platform::EndProgressStep(progress);
        DbFiles::CloseIndex(index);
        // directory may refer to the local unlocked, which ends with this call, so the list keeps
        // a handle of its own.
        counted.push_back(Platform::DuplicateDirectory(directory));
    };
    Shell::KeepReportOnInterrupt(report, [&] { Shell::WalkPathTable(state.settings.paths, countDatabase); });
    // Not reached after an interrupt: counts then stays as the caller passed it.
    counts = WriteCensusReport(report, census);
    Platform::Finish(report);
}

}  // namespace Zapper
