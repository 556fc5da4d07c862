// The run summary of velmora, as the record the summary screen draws under
// the plain header from row 4 (shell/run_summary.h).
//
// With KeepSortedList on: an empty line and where TITLES.TXT was saved. With
// SortDatabases on: an empty line, "Your database(s) have been sorted and
// filtered." and another empty line. Report names are shown as
// ReportDisplayName gives them. A preview (settings.Preview) that sorted says
// instead, after an empty line, "What the sort would change has been saved
// in: PREVIEW.TXT"; every preview ends with an empty line and "This was a
// preview: no database has been changed." (preview_notice.h).
#pragma once

#include "shell/run_settings.h"
#include "shell/run_summary.h"
#include "sorter/sorter_options.h"

namespace Sorter {

Shell::RunSummary SorterSummary(const Shell::RunSettings& settings, const SorterOptions& options);

}  // namespace Sorter
