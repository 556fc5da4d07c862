// Benchmark of the paced screen flush.
//
//   build/bench/terminal_flush_bench [updates]
//
// A per-record counter (1,000,000 updates by default) written into the grid,
// in a child process whose terminal is a pseudo-terminal drained by this
// process. Baseline: the same updates with no flush at all (one final flush).
// Measured: CountProgress() after every update (platform/progress.h), as the
// passes do, its frames flushing the screen. Printed: the
// time ratio to the baseline and the bytes sent; for scale also the cost of
// a flush after every update (FlushScreen, measured over a tenth of the
// updates, at most 100,000, and projected). The short runs are repeated five times and the
// fastest of each kept. RESULT lines (bench/bench_result.h), for scale: both
// ratios. This is the bare cost of the call in an empty loop; the display's
// cost in real passes is measured by rewrite_bench and duplicate_bench.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_result.h"
#include "platform/progress.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace {

enum class Flush { Never, IfDue, Always };

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Workload(Flush flush, long updates) {
    Platform::SetColour(7, 0);
    Platform::ClearScreen();
    Platform::WriteAt(10, 1, "Records read:");
    Platform::FlushScreen();
    Platform::Progress progress = Platform::StartProgress({});
    Platform::StartProgressStep(progress, updates);
    for (long count = 1; count <= updates; ++count) {
        Platform::WriteAt(10, 16, std::to_string(count));
        if (flush == Flush::IfDue) Platform::CountProgress(progress, count);
        if (flush == Flush::Always) Platform::FlushScreen();
    }
    Platform::FlushScreen();
}

struct Result {
    double seconds = 0;
    long bytes = 0;
};

// Runs the workload in a child on a fresh pty; the child reports its time.
Result RunOnPty(Flush flush, long updates) {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        std::exit(1);
    }
    int report[2];
    if (::pipe(report) != 0) std::exit(1);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(master);
        ::close(report[0]);
        ::setsid();
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        if (!Platform::OpenTerminal()) ::_exit(3);
        double start = Now();
        Workload(flush, updates);
        double seconds = Now() - start;
        Platform::RestoreTerminal();
        ssize_t ignored = ::write(report[1], &seconds, sizeof seconds);
        (void)ignored;
        ::_exit(0);
    }
    ::close(slave);
    ::close(report[1]);
    Result result;
    bool haveTime = false;
    char buffer[65536];
    for (;;) {
        pollfd fds[2] = {{master, POLLIN, 0}, {report[0], POLLIN, 0}};
        if (::poll(fds, 2, 1000) < 0) continue;
        if (fds[0].revents & POLLIN) {
            ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got > 0) result.bytes += got;
        }
        if (!haveTime && (fds[1].revents & (POLLIN | POLLHUP))) {
            if (::read(report[0], &result.seconds, sizeof result.seconds) == sizeof result.seconds) haveTime = true;
            else break;
        }
        if (haveTime && !(fds[0].revents & POLLIN)) break;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    ::close(report[0]);
    if (!haveTime || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "workload failed (status %d)\n", status);
        std::exit(1);
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    long updates = argc > 1 ? std::atol(argv[1]) : 1000000;
    // The two short runs are repeated and the fastest of each taken.
    Result never = RunOnPty(Flush::Never, updates);
    Result paced = RunOnPty(Flush::IfDue, updates);
    for (int round = 0; round < 4; ++round) {
        Result again = RunOnPty(Flush::Never, updates);
        if (again.seconds < never.seconds) never = again;
        again = RunOnPty(Flush::IfDue, updates);
        if (again.seconds < paced.seconds) paced = again;
    }
    // A flush per update is slow: at most 100,000 of them, projected.
    const long alwaysUpdates = std::min(updates / 10, 100000L);
    const double projection = static_cast<double>(updates) / static_cast<double>(alwaysUpdates);
    Result always = RunOnPty(Flush::Always, alwaysUpdates);
    double alwaysProjected = always.seconds * projection;
    std::printf("terminal_flush_bench: %ld counter updates into the grid, terminal a pty\n", updates);
    std::printf("  baseline, no flush:         %8.3f s  %9ld bytes\n", never.seconds, never.bytes);
    std::printf("  CountProgress per update:   %8.3f s  %9ld bytes  ratio %.2f\n", paced.seconds, paced.bytes,
                paced.seconds / never.seconds);
    std::printf("  FlushScreen per update:     %8.3f s  %9ld bytes  ratio %.1f (projected from %ld)\n",
                alwaysProjected, static_cast<long>(static_cast<double>(always.bytes) * projection),
                alwaysProjected / never.seconds, alwaysUpdates);
    BenchResult::Ratio("counter_paced_flush_vs_none", paced.seconds, never.seconds, "s", "-");
    BenchResult::Ratio("counter_flush_every_update_vs_none", alwaysProjected, never.seconds, "s", "-");
    return 0;
}
