// The progress of a pass: its frames on a clock the test moves, the last
// counts of a step always drawn, and both sinks fed by the one clock.
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

double fakeTime = 0;
double FakeNow() { return fakeTime; }

// The frame time source set for one test, put back at its end.
struct FakeFrameTime {
    explicit FakeFrameTime(double start) {
        fakeTime = start;
        Platform::SetFrameTimeSource(FakeNow);
    }
    ~FakeFrameTime() { Platform::SetFrameTimeSource(nullptr); }
};

// A sink that keeps every frame's counts.
struct Drawn {
    std::vector<Platform::ProgressCounts> frames;
    Platform::ProgressSink Sink() {
        return [this](const Platform::ProgressCounts& counts) { frames.push_back(counts); };
    }
};

TEST(Progress, AtMostTwentyFiveFramesASecondAtAnyPaceAndNoLongGaps) {
    struct PaceCase {
        const char* what;
        std::vector<std::pair<double, long>> paces;  // (seconds per record, records), 4 seconds in all
    };
    const PaceCase cases[] = {
        {"a million records a second", {{1e-6, 4'000'000}}},
        {"a record every 10 ms", {{0.01, 400}}},
        {"a record every 30 ms", {{0.03, 133}}},
        {"fast, then a stall, then fast", {{1e-6, 1'000'000}, {0.5, 4}, {1e-6, 1'000'000}}},
        {"fast, then slow", {{1e-6, 2'000'000}, {0.02, 100}}},
    };
    for (const auto& c : cases) {
        FakeFrameTime time(100);
        double seconds = 0;
        double slowest = 0;
        double lastFrame = fakeTime;
        double longestGap = 0;
        std::vector<double> frameTimes;
        Platform::Progress progress = Platform::StartProgress({[&](const Platform::ProgressCounts&) {
            frameTimes.push_back(fakeTime);
            longestGap = std::max(longestGap, fakeTime - lastFrame);
            lastFrame = fakeTime;
        }, {}});
        Platform::StartProgressStep(progress, 0);
        std::int64_t done = 0;
        for (const auto& [secondsPerRecord, records] : c.paces) {
            seconds += secondsPerRecord * static_cast<double>(records);
            slowest = std::max(slowest, secondsPerRecord);
            for (long i = 0; i < records; ++i) {
                fakeTime += secondsPerRecord;
                Platform::CountProgress(progress, ++done);
            }
        }
        const int frames = static_cast<int>(frameTimes.size());
        // Never more than 25 a second; as many as the records allow, a frame
        // being due at most one record after its time.
        EXPECT_LE(frames, static_cast<int>(seconds * Platform::FramesPerSecond) + 1) << c.what;
        EXPECT_GE(frames, static_cast<int>(seconds / (1 / Platform::FramesPerSecond + slowest))) << c.what;
        // The first record draws; no gap is longer than a frame and the record that ends it.
        ASSERT_FALSE(frameTimes.empty()) << c.what;
        EXPECT_NEAR(frameTimes.front(), 100 + c.paces.front().first, 1e-9) << c.what;
        EXPECT_LE(longestGap, 1 / Platform::FramesPerSecond + slowest + 1e-9) << c.what;
    }
}

TEST(Progress, EachStepDrawsItsFirstCountAtOnceAndItsLastCountsAlways) {
    FakeFrameTime time(10);
    Drawn screen;
    Platform::Progress progress = Platform::StartProgress({screen.Sink(), {}});
    // A step of 5 records while the clock stands still: the first count is
    // drawn, then none until the step's end draws the last counts.
    Platform::StartProgressStep(progress, 5);
    for (std::int64_t r = 1; r <= 5; ++r) Platform::CountProgress(progress, r, 100 + r);
    Platform::EndProgressStep(progress);
    // The next step draws its first count at once too, though no frame is due.
    Platform::StartProgressStep(progress, 3);
    Platform::CountProgress(progress, 1, 106);
    fakeTime += 1;
    Platform::CountProgress(progress, 2, 107);  // a frame is due: drawn
    Platform::EndProgressStep(progress);        // nothing counted since: no frame
    // A step that counts nothing draws nothing.
    Platform::StartProgressStep(progress, 0);
    Platform::EndProgressStep(progress);
    const std::vector<Platform::ProgressCounts> expected = {
        {1, 5, 101}, {5, 5, 105}, {1, 3, 106}, {2, 3, 107},
    };
    EXPECT_EQ(screen.frames, expected);
}

TEST(Progress, BothSinksDrawTheSameFramesOfTheOneClock) {
    FakeFrameTime time(0);
    Drawn screen;
    Drawn line;
    Platform::Progress progress = Platform::StartProgress({screen.Sink(), line.Sink()});
    Platform::StartProgressStep(progress, 1000);
    for (std::int64_t r = 1; r <= 1000; ++r) {
        fakeTime += 0.001;  // a second in all: about 25 frames
        Platform::CountProgress(progress, r);
    }
    Platform::EndProgressStep(progress);
    EXPECT_EQ(line.frames, screen.frames);
    EXPECT_GE(screen.frames.size(), 20u);
    EXPECT_LE(screen.frames.size(), 27u);
    EXPECT_EQ(screen.frames.back(), (Platform::ProgressCounts{1000, 1000, 0}));
    // Either sink may be missing.
    Platform::Progress lineOnly = Platform::StartProgress({{}, line.Sink()});
    Platform::StartProgressStep(lineOnly, 2);
    Platform::CountProgress(lineOnly, 1);
    Platform::EndProgressStep(lineOnly);
    EXPECT_EQ(line.frames.back(), (Platform::ProgressCounts{1, 2, 0}));
}

}  // namespace
