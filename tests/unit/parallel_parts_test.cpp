// Work run in parts at once: every part runs once, the lowest part's error
// is the one that comes back whatever the timing, and the threads leave
// signals to the thread that started them.
#include "platform/parallel_parts.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ParallelParts, EveryPartRunsOnceAndSignalsStayWithTheCaller) {
    for (std::size_t parts : {1, 2, 4, 7}) {
        std::vector<std::atomic<int>> runs(parts);
        std::vector<int> interruptBlocked(parts, -1);
        Platform::RunInParts(parts, [&](std::size_t part) {
            ++runs[part];
            sigset_t mask;
            ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
            interruptBlocked[part] = sigismember(&mask, SIGINT);
        });
        for (std::size_t part = 0; part < parts; ++part) {
            EXPECT_EQ(runs[part], 1) << parts << " parts, part " << part;
            EXPECT_EQ(interruptBlocked[part], part == 0 ? 0 : 1) << parts << " parts, part " << part;
        }
    }
    // The caller's own mask is as it was.
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGINT));
}

TEST(ParallelParts, TheLowestFailingPartsErrorComesBack) {
    // Part 3 fails at once and part 1 last, after every other part is done:
    // part 1's error is reported all the same, and every part ran to its end.
    std::atomic<int> finished{0};
    try {
        Platform::RunInParts(4, [&](std::size_t part) {
            if (part == 3) {
                ++finished;
                throw std::runtime_error("part 3");
            }
            if (part == 1) {
                while (finished.load() < 3) {}
                throw std::runtime_error("part 1");
            }
            ++finished;
        });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "part 1");
    }
    EXPECT_EQ(finished.load(), 3);
}

TEST(ParallelParts, PartsFollowTheWorkAndStayWithinTheLimit) {
    EXPECT_EQ(Platform::PartsFor(0, 4096), 1u);
    EXPECT_EQ(Platform::PartsFor(4095, 4096), 1u);
    EXPECT_EQ(Platform::PartsFor(100, 0), 1u);
    const std::size_t many = Platform::PartsFor(std::size_t(1) << 30, 4096);
    EXPECT_GE(many, 1u);
    EXPECT_LE(many, Platform::PartsAtMost);
    EXPECT_LE(Platform::PartsFor(2 * 4096, 4096), 2u);
}

}  // namespace
