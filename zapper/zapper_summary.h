// The run summary of this program, as the record the summary screen draws
// under the plain header from row 4 (shell/run_summary.h).
//
// With ListNoCategory on: an empty line and where NOCAT.TXT was saved. With
// ZapCategories on: two empty lines, "In your Meal-Master (tm) 8.0x
// database(s)  ...", the line "<changed> out of <total> recipes (i.e.: ##.##
// %) had their categories zapped." and where CAT.TXT was saved (a census run
// in their place: the figures of the census and where CATSTAT.TXT was
// saved); then, when the
// zap pass passed databases over, which ones and why (as many as fit above
// row 23, then how many more). A run that read no recipe shows 0.00. Report
// names are shown as ReportDisplayName gives them. A preview (settings.Preview)
// counts what "would have their categories zapped" and adds, before the
// databases passed over, an empty line and "This was a preview: no database
// has been changed." (shell/preview_notice.h).
#pragma once

#include <string>

#include "shell/run_settings.h"
#include "shell/run_summary.h"
#include "zapper/zapper_options.h"
#include "zapper/zapper_run_totals.h"

namespace Zapper {

Shell::RunSummary ZapperSummary(const Shell::RunSettings& settings, const ZapperOptions& options,
                                const ZapperRunTotals& run);

// "12 out of 480 recipes (i.e.:  2.50 %) had their categories zapped."
// ("would have their categories zapped." for a preview).
std::string ZapCountLine(std::int64_t changed, std::int64_t total, bool preview = false);

}  // namespace Zapper
