/*
 * Builds the closing summary as a list of text lines, from the options, the run settings and the
 * totals the passes left behind. ZapperSummary appends its blocks in screen order, and the preview
 * notice follows them. ListPassedOver comes last because it fits its entries into whatever rows
 * the earlier lines have left, so a block added after it could find no room.
 */
#include "zapper/zapper_summary.h"

#include "platform/screen.h"
#include "shell/number_picture.h"
#include "shell/path_table.h"
#include "shell/preview_notice.h"
#include "zapper/no_category_list.h"
#include "zapper/zap_pass.h"

namespace Zapper {

namespace {

// Needs a run with at least one database passed over, as the blank line and heading are added
// unconditionally.
void ListPassedOver(Shell::RunSummary& summary, const ZapperRunTotals& run) {
    summary.lines.push_back("");
    summary.lines.push_back("These databases were passed over and left unchanged:");
    std::size_t shown = 0;
    for (const PassedOverDatabase& database : run.passedOver) {
        // Counts the current database too, so 1 means this is the last one to list.
        const std::size_t left = run.passedOver.size() - shown;
        // Asked again for each entry, since every line pushed moves the next free row down. With
        // three rows free and five databases, two are listed, then the loop stops at the last row
        // with three left and "... and 3 more" goes there; with exactly three databases, all are
        // listed.
        const int row = Shell::NextSummaryRow(summary);
        // Keep the last free row for the "more" line when not everything fits.
        if (row > Shell::LastSummaryRow || (left > 1 && row == Shell::LastSummaryRow)) break;
        std::string text = "     " + database.path + " - " + database.reason;
        // A long path loses the end of its line, the reason first, rather than running past the
        // screen's width.
        if (text.size() > Platform::ScreenColumns) text.resize(Platform::ScreenColumns);
        summary.lines.push_back(text);
        ++shown;
    }
    // When no row is free at all, even the count of the rest is left out.
    if (shown < run.passedOver.size() && Shell::NextSummaryRow(summary) <= Shell::LastSummaryRow)
        summary.lines.push_back("     ... and " +
                                Shell::GroupDigits(static_cast<long long>(run.passedOver.size() - shown)) + " more");
}

}  // namespace

std::string ZapCountLine(std::int64_t changed, std::int64_t total, bool preview) {
    // A total of zero is caught first, as 0/0 would give no number to print. Converting to double
    // before dividing keeps the fraction: 1 of 3 gives 33.33, where integer division would give
    // 33.
    double percent = total == 0 ? 0.0 : static_cast<double>(changed) * 100.0 / static_cast<double>(total);
    return Shell::GroupDigits(changed) + " out of " + Shell::GroupDigits(total) + " recipes (i.e.: " +
           Shell::FormatPicture(preview ? "##.## %) would have their categories zapped."
                                        : "##.## %) had their categories zapped.",
                                percent);
}

Shell::RunSummary ZapperSummary(const Shell::RunSettings& settings, const ZapperOptions& options,
                                const ZapperRunTotals& run) {
    Shell::RunSummary summary;
    std::vector<std::string>& lines = summary.lines;
    const std::string& output = settings.paths.OutputPath;
    // Independent of the branches below, so this block can stand above either the census or the
    // zap figures.
    if (options.ListNoCategory) {
        lines.push_back("");
        lines.push_back("A list of recipes with no categories have been saved in: " +
                        Shell::ReportDisplayName(output, NoCategoryReportName));
    }
    // Census figures win over ZapCategories, which may still be on in a census run; the zap count
    // is then not shown.
    if (run.census) {
        const CensusCounts& census = *run.census;
        lines.push_back("");
        lines.push_back("");
        lines.push_back("In your Meal-Master (tm) 8.0x database(s)  ...");
        lines.push_back("");
        lines.push_back(Shell::GroupDigits(census.names) + (census.names == 1 ? " category name" : " category names") +
                        " in " + Shell::GroupDigits(census.recipes) + (census.recipes == 1 ? " recipe." : " recipes."));
        lines.push_back(Shell::GroupDigits(census.notInTable) + " used but in no table, " +
                        Shell::GroupDigits(census.unused) + " table names unused, " +
                        Shell::GroupDigits(census.similar) + " pairs probably the same.");
        lines.push_back("");
        lines.push_back("A census of the categories has been saved in: " +
                        Shell::ReportDisplayName(output, CensusReportName));
    } else if (options.ZapCategories) {
        lines.push_back("");
        lines.push_back("");
        lines.push_back("In your Meal-Master (tm) 8.0x database(s)  ...");
        lines.push_back("");
        lines.push_back(ZapCountLine(run.changed, run.total, settings.Preview));
        lines.push_back("");
        lines.push_back("A report has been saved in: " + Shell::ReportDisplayName(output, ZapReportName));
    }
    // Before the list of databases passed over, which may fill the screen.
    Shell::AddPreviewNotice(summary, settings);
    if (!run.census && options.ZapCategories && !run.passedOver.empty()) ListPassedOver(summary, run);
    return summary;
}

}  // namespace Zapper
