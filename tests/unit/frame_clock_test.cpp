// The frame clock of the progress displays, on a clock the test moves.
#include "platform/frame_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

double fakeTime = 0;
double FakeNow() { return fakeTime; }

struct Frames {
    int count = 0;
    double longestGap = 0;  // seconds between two frames
    double firstAt = -1;
};

// Calls FrameDue once per step of the given lengths; what it answered.
Frames CallAtPaces(Platform::FrameClock& clock, const std::vector<std::pair<double, long>>& paces) {
    Frames frames;
    double last = fakeTime;
    for (const auto& [secondsPerCall, calls] : paces)
        for (long i = 0; i < calls; ++i) {
            fakeTime += secondsPerCall;
            if (!Platform::FrameDue(clock)) continue;
            if (frames.firstAt < 0) frames.firstAt = fakeTime;
            frames.longestGap = std::max(frames.longestGap, fakeTime - last);
            last = fakeTime;
            ++frames.count;
        }
    return frames;
}

TEST(FrameClock, AtMostTwentyFiveFramesASecondAtAnyPaceAndNoLongGaps) {
    struct PaceCase {
        const char* what;
        std::vector<std::pair<double, long>> paces;  // (seconds per call, calls), 4 seconds in all
    };
    const PaceCase cases[] = {
        {"a million records a second", {{1e-6, 4'000'000}}},
        {"a record every 10 ms", {{0.01, 400}}},
        {"a record every 30 ms", {{0.03, 133}}},
        {"fast, then a stall, then fast", {{1e-6, 1'000'000}, {0.5, 4}, {1e-6, 1'000'000}}},
        {"fast, then slow", {{1e-6, 2'000'000}, {0.02, 100}}},
    };
    for (const auto& c : cases) {
        fakeTime = 100;
        Platform::FrameClock clock = Platform::StartFrames(FakeNow);
        const Frames frames = CallAtPaces(clock, c.paces);
        double seconds = 0;
        for (const auto& [secondsPerCall, calls] : c.paces) seconds += secondsPerCall * static_cast<double>(calls);
        double slowest = 0;
        for (const auto& pace : c.paces) slowest = std::max(slowest, pace.first);
        // Never more than 25 a second; as many as the calls allow, a frame
        // being due at most one call after its time.
        EXPECT_LE(frames.count, static_cast<int>(seconds * Platform::FramesPerSecond) + 1) << c.what;
        EXPECT_GE(frames.count, static_cast<int>(seconds / (1 / Platform::FramesPerSecond + slowest))) << c.what;
        // The first call draws; no gap is longer than a frame and the call that ends it.
        EXPECT_NEAR(frames.firstAt, 100 + c.paces.front().first, 1e-9) << c.what;
        EXPECT_LE(frames.longestGap, 1 / Platform::FramesPerSecond + slowest + 1e-9) << c.what;
    }
}

TEST(FrameClock, DueNowDrawsTheNextCallOnce) {
    fakeTime = 5;
    Platform::FrameClock clock = Platform::StartFrames(FakeNow);
    EXPECT_TRUE(Platform::FrameDue(clock));
    EXPECT_FALSE(Platform::FrameDue(clock));
    Platform::DueNow(clock);
    EXPECT_TRUE(Platform::FrameDue(clock));
    EXPECT_FALSE(Platform::FrameDue(clock));
    fakeTime += 1 / Platform::FramesPerSecond;
    EXPECT_TRUE(Platform::FrameDue(clock));
    EXPECT_FALSE(Platform::FrameDue(clock));
}

TEST(FrameClock, TheCoarseClockGoesOn) {
    const double start = Platform::CoarseNowSeconds();
    double now = start;
    for (int i = 0; i < 1000; ++i) {
        const double next = Platform::CoarseNowSeconds();
        EXPECT_GE(next, now);
        now = next;
    }
    EXPECT_GT(start, 0);
}

}  // namespace
