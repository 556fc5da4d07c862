#include "shell/batch_progress.h"

#include "platform/progress_line.h"
#include "shell/number_picture.h"
#include "shell/usage_text.h"

namespace Shell {

void ReportBatchStep(const RunSettings& settings, std::string_view what) {
    if (!settings.Batch) return;
    Platform::StartProgressLine(ProgramName(*settings.profile) + ": " + std::string(what));
}

void ShowBatchCounts(std::int64_t done, std::int64_t total) {
    if (!Platform::ProgressFrameDue()) return;
    const double percent = total > 0 ? static_cast<double>(done) * 100.0 / static_cast<double>(total) : 0.0;
    Platform::ShowProgressBar(percent, GroupDigits(done) + " of " + GroupDigits(total));
}

void ShowBatchPercent(double percent, std::int64_t count, std::string_view counted) {
    if (!Platform::ProgressFrameDue()) return;
    Platform::ShowProgressBar(percent, GroupDigits(count) + " " + std::string(counted));
}

}  // namespace Shell
