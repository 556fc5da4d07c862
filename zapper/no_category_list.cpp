/*
 * Lists the recipes that have no category, across the databases of the path table, and ends with
 * their total. RunNoCategoryList writes the heading, then reads each index record by record,
 * passes over flagged recipes and lets HasNoCategory decide on the others. The report is flushed
 * after the heading and after each database, so its lines go out as the walk proceeds. The line
 * buffer and both counters are shared by the whole walk.
 */
#include "zapper/no_category_list.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "dbfiles/index_file.h"
#include "shell/database_locks.h"
#include "platform/buffered_io.h"
#include "platform/progress.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "shell/batch_progress.h"
#include "shell/number_picture.h"
#include "shell/report_file.h"
#include "shell/screen_kit.h"
#include "shell/interrupted_pass.h"
#include "zapper/progress_panel.h"
#include "zapper/report_lines.h"

namespace Zapper {

namespace {

// Given both to PanelProgress and to DrawProgressPanel, which must agree on the row.
constexpr int CountRow = 11;

void ShowDatabase(const Shell::RunSettings& settings, const Shell::ColourScheme& colours, int row,
                  const std::string& database) {
    ClearRow(colours, 6);
    ClearRow(colours, 7);
    Shell::WriteNormal(colours, 6, 1,
                       Shell::FormatPicture("Creating list of recipes with no categories from Database File ##:", row));
    Shell::WriteNormal(colours, 7, 1, "     " + database + "INDEX.MME...               ");
    Shell::ReportBatchStep(settings, "listing recipes with no categories in " + database + "INDEX.MME");
}

}  // namespace

// Looks at the length bytes alone, at 61, 73, 85, 97 and 109; a slot of length 0 is empty whatever
// its other bytes hold. "None" counts only in slot 1 and in this exact case, and there it decides
// even when later slots are filled.
bool HasNoCategory(const DbFiles::IndexRecord& record) {
    bool allEmpty = true;
    for (int slot = 1; slot <= DbFiles::CategorySlots; ++slot)
        if (record.bytes[61 + 12 * (slot - 1)] != 0) allEmpty = false;
    return allEmpty || DbFiles::CategoryOf(record, 1) == "None";
}

void RunNoCategoryList(Shell::ProgramState& state) {
    Shell::DrawPlainHeader(*state.settings.profile, state.colours);
    Platform::BufferedWriter report = Shell::CreateReportFile(state.settings, NoCategoryReportName);
    Platform::WriteLine(report, "      The following recipes contain no category:");
    Platform::WriteLine(report, "");
    Platform::WriteLine(report, "");
    Platform::WriteLine(report, ColumnHeadLine());
    Platform::WriteLine(report, ColumnRuleLine());
    Platform::WriteLine(report, "");
    Platform::FlushWriter(report);

    std::int64_t processed = 0;
    std::int64_t listed = 0;
    std::string line;
    // The panel shows the counts when a frame is due (a database's first
    // recipe at once) and after its last recipe.
    Platform::Progress progress = PanelProgress(state, CountRow);
    auto listDatabase = [&](int, int row, const std::string& database) {
        Platform::StopIfInterrupted();
        ShowDatabase(state.settings, state.colours, row, database);
        // Declared before index, so it outlives the reader opened through it.
        Platform::Directory unlocked;
        DbFiles::IndexReader index = DbFiles::OpenIndexForReading(Shell::DatabaseDirectory(state.settings, database, unlocked));
        DrawProgressPanel(state.colours, state.settings.paths, CountRow);
        const std::int64_t count = index.recordCount;
        Platform::StartProgressStep(progress, count);
        for (std::int64_t r = 2; r <= count; ++r) {
            Platform::StopIfInterrupted();
            const DbFiles::IndexRecord record = DbFiles::ReadRecord(index, r);
            // Skips the counting below as well: a flagged recipe is not in the processed figure
            // and does not move the panel.
            if (DbFiles::IsFlaggedForDeletion(record)) continue;
            if (HasNoCategory(record)) {
                line.clear();
                // The length byte can exceed the title field; the cap keeps the view from running
                // into the bytes behind it.
                const std::size_t titleLength = std::min<std::size_t>(record.bytes[0], DbFiles::TitleWidth);
                // Recipes are numbered from record 2 on, so record 120 is listed as recipe 119.
                AppendRecipeLine(line,
                                 std::string_view(reinterpret_cast<const char*>(record.bytes.data() + 1), titleLength),
                                 r - 1, database);
                Platform::WriteLine(report, line);
                ++listed;
            }
            ++processed;
            Platform::CountProgress(progress, r - 1, processed);
        }
        Platform::EndProgressStep(progress);
        DbFiles::CloseIndex(index);
        Platform::FlushWriter(report);
    };
    // An interrupt leaves the function from here, so the report then ends without the total line.
    Shell::KeepReportOnInterrupt(report, [&] { Shell::WalkPathTable(state.settings.paths, listDatabase); });

    Platform::WriteLine(report, "");
    Platform::WriteLine(report, Shell::GroupDigits(listed) + " recipes have no categories.");
    Platform::Finish(report);
}

}  // namespace Zapper
