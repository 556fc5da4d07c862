#include "zapper/no_category_list.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "dbfiles/index_file.h"
#include "shell/database_locks.h"
#include "platform/buffered_io.h"
#include "platform/frame_clock.h"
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

constexpr int CountRow = 11;

void ShowDatabase(const Shell::ProgramState& state, int row, const std::string& database) {
    ClearRow(state, 6);
    ClearRow(state, 7);
    Shell::WriteNormal(state, 6, 1,
                       Shell::FormatPicture("Creating list of recipes with no categories from Database File ##:", row));
    Shell::WriteNormal(state, 7, 1, "     " + database + "INDEX.MME...               ");
    Shell::ReportBatchStep(state, "listing recipes with no categories in " + database + "INDEX.MME");
}

}  // namespace

bool HasNoCategory(const DbFiles::IndexRecord& record) {
    bool allEmpty = true;
    for (int slot = 1; slot <= DbFiles::CategorySlots; ++slot)
        if (record.bytes[61 + 12 * (slot - 1)] != 0) allEmpty = false;
    return allEmpty || DbFiles::CategoryOf(record, 1) == "None";
}

void RunNoCategoryList(Shell::ProgramState& state) {
    Shell::DrawPlainHeader(state);
    Platform::BufferedWriter report =
        Shell::CreateReportFile(state, Platform::DosJoin(state.paths.OutputPath, NoCategoryReportName));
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
    Platform::FrameClock frames = Platform::StartFrames();
    auto listDatabase = [&](int, int row, const std::string& database) {
        Platform::StopIfInterrupted();
        ShowDatabase(state, row, database);
        Platform::Directory unlocked;
        DbFiles::IndexReader index = DbFiles::OpenIndexForReading(Shell::DatabaseDirectory(state, database, unlocked));
        DrawProgressPanel(state, CountRow);
        const std::int64_t count = index.recordCount;
        Platform::DueNow(frames);
        std::int64_t shownRecord = 0;  // the last recipe counted, to be drawn
        auto show = [&](std::int64_t r) {
            ShowProgress(state, CountRow, processed, static_cast<double>(r - 1) / static_cast<double>(count) * 100.0);
        };
        for (std::int64_t r = 2; r <= count; ++r) {
            Platform::StopIfInterrupted();
            const DbFiles::IndexRecord record = DbFiles::ReadRecord(index, r);
            if (DbFiles::IsFlaggedForDeletion(record)) continue;
            if (HasNoCategory(record)) {
                line.clear();
                const std::size_t titleLength = std::min<std::size_t>(record.bytes[0], DbFiles::TitleWidth);
                AppendRecipeLine(line,
                                 std::string_view(reinterpret_cast<const char*>(record.bytes.data() + 1), titleLength),
                                 r - 1, database);
                Platform::WriteLine(report, line);
                ++listed;
            }
            ++processed;
            shownRecord = r;
            if (Platform::FrameDue(frames)) {
                show(r);
                shownRecord = 0;
            }
            Platform::FlushIfDue();
        }
        if (shownRecord != 0) show(shownRecord);
        DbFiles::CloseIndex(index);
        Platform::FlushWriter(report);
    };
    Shell::KeepReportOnInterrupt(report, [&] { Shell::WalkPathTable(state.paths, listDatabase); });

    Platform::WriteLine(report, "");
    Platform::WriteLine(report, Shell::GroupDigits(listed) + " recipes have no categories.");
    Platform::Finish(report);
}

}  // namespace Zapper
