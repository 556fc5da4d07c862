// The progress of a batch run on standard error (platform/progress_line.h),
// fed from where the passes draw their progress screens.
//
// ReportBatchStep(settings, what) starts a pass over a database, or a step of a
// run: in a batch run (settings.Batch) the line "velmora: " + what, on its own
// line when standard error is not a terminal and as the text of the one
// progress line when it is; on the screens nothing. The texts follow the
// headlines of the progress screens, one each:
//   building the work file from DB\INDEX.MME        (a work-file build)
//   sorting 1,234 titles in the work file           (the sort)
//   sorting DB\INDEX.MME                            (velmora's rewrite)
//   saving the sorted titles list in TITLES.TXT     (TITLES.TXT)
//   zapping categories in DB\INDEX.MME              (tazorin's zap pass)
//   listing recipes with no categories in DB\INDEX.MME  (NOCAT.TXT)
//   finding duplicates among 1,234 titles           (DUPES.TXT)
//
// ShowBatchCounts(done, total) gives the bar of a terminal its counts
// ("1,234 of 3,400"); ShowBatchPercent(percent, count, counted) a percentage
// and one count ("5,678 recipes processed"), for a pass whose count runs on
// across its databases. They cost one test unless a bar's frame is due, so
// the drawers call them whenever they draw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/run_settings.h"

namespace Shell {

void ReportBatchStep(const RunSettings& settings, std::string_view what);

void ShowBatchCounts(std::int64_t done, std::int64_t total);

void ShowBatchPercent(double percent, std::int64_t count, std::string_view counted);

}  // namespace Shell
