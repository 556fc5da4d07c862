#include "sorter/sorter_summary.h"

#include <string_view>

#include "shell/title_list_file.h"
#include "platform/screen.h"
#include "shell/path_table.h"
#include "shell/preview_notice.h"
#include "shell/screen_kit.h"
#include "sorter/sort_preview.h"

namespace Sorter {

namespace {

void PrintLine(std::string_view text) {
    Platform::WriteText(text);
    Platform::EndLine();
}

}  // namespace

void DrawSorterSummary(Shell::ProgramState& state, const SorterOptions& options) {
    Shell::DrawPlainHeader(*state.settings.profile, state.colours);
    if (options.KeepSortedList) {
        PrintLine("");
        PrintLine("A sorted list of recipes have been saved in: " +
                  Shell::ReportDisplayName(state.settings.paths.OutputPath, Shell::TitleListName));
    }
    if (options.SortDatabases && state.settings.Preview) {
        PrintLine("");
        PrintLine("What the sort would change has been saved in: " +
                  Shell::ReportDisplayName(state.settings.paths.OutputPath, PreviewReportName));
    } else if (options.SortDatabases) {
        PrintLine("");
        PrintLine("Your database(s) have been sorted and filtered.");
        PrintLine("");
    }
    Shell::PrintPreviewNotice(state.settings);
}

}  // namespace Sorter
