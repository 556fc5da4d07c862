/*
 * Copies the sorted work file into the titles report line by line, turning each work line into a
 * report entry and counting it for the panel. The head is written first and the panel drawn before
 * the loop, since the counter callback fills in numbers and no labels. The loop runs under the
 * interrupt guard of the report, and the progress step is ended before the files are closed.
 */
#include "shell/title_list_file.h"

#include "dbfiles/report_entry.h"
#include "dbfiles/work_file.h"
#include "platform/buffered_io.h"
#include "platform/progress.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "shell/batch_progress.h"
#include "shell/database_locks.h"
#include "shell/interrupted_pass.h"
#include "shell/number_picture.h"
#include "shell/report_file.h"
#include "shell/screen_kit.h"

namespace Shell {

namespace {

// The counter is drawn when a frame is due (the first line at once) and
// after the last one, so the final screen is the same as with a draw per
// line.
void DrawCounterPanel() {
    Platform::WriteAt(11, 15, "Saving sorted titles list: ");
    Platform::WriteAt(12, 40, ":");
    DrawDoubleBox(9, 13, 14, 54);
}

// The lines written (done) of the titles gathered (total).
void ShowCount(const Platform::ProgressCounts& counts) {
    Platform::WriteAt(11, 43, FormatPicture("#,###,###", static_cast<double>(counts.done)));
    // The total can be 0, and the test keeps that from being a division by zero; the panel then
    // shows 0 percent. With 50 lines done of 200 it is 50 * 100 / 200 = 25.
    double percent =
        counts.total > 0 ? static_cast<double>(counts.done) * 100.0 / static_cast<double>(counts.total) : 0.0;
    Platform::WriteAt(12, 46, FormatPicture("###.##%", percent));
}

}  // namespace

void WriteTitleListFile(Shell::ProgramState& state, const std::vector<std::string>& headLines,
                        std::int64_t titlesGathered) {
    DrawPlainHeader(*state.settings.profile, state.colours);
    // Opened before the report is created: when the work file is missing, the error comes before
    // an old titles list is replaced.
    Platform::BufferedReader sorted =
        Platform::OpenTextFileIn(WorkingDirectoryOfRun(state.settings), DbFiles::SortedFileName);
    Platform::BufferedWriter report = CreateReportFile(state.settings, TitleListName);
    for (const std::string& line : headLines) Platform::WriteLine(report, line);
    Platform::WriteLine(report, DbFiles::ReportHeading("Title", "Number", "Database"));
    Platform::WriteLine(report, DbFiles::ReportHeading("-----", "------", "--------"));
    Platform::WriteLine(report, "");

    DrawCounterPanel();
    ReportBatchStep(state.settings, "saving the sorted titles list in " +
                                        ReportDisplayName(state.settings.paths.OutputPath, TitleListName));
    std::int64_t lines = 0;
    std::string workLine;
    std::string entry;
    Platform::Progress progress = PassProgress(state.settings, ShowCount);
    Platform::StartProgressStep(progress, titlesGathered);
    KeepReportOnInterrupt(report, [&] {
        while (Platform::ReadLine(sorted, workLine)) {
            ++lines;
            Platform::CountProgress(progress, lines);
            // The entry is appended to, so it has to be emptied for each line; keeping the one
            // string outside the loop lets its storage be used again.
            entry.clear();
            DbFiles::AppendReportEntry(entry, workLine);
            Platform::WriteLine(report, entry);
            // Asked after the entry is written, so an interrupt noticed here leaves the report
            // ending with a whole entry.
            Platform::StopIfInterrupted();
        }
    });
    Platform::EndProgressStep(progress);
    Platform::Close(sorted);
    Platform::Finish(report);
}

}  // namespace Shell
