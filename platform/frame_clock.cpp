/*
 * Limits drawing by comparing a clock reading with the time of the next frame.
 */
#include "platform/frame_clock.h"

#include <time.h>

namespace Platform {

double CoarseNowSeconds() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

namespace {

double (*frameTimeSource)() = nullptr;

}  // namespace

void SetFrameTimeSource(double (*now)()) { frameTimeSource = now; }

FrameClock StartFrames(double (*now)()) {
    FrameClock clock;
    // A clock given by the caller wins over the test source.
    clock.now = now != nullptr ? now : frameTimeSource != nullptr ? frameTimeSource : CoarseNowSeconds;
    return clock;
}

bool FrameDue(FrameClock& clock) {
    const double time = clock.now();
    if (!clock.forced && time < clock.nextFrame) return false;
    clock.forced = false;
    // Counted from now, not from the missed due time, so late frames never bunch up: drawn at
    // 10.00, next at 10.04.
    clock.nextFrame = time + clock.interval;
    return true;
}

void DueNow(FrameClock& clock) { clock.forced = true; }

}  // namespace Platform
