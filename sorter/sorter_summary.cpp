/*
 * Builds a run's closing text by appending lines to one list, so the order of the blocks here is
 * the order of the lines. The title list and the sort are separate options, and either block can
 * appear without the other.
 */
#include "sorter/sorter_summary.h"

#include "shell/number_picture.h"
#include "shell/path_table.h"
#include "shell/preview_notice.h"
#include "shell/title_list_file.h"
#include "sorter/sort_preview.h"

namespace Sorter {

Shell::RunSummary SorterSummary(const Shell::RunSettings& settings, const SorterOptions& options,
                                const SortCounts& counts) {
    Shell::RunSummary summary;
    std::vector<std::string>& lines = summary.lines;
    if (options.KeepSortedList) {
        lines.push_back("");
        lines.push_back("A sorted list of recipes have been saved in: " +
                        Shell::ReportDisplayName(settings.paths.OutputPath, Shell::TitleListName));
    }
    // Tested before the plain sort: a preview can have SortDatabases on too, and would otherwise
    // be reported as databases already sorted.
    if (options.SortDatabases && settings.Preview) {
        lines.push_back("");
        lines.push_back("What the sort would change has been saved in: " +
                        Shell::ReportDisplayName(settings.paths.OutputPath, PreviewReportName));
        // The flag decides, not the numbers: a counted run with zero changes still gets both
        // lines, while the default counts add none.
        if (counts.counted) {
            lines.push_back(Shell::GroupDigits(counts.titlesChanged) + " recipes would have their titles changed.");
            lines.push_back(Shell::GroupDigits(counts.renumbered) + " recipes would get a new number.");
        }
    } else if (options.SortDatabases) {
        lines.push_back("");
        lines.push_back("Your database(s) have been sorted and filtered.");
        if (counts.counted) {
            lines.push_back(Shell::GroupDigits(counts.titlesChanged) + " recipes had their titles changed.");
            lines.push_back(Shell::GroupDigits(counts.renumbered) + " recipes got a new number.");
        }
        lines.push_back("");
    }
    // Called whatever the options, so a preview with sorting off still gets its notice.
    Shell::AddPreviewNotice(summary, settings);
    return summary;
}

}  // namespace Sorter
