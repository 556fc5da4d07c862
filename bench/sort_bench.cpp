// Sorting a big work file: the in-program sort against `LC_ALL=C sort -S 64M`
// on the same file, both in child processes so that each one's peak resident
// set can be read. Prints the time ratio (ours / theirs) and both peaks.
//
// Usage: sort_bench [lines (default 1000000)] [rounds (default 3)]
// RESULT lines (bench/bench_result.h): the time ratio (aim at most 1) and the
// two peaks.
// The lines are title-list lines made from the sample titles of tests/data,
// upper-case key, title, recipe number and one of 90 database paths.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_result.h"
#include "bench/sample_collection.h"
#include "dbfiles/external_sort.h"
#include "dbfiles/work_file.h"
#include "shell/path_table.h"

// Times two sorts of one generated work file and checks that they agree. main moves into a fresh
// scratch directory, so the bare file names used by the writer, both sorts and the comparison all
// mean files there. The work file is written once; each round then runs the two sorts one after
// the other, and both are timed and reaped by the same wait. The fastest run of each is kept, and
// ratios are reported only if the outputs match.
extern char** environ;

namespace {

// The generator's seed is fixed, so the same line count and sample titles give the same file on
// each run. The stream closes on return, so the file is complete before its size is read.
void WriteWorkFile(const std::string& path, long lines) {
    const std::vector<std::string>& titles = SampleCollection::Titles();
    std::mt19937 random(17);
    std::ofstream out(path, std::ios::binary);
    std::string text;
    for (long i = 0; i < lines; ++i) {
        const std::string& title = titles[random() % titles.size()];
        std::string path = "C:\\MM\\DB" + std::to_string(random() % 90) + "\\";
        text += DbFiles::TitleListLine(Shell::UpperCase(title), title, static_cast<std::int64_t>(random() % 99999 + 1), path);
        text += "\r\n";
        // Written out whenever the text passes 1 MiB, which keeps this process small: a forked
        // child starts from its memory.
        if (text.size() > (1 << 20)) {
            out << text;
            text.clear();
        }
    }
    out << text;
}

struct Measure {
    double seconds = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

// wait4 gives the usage of this one child, where RUSAGE_CHILDREN would give the largest peak of
// all children reaped so far. The clock is read after the wait, so process start and exit count
// too.
Measure Finish(pid_t child, std::chrono::steady_clock::time_point start) {
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    Measure measure;
    measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measure.peakKilobytes = usage.ru_maxrss;
    measure.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return measure;
}

// The child runs on without an exec, so its peak includes what it shares with this process. It
// leaves by _exit, otherwise printf text still buffered here would be printed a second time.
Measure OurSort() {
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        try {
            DbFiles::SortTextFile(Platform::OpenCurrentDirectory(), "TMP001.TXT", "OURS.SRT");
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return Finish(child, start);
}

// The environment holds LC_ALL alone, so sort compares bytes. A failed spawn returns a Measure
// with ok still false, which ends the run in main.
Measure TheirSort() {
    const char* argv[] = {"/usr/bin/sort", "-S", "64M", "-o", "THEIRS.SRT", "TMP001.TXT", nullptr};
    std::string locale = "LC_ALL=C";
    char* envp[] = {locale.data(), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t child;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char**>(argv), envp) != 0) return {};
    return Finish(child, start);
}

}  // namespace

int main(int argc, char** argv) {
    long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    std::string directory = (std::filesystem::temp_directory_path() / "sort-bench-XXXXXX").string();
    if (!::mkdtemp(directory.data())) return 1;
    std::filesystem::current_path(directory);

    WriteWorkFile("TMP001.TXT", lines);
    std::printf("work file: %ld lines, %.1f MB\n", lines, std::filesystem::file_size("TMP001.TXT") / 1e6);

    Measure best[2];
    for (int round = 0; round < rounds; ++round) {
        Measure ours = OurSort(), theirs = TheirSort();
        if (!ours.ok || !theirs.ok) {
            std::printf("a sort failed (ours %d, theirs %d)\n", ours.ok, theirs.ok);
            return 1;
        }
        // Round 0 is taken as it is, since no time could beat the initial 0. The peak kept is that
        // of the fastest run, not the highest seen.
        if (round == 0 || ours.seconds < best[0].seconds) best[0] = ours;
        if (round == 0 || theirs.seconds < best[1].seconds) best[1] = theirs;
    }
    // Sizes come first because the line loop stops at the end of the shorter file and would miss
    // extra lines in the other.
    bool same = std::filesystem::file_size("OURS.SRT") == std::filesystem::file_size("THEIRS.SRT");
    if (same) {
        std::ifstream a("OURS.SRT", std::ios::binary), b("THEIRS.SRT", std::ios::binary);
        std::string x, y;
        while (same && std::getline(a, x) && std::getline(b, y)) same = x == y;
    }
    std::printf("ours:   %.3f s, peak %.1f MB\n", best[0].seconds, best[0].peakKilobytes / 1024.0);
    std::printf("sort:   %.3f s, peak %.1f MB  (LC_ALL=C sort -S 64M)\n", best[1].seconds, best[1].peakKilobytes / 1024.0);
    std::printf("ratio:  %.2f (ours / sort, best of %d)\n", best[0].seconds / best[1].seconds, rounds);
    std::printf("same output: %s\n", same ? "yes" : "NO");
    // 2000000 gives "2M", 1500000 gives "1500k" and 1234 stays "1234".
    const std::string size = lines % 1000000 == 0 ? std::to_string(lines / 1000000) + "M"
                             : lines % 1000 == 0  ? std::to_string(lines / 1000) + "k"
                                                  : std::to_string(lines);
    if (same) {
        BenchResult::Ratio(("sort_" + size + "_lines").c_str(), best[0].seconds, best[1].seconds, "s", "ratio<=1");
        BenchResult::Ratio(("sort_" + size + "_peak_rss").c_str(), best[0].peakKilobytes / 1024.0,
                           best[1].peakKilobytes / 1024.0, "MB", "-");
    } else {
        BenchResult::Missing(("sort_" + size + "_lines").c_str(), "ratio<=1", "the two sorted files differ");
    }

    std::filesystem::current_path("/");
    std::filesystem::remove_all(directory);
    return same ? 0 : 1;
}
