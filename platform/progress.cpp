/*
 * Keeps one set of counts and one frame clock for all steps of a pass, and draws both sinks from a
 * single function.
 */
#include "platform/progress.h"

#include <utility>

#include "platform/terminal.h"

namespace Platform {

Progress StartProgress(ProgressSinks sinks) {
    Progress progress;
    progress.sinks = std::move(sinks);
    progress.frames = StartFrames();
    return progress;
}

void StartProgressStep(Progress& progress, std::int64_t total) {
    progress.counts.total = total;
    // Counts an earlier step left undrawn are forgotten here, so EndProgressStep must come first.
    progress.undrawn = false;
    DueNow(progress.frames);
}

void DrawProgressFrame(Progress& progress) {
    progress.undrawn = false;
    if (progress.sinks.screen) progress.sinks.screen(progress.counts);
    if (progress.sinks.line) progress.sinks.line(progress.counts);
    FlushScreen();
}

void EndProgressStep(Progress& progress) {
    if (progress.undrawn) DrawProgressFrame(progress);
}

}  // namespace Platform
