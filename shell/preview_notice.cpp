/*
 * Appends at the end, so call it once the other summary lines stand.
 */
#include "shell/preview_notice.h"

namespace Shell {

void AddPreviewNotice(RunSummary& summary, const RunSettings& settings) {
    if (!settings.Preview) return;
    summary.lines.push_back("");
    summary.lines.push_back(PreviewNotice);
}

}  // namespace Shell
