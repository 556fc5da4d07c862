/*
 * Shows the progress of passes in a batch run, and adds nothing to standard error when the run is
 * quiet or on the screens. PassProgress pairs the caller's screen sink with a line sink that turns
 * each frame's counts into a bar through BatchBarOf.
 */
#include "shell/batch_progress.h"

#include <utility>

#include "platform/progress_line.h"
#include "shell/given_path.h"
#include "shell/number_picture.h"
#include "shell/usage_text.h"

namespace Shell {

void ReportBatchStep(const RunSettings& settings, std::string_view what) {
    if (!settings.Batch || settings.Quiet) return;
    Platform::StartProgressLine(ProgramName(*settings.profile) + ": " + WithGivenPaths(what, settings));
}

double DonePercent(const Platform::ProgressCounts& counts) {
    // A total of zero gives 0 percent instead of a division by zero; 1 of 4 gives 25.
    return counts.total > 0 ? static_cast<double>(counts.done) / static_cast<double>(counts.total) * 100.0 : 0.0;
}

BatchBar BatchBarOf(const Platform::ProgressCounts& counts, std::string_view counted) {
    if (!counted.empty()) return {DonePercent(counts), GroupDigits(counts.running) + " " + std::string(counted)};
    const double percent =
        counts.total > 0 ? static_cast<double>(counts.done) * 100.0 / static_cast<double>(counts.total) : 0.0;
    return {percent, GroupDigits(counts.done) + " of " + GroupDigits(counts.total)};
}

Platform::Progress PassProgress(const RunSettings& settings, Platform::ProgressSink screen, std::string counted) {
    Platform::ProgressSinks sinks;
    sinks.screen = std::move(screen);
    if (settings.Batch && !settings.Quiet) {
        // The text is moved into the lambda, which owns it, since the sink is called after this
        // function's parameters are gone.
        sinks.line = [counted = std::move(counted)](const Platform::ProgressCounts& counts) {
            const BatchBar bar = BatchBarOf(counts, counted);
            Platform::ShowProgressBar(bar.percent, bar.counts);
        };
    }
    return Platform::StartProgress(std::move(sinks));
}

}  // namespace Shell
