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
//
// Given counts (a batch run or a preview that sorted), the sort line is
// followed by two more: "1,234 recipes had their titles changed." and
// "567 recipes got a new number." ("would have ... changed", "would get" in
// a preview, as in PREVIEW.TXT), over every database of the run. The
// screens count nothing, so a summary screen stays as it was.
#pragma once

#include <cstdint>

#include "shell/run_settings.h"
#include "shell/run_summary.h"
#include "sorter/sorter_options.h"

namespace Sorter {

// What the sort of a run changed; counted false: not counted.
struct SortCounts {
    bool counted = false;
    std::int64_t titlesChanged = 0;
    std::int64_t renumbered = 0;
};

Shell::RunSummary SorterSummary(const Shell::RunSettings& settings, const SorterOptions& options,
                                const SortCounts& counts = {});

}  // namespace Sorter
