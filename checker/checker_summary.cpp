/*
 * Turns the finished run's totals into the text lines of the closing summary. It reads the options
 * and counts and does no counting itself, so the duplicate search must have filled the totals
 * first. Lines are appended in screen order, and the preview notice goes last.
 */
#include "checker/checker_summary.h"

#include <string>

#include "checker/find_duplicates.h"
#include "shell/number_picture.h"
#include "shell/path_table.h"
#include "shell/preview_notice.h"
#include "shell/title_list_file.h"

namespace Checker {

Shell::RunSummary CheckerSummary(const Shell::RunSettings& settings, const CheckerOptions& options,
                                 const CheckerRunTotals& run) {
    Shell::RunSummary summary;
    std::vector<std::string>& lines = summary.lines;
    if (options.KeepSortedList) {
        lines.push_back("");
        lines.push_back("A sorted list of recipes have been saved in: " +
                        Shell::ReportDisplayName(settings.paths.OutputPath, Shell::TitleListName));
    }
    if (options.CheckDuplicates) {
        lines.push_back("");
        lines.push_back("");
        lines.push_back("In your Meal-Master (tm) 8.0x database(s)  ...");
        lines.push_back("");
        // titlesRead stays zero until a search completes, so the test avoids dividing by zero.
        // Multiplying as double keeps the fraction: 25 duplicates in 400 titles give 6.25.
        double percent = run.titlesRead > 0 ? static_cast<double>(run.duplicatesFound) * 100.0 /
                                                  static_cast<double>(run.titlesRead)
                                            : 0.0;
        // Group heads are not in this count, and the search has already taken off what EndGroup
        // returned for left-out groups, so groupsLeftOut must not be subtracted again.
        lines.push_back(Shell::GroupDigits(run.duplicatesFound) + " out of " + Shell::GroupDigits(run.titlesRead) +
                        " Titles (i.e.: " + Shell::FormatPicture("##.## %) are potential duplicates.", percent));
        // One empty line serves both blocks below, which can appear separately or together.
        if (run.marksInForce || run.newMarked) lines.push_back("");
        if (run.marksInForce) {
            lines.push_back("Groups marked not duplicates, left out: " + Shell::GroupDigits(run.groupsLeftOut));
            lines.push_back("Marked groups back with new titles    : " + Shell::GroupDigits(run.groupsBack));
        }
        if (run.newMarked)
            lines.push_back("Groups new since the last report      : " + Shell::GroupDigits(run.newGroups));
        lines.push_back("");
        lines.push_back("A report has been saved in: " +
                        Shell::ReportDisplayName(settings.paths.OutputPath, DuplicatesReportName));
    }
    // pondrel never changes a database, but a preview was asked for: the
    // summary answers it as the other programs' summaries do.
    Shell::AddPreviewNotice(summary, settings);
    return summary;
}

}  // namespace Checker
