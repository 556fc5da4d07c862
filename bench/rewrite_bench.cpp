// Benchmark of the sorted index rewrite.
//
//   build/bench/rewrite_bench [--quick]
//
// Rewrites a database of 100,000 recipes and prints its time as a ratio to a
// baseline measured in the same run: copying the index plus "LC_ALL=C sort"
// of its work file (/usr/bin/sort, started here only); and a second ratio to
// the same baseline with its copy fsync'ed, as the rewrite must fsync
// INDEX.NEW before the replacement. --make DIRECTORY RECIPES only writes a
// database, for profiling by hand. Prints the peak
// resident memory of a rewrite at 100,000 and 1,000,000 recipes (each in a
// fresh child process; --quick skips the million), and the cost of the
// per-record progress display: the rewrite with its screen going to a
// pseudo-terminal against the same rewrite with the screen discarded.
// Each figure is also printed as a RESULT line (bench/bench_result.h).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_result.h"
#include "bench/sample_collection.h"
#include "bench/self_child.h"
#include "dbfiles/index_file.h"
#include "dbfiles/index_record.h"
#include "dbfiles/new_index.h"
#include "dbfiles/work_file.h"
#include "platform/buffered_io.h"
#include "platform/terminal.h"
#include "shell/path_table.h"
#include "shell/work_file_screens.h"
#include "sorter/rewrite_index.h"
#include "sorter/rewrite_work_file.h"
#include "sorter/sorter_options.h"
#include "sorter/title_filter.h"
#include "sorter/velmora_profile.h"


namespace {

namespace fs = std::filesystem;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A database of count recipes: sample titles, some with a number or doubled
// spaces added so that titles repeat and filters have work; random bytes in
// the rest of each record.
void MakeDatabase(const fs::path& directory, std::int64_t count) {
    fs::create_directories(directory);
    const std::vector<std::string>& titles = SampleCollection::Titles();
    std::mt19937 random(42);
    std::ofstream out(directory / "INDEX.MME", std::ios::binary);
    std::vector<char> record(DbFiles::RecordSize);
    for (std::int64_t r = 1; r <= count + 1; ++r) {
        for (auto& byte : record) byte = static_cast<char>(random());
        if (r > 1) {
            std::string title = titles[random() % titles.size()];
            if (random() % 3 == 0) title += "  " + std::to_string(random() % 1000);
            title = title.substr(0, 60);
            record[0] = static_cast<char>(title.size());
            std::copy(title.begin(), title.end(), record.begin() + 1);
            record[121] = static_cast<char>(random() % 50 == 0 ? 0x30 : 0);
            record[122] = static_cast<char>(random() % 50 == 0 ? 0x75 : 0);
        }
        out.write(record.data(), DbFiles::RecordSize);
    }
}

// The work file a rewrite would sort, for the baseline's sort.
void MakeWorkFile(const fs::path& index, const fs::path& workFile) {
    std::ifstream in(index, std::ios::binary);
    std::ofstream out(workFile, std::ios::binary);
    std::vector<char> record(DbFiles::RecordSize);
    in.read(record.data(), DbFiles::RecordSize);
    for (std::int64_t r = 2; in.read(record.data(), DbFiles::RecordSize); ++r) {
        std::string title(record.data() + 1, std::min<int>(static_cast<unsigned char>(record[0]), 60));
        title.resize(60, ' ');
        out << Shell::UpperCase(title) << title << ' ' << r << " \r\n";
    }
}

// Runs the rewrite of directory in a fresh child process; the child writes
// its time to the result file. With a terminal, the child's standard input
// and output are a pseudo-terminal of 25 x 80 whose output is read and dropped.
struct RewriteRun {
    double seconds = 0;      // the rewrite's wall time, measured in the child
    double cpuSeconds = 0;   // the child's whole CPU time
    long peakKilobytes = 0;
    std::string phases;      // the breakdown, when asked for
};

RewriteRun Collect(const SelfChild::Outcome& done, const fs::path& result) {
    RewriteRun run;
    std::ifstream in(result);
    in >> run.seconds;
    std::getline(in, run.phases);
    std::getline(in, run.phases);
    run.cpuSeconds = done.cpuSeconds;
    run.peakKilobytes = done.peakKilobytes;
    if (!done.ok) std::fprintf(stderr, "rewrite child failed\n");
    return run;
}

enum class Screen { Discarded, Terminal, Breakdown };

RewriteRun RunRewrite(const fs::path& directory, Screen screen) {
    const bool terminal = screen == Screen::Terminal;
    fs::path result = directory / "RESULT";
    fs::remove(result);
    SelfChild::Outcome done = SelfChild::Run(
        {"--rewrite", directory.string(), result.string(),
         terminal ? "terminal" : screen == Screen::Breakdown ? "breakdown" : "discard"},
        terminal);
    return Collect(done, result);
}

long PeakMegabytesSoFar() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

int ChildRewrite(const std::string& directory, const std::string& resultFile, const std::string& mode) {
    fs::current_path(directory);
    const bool terminal = mode == "terminal";
    if (terminal && !Platform::OpenTerminal()) return 2;
    static const Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    const Sorter::SorterOptions options{false, true, true, false, true, true, std::string("-()").append(12, ' ')};
    state.settings.optionValues = Sorter::ValuesOf(options);
    state.settings.paths.OutputPath = ".\\";
    double start = Now();
    char phases[256] = "";
    if (mode == "breakdown") {
        // The steps of RewriteIndex one by one, with the peak memory after each.
        const Platform::Directory current = Platform::OpenDirectory(".\\");
        std::int64_t gathered = Sorter::BuildRewriteWorkFileOnScreen(
            state, 1, current, [&options](std::string_view title) { return Sorter::FilterTitle(title, options); });
        double built = Now();
        long builtPeak = PeakMegabytesSoFar();
        Shell::SortWorkFileOnScreen(state, gathered);
        double sorted = Now();
        long sortedPeak = PeakMegabytesSoFar();
        // The steps of the rewrite skeleton (index_rewrite.h) by hand, so
        // that the replacement is timed apart.
        Platform::BufferedReader sortedFile = Platform::OpenTextFile(DbFiles::SortedFileName);
        DbFiles::IndexReader oldIndex = DbFiles::OpenIndexForReading(current);
        DbFiles::NewIndex newIndex = DbFiles::OpenNewIndex(current);
        Sorter::WriteSortedRecords(state, ".\\", sortedFile, gathered, oldIndex, newIndex);
        DbFiles::CloseIndex(oldIndex);
        DbFiles::FinishNewIndex(newIndex);
        double written = Now();
        long writtenPeak = PeakMegabytesSoFar();
        DbFiles::CommitNewIndex(newIndex);
        double replaced = Now();
        std::snprintf(phases, sizeof phases,
                      "build %.3f s (peak %ld MB), sort %.3f s (%ld MB), rewrite loop with fsync %.3f s (%ld MB), "
                      "replacement %.3f s",
                      built - start, builtPeak, sorted - built, sortedPeak, written - sorted, writtenPeak,
                      replaced - written);
    } else {
        Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\"));
    }
    double seconds = Now() - start;
    if (terminal) {
        Platform::FlushScreen();
        Platform::RestoreTerminal();
    }
    std::ofstream(resultFile) << seconds << "\n" << phases << "\n";
    return 0;
}

double Best(int times, const std::function<double()>& measure) {
    double best = 1e30;
    for (int i = 0; i < times; ++i) best = std::min(best, measure());
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--rewrite") return ChildRewrite(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::string(argv[1]) == "--make") {
        // A database to profile by hand: --make DIRECTORY RECIPES.
        MakeDatabase(argv[2], std::atoll(argv[3]));
        return 0;
    }
    bool quick = argc > 1 && std::string(argv[1]) == "--quick";

    std::string pattern = (fs::temp_directory_path() / "rewrite-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path root = pattern;

    const fs::path small = root / "small";
    MakeDatabase(small, 100000);
    MakeWorkFile(small / "INDEX.MME", small / "WORK.TXT");
    fs::copy_file(small / "INDEX.MME", root / "ORIGINAL.MME");

    // Every rewrite starts from the same unsorted index.
    auto restore = [&] { fs::copy_file(root / "ORIGINAL.MME", small / "INDEX.MME", fs::copy_options::overwrite_existing); };

    double baseline = Best(3, [&] { return Baseline::Copy(small / "INDEX.MME", small / "COPY.MME", false) +
                                               Baseline::OutsideSort(small / "WORK.TXT", small / "WORK.SRT", ""); });
    // The same with the copy fsync'ed: the one disk flush the rewrite cannot leave out.
    double syncedBaseline = Best(3, [&] {
        fs::remove(small / "COPY.MME");
        return Baseline::Copy(small / "INDEX.MME", small / "COPY.MME", true) +
               Baseline::OutsideSort(small / "WORK.TXT", small / "WORK.SRT", "");
    });
    fs::remove(small / "COPY.MME");
    RewriteRun best;
    best.seconds = 1e30;
    for (int i = 0; i < 5; ++i) {
        restore();
        RewriteRun run = RunRewrite(small, Screen::Discarded);
        if (run.seconds < best.seconds) best = run;
    }
    std::printf("rewrite of 100,000 recipes: %.3f s, baseline (copy + LC_ALL=C sort) %.3f s, ratio %.2f (aim <= 2)\n",
                best.seconds, baseline, best.seconds / baseline);
    std::printf("  against a baseline whose copy is fsync'ed too: %.3f s, ratio %.2f\n", syncedBaseline,
                best.seconds / syncedBaseline);
    std::printf("peak RSS at 100,000 recipes: %.1f MB (limit 64)\n", best.peakKilobytes / 1024.0);
    BenchResult::Ratio("velmora_rewrite_100k", best.seconds, baseline, "s", "ratio<=2");
    BenchResult::Ratio("velmora_rewrite_100k_vs_fsync_copy", best.seconds, syncedBaseline, "s", "-");
    BenchResult::Value("velmora_rewrite_100k_pass_rss", best.peakKilobytes / 1024.0, "MB", "<64");
    restore();
    std::printf("  where the time goes: %s\n", RunRewrite(small, Screen::Breakdown).phases.c_str());

    // The display's cost is CPU time (formatting, escape sequences, writes to
    // the terminal); the wall time also carries the disk's fsync.
    RewriteRun discarded, toTerminal;
    discarded.seconds = toTerminal.seconds = discarded.cpuSeconds = toTerminal.cpuSeconds = 1e30;
    for (int i = 0; i < 5; ++i) {
        restore();
        RewriteRun quiet = RunRewrite(small, Screen::Discarded);
        restore();
        RewriteRun shown = RunRewrite(small, Screen::Terminal);
        discarded.seconds = std::min(discarded.seconds, quiet.seconds);
        discarded.cpuSeconds = std::min(discarded.cpuSeconds, quiet.cpuSeconds);
        toTerminal.seconds = std::min(toTerminal.seconds, shown.seconds);
        toTerminal.cpuSeconds = std::min(toTerminal.cpuSeconds, shown.cpuSeconds);
    }
    std::printf("progress display: to a pseudo-terminal %.3f s wall / %.3f s CPU, discarded %.3f s / %.3f s; "
                "ratio wall %.3f, CPU %.3f (aim <= 1.10)\n",
                toTerminal.seconds, toTerminal.cpuSeconds, discarded.seconds, discarded.cpuSeconds,
                toTerminal.seconds / discarded.seconds, toTerminal.cpuSeconds / discarded.cpuSeconds);
    BenchResult::Ratio("velmora_rewrite_pty_vs_discarded", toTerminal.seconds, discarded.seconds, "s", "ratio<=1.1");
    BenchResult::Ratio("velmora_rewrite_pty_vs_discarded_cpu", toTerminal.cpuSeconds, discarded.cpuSeconds, "s", "-");

    if (!quick) {
        fs::remove_all(small);
        const fs::path large = root / "large";
        MakeDatabase(large, 1000000);
        RewriteRun run = RunRewrite(large, Screen::Breakdown);
        std::printf("rewrite of 1,000,000 recipes: %.3f s, peak RSS %.1f MB (limit 64)\n  where: %s\n", run.seconds,
                    run.peakKilobytes / 1024.0, run.phases.c_str());
        BenchResult::Value("velmora_rewrite_1M_pass_rss", run.peakKilobytes / 1024.0, "MB", "<64");
    }
    fs::remove_all(root);
    return 0;
}
