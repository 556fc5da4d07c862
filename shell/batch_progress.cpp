#include "shell/batch_progress.h"

#include <utility>

#include "platform/progress_line.h"
#include "shell/number_picture.h"
#include "shell/usage_text.h"

namespace Shell {

void ReportBatchStep(const ProgramState& state, std::string_view what) {
    if (!state.Batch) return;
    Platform::StartProgressLine(ProgramName(*state.profile) + ": " + std::string(what));
}

double DonePercent(const Platform::ProgressCounts& counts) {
    return counts.total > 0 ? static_cast<double>(counts.done) / static_cast<double>(counts.total) * 100.0 : 0.0;
}

Platform::Progress PassProgress(const ProgramState& state, Platform::ProgressSink screen, std::string counted) {
    Platform::ProgressSinks sinks;
    sinks.screen = std::move(screen);
    if (state.Batch && counted.empty()) {
        sinks.line = [](const Platform::ProgressCounts& counts) {
            const double percent = counts.total > 0 ? static_cast<double>(counts.done) * 100.0 /
                                                          static_cast<double>(counts.total)
                                                    : 0.0;
            Platform::ShowProgressBar(percent, GroupDigits(counts.done) + " of " + GroupDigits(counts.total));
        };
    } else if (state.Batch) {
        sinks.line = [counted = " " + counted](const Platform::ProgressCounts& counts) {
            Platform::ShowProgressBar(DonePercent(counts), GroupDigits(counts.running) + counted);
        };
    }
    return Platform::StartProgress(std::move(sinks));
}

}  // namespace Shell
