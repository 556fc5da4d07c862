#include "checker/checker_summary.h"

#include <string>
#include <string_view>

#include "checker/find_duplicates.h"
#include "shell/title_list_file.h"
#include "platform/screen.h"
#include "shell/number_picture.h"
#include "shell/path_table.h"
#include "shell/preview_notice.h"
#include "shell/screen_kit.h"

namespace Checker {

namespace {

void PrintLine(std::string_view text) {
    Platform::WriteText(text);
    Platform::EndLine();
}

}  // namespace

void DrawCheckerSummary(Shell::ProgramState& state, const CheckerOptions& options, const CheckerRunTotals& run) {
    Shell::DrawPlainHeader(*state.settings.profile, state.colours);
    if (options.KeepSortedList) {
        PrintLine("");
        PrintLine("A sorted list of recipes have been saved in: " +
                  Shell::ReportDisplayName(state.settings.paths.OutputPath, Shell::TitleListName));
    }
    if (options.CheckDuplicates) {
        PrintLine("");
        PrintLine("");
        PrintLine("In your Meal-Master (tm) 8.0x database(s)  ...");
        PrintLine("");
        double percent = run.titlesRead > 0 ? static_cast<double>(run.duplicatesFound) * 100.0 /
                                                  static_cast<double>(run.titlesRead)
                                            : 0.0;
        PrintLine(Shell::GroupDigits(run.duplicatesFound) + " out of " + Shell::GroupDigits(run.titlesRead) +
                  " Titles (i.e.: " + Shell::FormatPicture("##.## %) are potential duplicates.", percent));
        PrintLine("");
        PrintLine("A report has been saved in: " +
                  Shell::ReportDisplayName(state.settings.paths.OutputPath, DuplicatesReportName));
    }
    // pondrel never changes a database, but a preview was asked for: the
    // summary answers it as the other programs' summaries do.
    Shell::PrintPreviewNotice(state.settings);
}

}  // namespace Checker
