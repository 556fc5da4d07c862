#include "sorter/title_list.h"

#include "dbfiles/index_record.h"
#include "dbfiles/report_entry.h"
#include "dbfiles/work_file.h"
#include "platform/buffered_io.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/interrupted_pass.h"
#include "shell/number_picture.h"
#include "shell/path_table.h"
#include "shell/report_file.h"
#include "shell/screen_kit.h"
#include "sorter/rewrite_index.h"

namespace Sorter {

namespace {

void DrawCounterPanel() {
    Platform::WriteAt(11, 15, "Saving sorted titles list: ");
    Platform::WriteAt(12, 40, ":");
    Shell::DrawDoubleBox(9, 13, 14, 54);
}

void ShowCount(std::int64_t lines, std::int64_t titlesGathered) {
    Platform::WriteAt(11, 43, Shell::FormatPicture("#,###,###", static_cast<double>(lines)));
    double percent = titlesGathered > 0 ? static_cast<double>(lines * 100) / static_cast<double>(titlesGathered) : 0;
    Platform::WriteAt(12, 46, Shell::FormatPicture("###.##%", percent));
}

}  // namespace

std::string TitleListReportLine(std::string_view workLine) { return DbFiles::ReportEntry(workLine); }

void SaveTitleList(Shell::ProgramState& state, std::int64_t& titlesGathered) {
    state.Section = GatherSection;
    DbFiles::GatherRules rules{
        [](const DbFiles::IndexRecord& record) { return !DbFiles::IsFlaggedForDeletion(record); },
        [](std::string_view title) { return Shell::UpperCase(title); },
    };
    std::int64_t gathered = DbFiles::BuildWorkFile(state, rules);
    titlesGathered += gathered;
    state.Section = RewriteSection;
    DbFiles::SortWorkFile(state, gathered);

    state.Section = TitleListSection;
    std::int64_t lines = 0;
    Shell::DrawPlainHeader(state);
    Platform::BufferedReader sorted = Platform::OpenTextFile(DbFiles::SortedFileName);
    Platform::BufferedWriter report = Shell::CreateReportFile(state, state.paths.OutputPath + TitleListName);
    Platform::WriteLine(report, DbFiles::ReportHeading("Title", "Number", "Database"));
    Platform::WriteLine(report, DbFiles::ReportHeading("-----", "------", "--------"));
    Platform::WriteLine(report, "");
    DrawCounterPanel();
    std::string workLine;
    while (Platform::ReadLine(sorted, workLine)) {
        ++lines;
        ShowCount(lines, titlesGathered);
        Platform::WriteLine(report, TitleListReportLine(workLine));
        Platform::FlushIfDue();
        if (Platform::InterruptRequested()) Shell::EndInterruptedPass(report);
    }
    Platform::Close(sorted);
    Platform::Finish(report);
}

}  // namespace Sorter
