// FrameClock: when a progress display may draw its next frame, so that a
// pass draws by time, not per record: at most FramesPerSecond frames a
// second, however fast the records go. The passes do not ask it themselves:
// their progress (progress.h) holds the one clock that paces every sink.
//
// Calling sequence:
//   Platform::FrameClock frames = Platform::StartFrames();  // the first frame is due at once
//   for each record:
//       ... count it ...
//       if (Platform::FrameDue(frames)) Draw(counts);        // the counts as they are now
//   Draw(counts);                                            // the last count, always
// DueNow(frames) makes the next FrameDue true (a new database's first count).
//
// FrameDue costs one reading of a coarse clock (a few nanoseconds, no system
// call: CLOCK_MONOTONIC_COARSE, ticking every few milliseconds) and a
// comparison, so it may be called for every record; a slow record still has
// its frame as soon as one is due. Nothing fails here. Tests give
// StartFrames a clock of their own.
#pragma once

namespace Platform {

inline constexpr double FramesPerSecond = 25;

struct FrameClock {
    double (*now)() = nullptr;  // seconds, monotonic
    double interval = 1.0 / FramesPerSecond;
    double nextFrame = 0;       // when the next frame is due
    bool forced = true;         // the next call answers true
};

// Seconds of the coarse monotonic clock.
double CoarseNowSeconds();

// A clock whose first FrameDue is true; now defaults to the frame time
// source (CoarseNowSeconds unless a test set another).
FrameClock StartFrames(double (*now)() = nullptr);

// The clock that StartFrames gives the passes of the programs; nullptr puts
// CoarseNowSeconds back. For tests, which step the frames of a whole pass.
void SetFrameTimeSource(double (*now)());

// True when a frame is due; the frame then counts as drawn.
bool FrameDue(FrameClock& clock);

// The next FrameDue answers true.
void DueNow(FrameClock& clock);

}  // namespace Platform
