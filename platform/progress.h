// Progress: the one owner of a pass's progress display. A pass reports its
// counts here; one frame clock (frame_clock.h) decides when they are shown.
// At a frame every sink draws the counts: the screen sink into the grid,
// which is then sent to the terminal (FlushScreen), and the line sink on the
// progress line of a batch run (progress_line.h). Nothing else in a pass
// asks a clock or flushes the screen while it counts.
//
// Calling sequence, per pass:
//   Platform::Progress progress = Platform::StartProgress({screen, line});
//   per database (or the pass's one step):
//       Platform::StartProgressStep(progress, total);     // its first count is drawn at once
//       for each record:
//           Platform::CountProgress(progress, done, running);  // drawn when a frame is due
//       Platform::EndProgressStep(progress);              // the last counts, always drawn
//
// CountProgress costs a few stores and FrameDue (a reading of the coarse
// clock, no system call), so it is called for every record; the counts are
// formatted and drawn only at a frame, at most FramesPerSecond a second. The
// sinks draw what the counts say and whatever else of the pass they hold by
// reference (a title, say), which must be as the pass counted it whenever
// CountProgress or EndProgressStep is called. EndProgressStep draws a frame
// when something was counted since the last one, so a step's last counts are
// always shown and a step that counted nothing draws nothing. Either sink
// may be empty; a sink sees the counts of the frame only. Nothing here fails
// (a sink's own failures go to the pass). Tests step the frames through
// SetFrameTimeSource (frame_clock.h).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/frame_clock.h"

namespace Platform {

// What a pass has counted.
struct ProgressCounts {
    std::int64_t done = 0;     // of total, in this step: the share shown
    std::int64_t total = 0;
    std::int64_t running = 0;  // a count of the pass's own (titles gathered, recipes processed, ...)
    bool operator==(const ProgressCounts&) const = default;
};

using ProgressSink = std::function<void(const ProgressCounts& counts)>;

struct ProgressSinks {
    ProgressSink screen;  // draws into the grid; the grid is flushed after it
    ProgressSink line;    // the progress line of a batch run
};

struct Progress {
    ProgressCounts counts;
    ProgressSinks sinks;
    FrameClock frames;
    bool undrawn = false;  // counted since the last frame
};

Progress StartProgress(ProgressSinks sinks);

// A new step (a database) of total records; its first count draws a frame.
void StartProgressStep(Progress& progress, std::int64_t total);

// Every sink draws the counts now, and the screen is flushed.
void DrawProgressFrame(Progress& progress);

inline void CountProgress(Progress& progress, std::int64_t done, std::int64_t running = 0) {
    progress.counts.done = done;
    progress.counts.running = running;
    progress.undrawn = true;
    if (FrameDue(progress.frames)) DrawProgressFrame(progress);
}

// The step's last counts, when a frame has not shown them yet.
void EndProgressStep(Progress& progress);

}  // namespace Platform
