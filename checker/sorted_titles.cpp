/*
 * Copies the sorted work file into the titles report in a single pass, one entry for each line,
 * while a counter and a percentage run on the screen. The head of the report and the screen box
 * are written before the first line is read. Only one line and one entry are held at a time, so
 * memory does not grow with the number of titles.
 */
#include "checker/sorted_titles.h"

#include <cstdint>

#include "checker/settings_lines.h"
#include "dbfiles/report_entry.h"
#include "dbfiles/work_file.h"
#include "platform/buffered_io.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/interrupted_pass.h"
#include "shell/number_picture.h"
#include "shell/report_file.h"
#include "shell/screen_kit.h"

namespace Checker {

namespace {

constexpr std::int64_t DrawInterval = 64;

void ShowCount(std::int64_t count, std::int64_t gathered) {
    Platform::WriteAt(11, 43, Shell::FormatPicture("#,###,###", static_cast<double>(count)));
    // The test avoids dividing by zero when nothing was gathered; 65 of 200 titles gives 32.50%.
    double percent = gathered > 0 ? static_cast<double>(count) * 100.0 / static_cast<double>(gathered) : 0.0;
    Platform::WriteAt(12, 46, Shell::FormatPicture("###.##%", percent));
}

}  // namespace

void WriteTitleList(Shell::ProgramState& state, const Shell::CheckerOptions& options, const CheckerRun& run) {
    state.Section = TitleListSection;
    std::int64_t count = 0;
    Shell::DrawPlainHeader(state);
    Platform::BufferedReader sorted = Platform::OpenTextFile(DbFiles::SortedFileName);
    Platform::BufferedWriter report = Shell::CreateReportFile(state, state.paths.OutputPath + TitleListName);
    WriteSettingsLines(report, options);
    Platform::WriteLine(report, "");
    Platform::WriteLine(report, "");
    Platform::WriteLine(report, DbFiles::ReportHeading("Title", "Number", "Database"));
    Platform::WriteLine(report, DbFiles::ReportHeading("-----", "------", "--------"));
    Platform::WriteLine(report, "");

    Platform::WriteAt(11, 15, "Saving sorted titles list: ");
    Platform::WriteAt(12, 40, ":");
    Shell::DrawDoubleBox(9, 13, 14, 54);
    std::string line;
    std::string entry;
    while (Platform::ReadLine(sorted, line)) {
        ++count;
        if (count % DrawInterval == 1) ShowCount(count, run.titlesGathered);
        // The entry is appended to, so without this it would still hold the titles before it.
        entry.clear();
        DbFiles::AppendReportEntry(entry, line);
        Platform::WriteLine(report, entry);
        Platform::FlushIfDue();
        // Tested after the write, so the current title is already in the report when the pass
        // ends.
        if (Platform::InterruptRequested()) Shell::EndInterruptedPass(report);
    }
    // Shows the final count, which the loop usually misses: with 100 lines it last drew 65.
    if (count > 0) ShowCount(count, run.titlesGathered);
    Platform::Close(sorted);
    Platform::Finish(report);
}

}  // namespace Checker
