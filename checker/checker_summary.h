// The run summary of pondrel, as the record the summary screen draws under
// the plain header from row 4 (shell/run_summary.h): the sorted-list line
// when KeepSortedList is on; the duplicates part when CheckDuplicates is on
// (the count, the titles read, the percentage to two places, and where the
// report was saved; between the last two, when marks were in force or
// --mark-new given, an empty line and the groups left out as marked not
// duplicates and those back with new titles, and the groups marked new).
// Report names are bare for an output path beginning
// ".\", otherwise the output path in upper case and the name. A preview
// (-n) ends with an empty line and "This was a preview: no database has
// been changed." as in the other programs, although pondrel changes no
// database in any run: the summary answers the option that was given.
#pragma once

#include "checker/checker_options.h"
#include "checker/checker_run_totals.h"
#include "shell/run_settings.h"
#include "shell/run_summary.h"

namespace Checker {

Shell::RunSummary CheckerSummary(const Shell::RunSettings& settings, const CheckerOptions& options,
                                 const CheckerRunTotals& run);

}  // namespace Checker
