#include "zapper/zapper_summary.h"

#include "platform/screen.h"
#include "shell/number_picture.h"
#include "shell/path_table.h"
#include "shell/preview_notice.h"
#include "shell/screen_kit.h"
#include "zapper/no_category_list.h"
#include "zapper/zap_pass.h"

namespace Zapper {

namespace {

// The last row the summary may use: row 23 is the notice bar.
constexpr int LastSummaryRow = 22;

void PrintLine(std::string_view text) {
    Platform::WriteText(text);
    Platform::EndLine();
}

void ListPassedOver(const ZapperRunTotals& run) {
    PrintLine("");
    PrintLine("These databases were passed over and left unchanged:");
    std::size_t shown = 0;
    for (const PassedOverDatabase& database : run.passedOver) {
        std::size_t left = run.passedOver.size() - shown;
        // Keep the last free row for the "more" line when not everything fits.
        if (Platform::TheScreen().cursorRow > LastSummaryRow ||
            (left > 1 && Platform::TheScreen().cursorRow == LastSummaryRow))
            break;
        std::string text = "     " + database.path + " - " + database.reason;
        if (text.size() > Platform::ScreenColumns) text.resize(Platform::ScreenColumns);
        PrintLine(text);
        ++shown;
    }
    if (shown < run.passedOver.size() && Platform::TheScreen().cursorRow <= LastSummaryRow)
        PrintLine("     ... and " + Shell::GroupDigits(static_cast<long long>(run.passedOver.size() - shown)) + " more");
}

}  // namespace

std::string ZapCountLine(std::int64_t changed, std::int64_t total, bool preview) {
    double percent = total == 0 ? 0.0 : static_cast<double>(changed) * 100.0 / static_cast<double>(total);
    return Shell::GroupDigits(changed) + " out of " + Shell::GroupDigits(total) + " recipes (i.e.: " +
           Shell::FormatPicture(preview ? "##.## %) would have their categories zapped."
                                        : "##.## %) had their categories zapped.",
                                percent);
}

void DrawZapperSummary(Shell::ProgramState& state, const ZapperOptions& options, const ZapperRunTotals& run) {
    Shell::DrawPlainHeader(*state.settings.profile, state.colours);
    const std::string& output = state.settings.paths.OutputPath;
    if (options.ListNoCategory) {
        PrintLine("");
        PrintLine("A list of recipes with no categories have been saved in: " +
             Shell::ReportDisplayName(output, NoCategoryReportName));
    }
    if (options.ZapCategories) {
        PrintLine("");
        PrintLine("");
        PrintLine("In your Meal-Master (tm) 8.0x database(s)  ...");
        PrintLine("");
        PrintLine(ZapCountLine(run.changed, run.total, state.settings.Preview));
        PrintLine("");
        PrintLine("A report has been saved in: " + Shell::ReportDisplayName(output, ZapReportName));
    }
    // Before the list of databases passed over, which may fill the screen.
    Shell::PrintPreviewNotice(state.settings);
    if (options.ZapCategories && !run.passedOver.empty()) ListPassedOver(run);
}

}  // namespace Zapper
