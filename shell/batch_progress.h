// The progress of the passes (platform/progress.h) as the programs show it:
// the pass's own screen sink, and in a batch run the progress line on
// standard error (platform/progress_line.h).
//
// ReportBatchStep(settings, what) starts a pass over a database, or a step of a
// run: in a batch run (settings.Batch, unless settings.Quiet) the line "velmora: " + what, on its own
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
// PassProgress(state, screen, counted) is a pass's progress: screen draws its
// frames into the grid, and in a batch run each frame also gives the bar of
// a terminal its counts: "1,234 of 3,400" (done of total), or, given a
// counted text, the running count and that text ("5,678 recipes
// processed", for a pass whose count runs on across its databases) with the
// bar at done of total. DonePercent is that share, done / total * 100;
// BatchBarOf the bar's percent and counts text for a frame's counts.
#pragma once

#include <string>
#include <string_view>

#include "platform/progress.h"
#include "shell/run_settings.h"

namespace Shell {

void ReportBatchStep(const RunSettings& settings, std::string_view what);

Platform::Progress PassProgress(const RunSettings& settings, Platform::ProgressSink screen, std::string counted = {});

double DonePercent(const Platform::ProgressCounts& counts);

struct BatchBar {
    double percent = 0;
    std::string counts;
};

BatchBar BatchBarOf(const Platform::ProgressCounts& counts, std::string_view counted);

}  // namespace Shell
