// Benchmark of --diff: two indexes of one database compared recipe by recipe.
//
//   build/bench/diff_bench [RECIPES]      (default 1,000,000)
//
// The kept index is a sample database; the index in use holds its recipes in
// another order (as a sort leaves them), every 100th title changed, every
// 500th recipe gone and 1,000 new ones. The real velmora --diff runs on them
// (its output discarded), best of three, against the time of reading both
// indexes from the page cache in 1 MiB blocks (aim: at most twice that), and
// its peak resident set (aim: below the 64 MB a rewrite may take).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_result.h"
#include "bench/real_program_run.h"
#include "bench/sample_collection.h"
#include "dbfiles/index_record.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

double ReadBoth(const fs::path& directory) {
    const double start = RealProgram::Now();
    std::vector<char> buffer(1 << 20);
    for (const char* name : {"INDEX.ORG", "INDEX.MME"}) {
        const int file = ::open((directory / name).c_str(), O_RDONLY);
        if (file < 0) std::abort();
        while (::read(file, buffer.data(), buffer.size()) > 0) {
        }
        ::close(file);
    }
    return RealProgram::Now() - start;
}

// INDEX.MME: the recipes of INDEX.ORG shuffled, some changed, some gone, some new.
void MakeChangedIndex(const fs::path& directory, int recipes) {
    const int in = ::open((directory / "INDEX.ORG").c_str(), O_RDONLY);
    std::FILE* out = std::fopen((directory / "INDEX.MME").c_str(), "wb");
    if (in < 0 || !out) std::abort();
    std::vector<std::uint32_t> order(static_cast<std::size_t>(recipes));
    for (int i = 0; i < recipes; ++i) order[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i + 2);
    std::mt19937 random(5);
    std::shuffle(order.begin(), order.end(), random);
    DbFiles::IndexRecord record;
    if (::pread(in, record.bytes.data(), DbFiles::RecordSize, 0) != DbFiles::RecordSize) std::abort();
    std::fwrite(record.bytes.data(), 1, DbFiles::RecordSize, out);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] % 500 == 0) continue;
        if (::pread(in, record.bytes.data(), DbFiles::RecordSize, (order[i] - 1) * off_t{DbFiles::RecordSize}) !=
            DbFiles::RecordSize)
            std::abort();
        if (order[i] % 100 == 1) DbFiles::SetTitle(record, DbFiles::TitleOf(record).substr(0, 50) + " (changed)");
        std::fwrite(record.bytes.data(), 1, DbFiles::RecordSize, out);
    }
    for (int i = 0; i < 1000; ++i) {
        for (auto& byte : record.bytes) byte = static_cast<std::uint8_t>(random());
        DbFiles::SetTitle(record, "New recipe " + std::to_string(i));
        std::fwrite(record.bytes.data(), 1, DbFiles::RecordSize, out);
    }
    if (std::fclose(out) != 0) std::abort();
    ::close(in);
}

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
    int status = -1;
};

Run RunDiff(const fs::path& directory) {
    const std::string program = RealProgram::ProgramPath("velmora");
    std::vector<std::string> arguments = {program, "--diff", directory.string() + "/", "INDEX.ORG"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    Run run;
    const double start = RealProgram::Now();
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::abort();
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) std::abort();
    run.seconds = RealProgram::Now() - start;
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const int recipes = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const fs::path root = SampleCollection::ScratchDirectory("diff-bench");
    const fs::path directory = root / "DB";
    SampleCollection::MakeDatabase(directory, recipes, 3);
    fs::rename(directory / "INDEX.MME", directory / "INDEX.ORG");
    MakeChangedIndex(directory, recipes);
    ReadBoth(directory);  // into the page cache
    double baseline = 1e9;
    Run best;
    best.seconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        baseline = std::min(baseline, ReadBoth(directory));
        const Run run = RunDiff(directory);
        if (run.status != 1) {
            std::fprintf(stderr, "diff_bench: velmora --diff ended with status %d\n", run.status);
            fs::remove_all(root);
            return 1;
        }
        if (run.seconds < best.seconds) best.seconds = run.seconds;
        best.peakKilobytes = std::max(best.peakKilobytes, run.peakKilobytes);
    }
    const std::string size = recipes % 1000000 == 0   ? std::to_string(recipes / 1000000) + "M"
                             : recipes % 1000 == 0 ? std::to_string(recipes / 1000) + "k"
                                                   : std::to_string(recipes);
    std::printf("velmora --diff of %d recipes against a shuffled, changed copy: %.3f s (reading both indexes "
                "%.3f s), peak RSS %.1f MB\n",
                recipes, best.seconds, baseline, best.peakKilobytes / 1024.0);
    BenchResult::Ratio(("diff_" + size + "_time").c_str(), best.seconds, baseline, "s", "ratio<=2");
    BenchResult::Value(("diff_" + size + "_peak_rss").c_str(), best.peakKilobytes / 1024.0, "MB", "<64");
    fs::remove_all(root);
    return 0;
}
