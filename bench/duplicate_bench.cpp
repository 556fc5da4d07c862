// Benchmark of the duplicate check over a big collection.
//
//   build/bench/duplicate_bench [databases (default 90)] [recipes each (default 20000)]
//
// Makes the databases (sample titles, many with a number or a word added, so
// that most keys differ and some groups form; about 2% flagged for deletion)
// and runs the whole run driver of pondrel over all of them: save of the
// parameter file, gathering, sort, duplicate search with DUPES.TXT, summary,
// the screen drawn into the grid as the program does. The run is timed in a
// fresh child process, which also reads its own peak resident set (VmHWM).
//
// Baseline, measured in the same run: reading every INDEX.MME in 1 MiB blocks
// plus `LC_ALL=C sort -S 64M` (/usr/bin/sort, started here only) of the same
// work file that the run builds. Aims: ratio at most 1.5, peak below 100 MB.
//
// Also: the same run with its screen going to a pseudo-terminal against the
// run with the screen discarded (aim at most 1.1); the real build/pondrel run
// through its screens under a pseudo-terminal: its time from Enter to its end
// against the same baseline and its peak resident set from wait4; and, for scale, a run with every option on (subset matches, both
// ignore settings, the sorted title list too).
//
// --run DIRECTORY RESULT MODE OPTIONS is the child; MODE is discard or
// terminal, OPTIONS "default" or "all".
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_result.h"
#include "bench/real_program_run.h"
#include "bench/sample_collection.h"
#include "bench/self_child.h"
#include "checker/checker_option_table.h"
#include "checker/checker_options.h"
#include "checker/comparison_key.h"
#include "checker/pondrel_profile.h"
#include "checker/run_checker.h"
#include "dbfiles/index_record.h"
#include "dbfiles/work_file.h"
#include "platform/run_time_error.h"
#include "platform/terminal.h"
#include "shell/parameter_file.h"
#include "shell/path_table.h"
#include "shell/work_file_screens.h"

namespace {

namespace fs = std::filesystem;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string DatabaseName(int d) {
    return std::string(d < 10 ? "DB0" : "DB") + std::to_string(d);
}

// databases x recipes records; written in blocks so that this process stays
// small (its peak is inherited by the program it forks).
void MakeDatabases(const fs::path& root, int databases, int recipes) {
    const std::vector<std::string>& titles = SampleCollection::Titles();
    static const char* const words[] = {" II", " (Low Fat)", " with Rice", " Deluxe", "  #2", " for Two"};
    std::mt19937_64 random(1800);
    std::vector<char> block;
    for (int d = 1; d <= databases; ++d) {
        fs::create_directories(root / DatabaseName(d));
        std::ofstream out(root / DatabaseName(d) / "INDEX.MME", std::ios::binary);
        for (int r = 0; r <= recipes;) {
            block.assign(static_cast<std::size_t>(std::min(1000, recipes + 1 - r)) * DbFiles::RecordSize, 0);
            for (std::size_t at = 0; at < block.size(); at += DbFiles::RecordSize, ++r) {
                char* record = block.data() + at;
                for (std::size_t i = 0; i + 8 <= DbFiles::RecordSize; i += 8) {
                    std::uint64_t bits = random();
                    std::memcpy(record + i, &bits, 8);
                }
                if (r == 0) continue;  // the header record
                std::string title = titles[random() % titles.size()];
                switch (random() % 6) {
                case 0: break;  // the sample title as it is
                case 1: title += words[random() % 6]; break;
                default: title += " " + std::to_string(random() % 5000); break;
                }
                if (title.size() > 60) title.resize(60);
                record[0] = static_cast<char>(title.size());
                std::memcpy(record + 1, title.data(), title.size());
                const bool flagged = random() % 50 == 0;
                record[121] = static_cast<char>(flagged ? 0x30 : 0);
                record[122] = static_cast<char>(flagged ? 0x75 : 0);
            }
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
}

Checker::CheckerOptions Options(const std::string& which) {
    Checker::CheckerOptions options;  // the defaults: duplicates only, exact keys
    if (which == "all") {
        options.KeepSortedList = options.IgnoreSpecial = options.IgnoreNumerics = options.SubsetMatches = true;
        options.IncludeFlagged = true;
    }
    return options;
}

Shell::PathTable Paths(int databases) {
    Shell::PathTable paths = Shell::CreatePathTable();
    for (int d = 1; d <= databases; ++d)
        Shell::PathAt(paths, 1 + (d - 1) / 10, 1 + (d - 1) % 10) = ".\\" + DatabaseName(d) + "\\";
    paths.OutputPath = ".\\";
    return paths;
}

long OwnPeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The child: one whole run; writes seconds and its peak (kB) to the result
// file, or nothing when the run failed.
int ChildRun(const std::string& directory, const std::string& resultFile, const std::string& mode,
             const std::string& which) {
    fs::current_path(directory);
    const bool terminal = mode == "terminal";
    if (terminal && !Platform::OpenTerminal()) return 2;
    int databases = 0;
    while (databases < 90 && fs::exists(DatabaseName(databases + 1))) ++databases;
    static Shell::ProgramProfile profile = Checker::PondrelProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.settings.paths = Paths(databases);
    state.settings.optionValues = Checker::ValuesOf(Options(which));
    fs::remove("DUPES.TXT");
    double start = Now();
    try {
        Checker::RunChecker(state);
    } catch (const Platform::RunTimeError& error) {
        if (terminal) Platform::RestoreTerminal();
        std::fprintf(stderr, "run failed: error %d in section %d\n", error.number, state.marks.Section);
        return 1;
    }
    double seconds = Now() - start;
    if (terminal) {
        Platform::FlushScreen();
        Platform::RestoreTerminal();
    }
    std::ofstream(resultFile) << seconds << " " << OwnPeakKilobytes() << "\n";
    return 0;
}

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMegabytes = 0;
    double cpuSeconds = 0;  // the child's own user + system time
};

// Runs the child with its screen discarded or on a pseudo-terminal.
Run RunChild(const fs::path& root, const std::string& mode, const std::string& which) {
    const fs::path result = root / "RESULT";
    fs::remove(result);
    Run run;
    const SelfChild::Outcome outcome =
        SelfChild::Run({"--run", root.string(), result.string(), mode, which}, mode == "terminal");
    std::ifstream in(result);
    long kilobytes = 0;
    run.ok = outcome.ok && static_cast<bool>(in >> run.seconds >> kilobytes);
    run.cpuSeconds = outcome.cpuSeconds;
    run.peakMegabytes = static_cast<double>(kilobytes) / 1024.0;
    return run;
}

// The fastest time and CPU time of the runs, the highest peak.
void KeepBest(Run& best, const Run& run) {
    if (!run.ok) return;
    if (!best.ok || run.seconds < best.seconds) best.seconds = run.seconds;
    if (!best.ok || run.cpuSeconds < best.cpuSeconds) best.cpuSeconds = run.cpuSeconds;
    best.peakMegabytes = std::max(best.peakMegabytes, run.peakMegabytes);
    best.ok = true;
}

Run BestOf(int times, const fs::path& root, const std::string& mode,
           const std::string& which) {
    Run best;
    for (int i = 0; i < times; ++i) {
        Run run = RunChild(root, mode, which);
        if (!run.ok) return run;
        KeepBest(best, run);
    }
    return best;
}

// The report was written to its end: its last line is the closing line.
bool ReportComplete(const fs::path& report, std::string& closing) {
    std::ifstream in(report, std::ios::binary);
    std::string line;
    closing.clear();
    while (std::getline(in, line))
        if (!line.empty() && line != "\r") closing = line;
    if (!closing.empty() && closing.back() == '\r') closing.pop_back();
    return closing.find(" potential duplicates found") != std::string::npos;
}

// The baseline's work file: the one the run builds, made here once.
void MakeBaselineWorkFile(const fs::path& root, int databases) {
    fs::current_path(root);
    static Shell::ProgramProfile profile = Checker::PondrelProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.settings.paths = Paths(databases);
    const Checker::CheckerOptions options = Options("default");
    DbFiles::GatherRules rules{
        [&options](const DbFiles::IndexRecord& record) { return Checker::GathersRecipe(record, options); },
        [&options](std::string_view title) { return Checker::MakeComparisonKey(title, options); }};
    Shell::BuildWorkFileOnScreen(state, rules);
    fs::rename(DbFiles::WorkFileName, "BASELINE.TXT");
}

double ReadIndexes(const fs::path& root, int databases) {
    double start = Now();
    std::vector<char> buffer(1 << 20);
    for (int d = 1; d <= databases; ++d) {
        int in = ::open((root / DatabaseName(d) / "INDEX.MME").c_str(), O_RDONLY);
        while (::read(in, buffer.data(), buffer.size()) > 0) {
        }
        ::close(in);
    }
    return Now() - start;
}

// The real program through its screens: title, path screen, options screen.
RealProgram::Ended RealRun(const fs::path& root, int databases) {
    const auto lines = Shell::ParameterLines(Checker::ValuesOf(Options("default")), Paths(databases));
    {
        std::ofstream out(root / "PONR.PRM", std::ios::binary);
        for (const auto& line : lines) out << line << "\r\n";
    }
    fs::remove(root / "DUPES.TXT");
    RealProgram::Running program = RealProgram::Start("pondrel", root.string());
    RealProgram::TypeKeys(program, RealProgram::KeysOfWholeRun());
    return RealProgram::WaitForEnd(program, 300);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--run") return ChildRun(argv[2], argv[3], argv[4], argv[5]);
    const int databases = std::clamp(argc > 1 ? std::atoi(argv[1]) : 90, 1, 90);
    const int recipes = std::max(1, argc > 2 ? std::atoi(argv[2]) : 20000);
    const fs::path root = SampleCollection::ScratchDirectory("duplicate-bench");
    const std::string titles = std::to_string(static_cast<long>(databases) * recipes / 1000) + "k";

    double made = Now();
    MakeDatabases(root, databases, recipes);
    MakeBaselineWorkFile(root, databases);
    std::printf("%d databases x %d recipes made in %.1f s; work file %.1f MB\n", databases, recipes, Now() - made,
                static_cast<double>(fs::file_size(root / "BASELINE.TXT")) / 1e6);

    double baseline = 1e30;
    for (int i = 0; i < 3; ++i) baseline = std::min(baseline, ReadIndexes(root, databases) +
                                                   Baseline::OutsideSort(root / "BASELINE.TXT", root / "BASELINE.SRT", "64M"));
    fs::remove(root / "BASELINE.SRT");

    const std::string figure = "pondrel_" + titles + "_titles";
    Run discarded = BestOf(3, root, "discard", "default");
    std::string closing;
    if (!discarded.ok || !ReportComplete(root / "DUPES.TXT", closing)) {
        BenchResult::Missing(figure.c_str(), "ratio<=1.5", "the run did not finish or wrote no complete DUPES.TXT");
        BenchResult::Missing((figure + "_pass_rss").c_str(), "<100", "no complete run");
    } else {
        std::printf("whole run over %s titles: %.3f s, peak %.1f MB; baseline (read indexes + LC_ALL=C sort -S 64M) "
                    "%.3f s; ratio %.2f (aim <= 1.5)\n  DUPES.TXT ends: %s\n",
                    titles.c_str(), discarded.seconds, discarded.peakMegabytes, baseline,
                    discarded.seconds / baseline, closing.c_str());
        BenchResult::Ratio(figure.c_str(), discarded.seconds, baseline, "s", "ratio<=1.5");
        BenchResult::Value((figure + "_pass_rss").c_str(), discarded.peakMegabytes, "MB", "<100");

        // Taken in turns, so that other load on the machine falls on both.
        Run shown, quiet = discarded;
        for (int i = 0; i < 4; ++i) {
            KeepBest(shown, RunChild(root, "terminal", "default"));
            KeepBest(quiet, RunChild(root, "discard", "default"));
        }
        if (shown.ok) {
            std::printf("screen to a pseudo-terminal: %.3f s wall / %.3f s CPU against %.3f s / %.3f s discarded, "
                        "ratio wall %.3f, CPU %.3f (aim <= 1.1)\n",
                        shown.seconds, shown.cpuSeconds, quiet.seconds, quiet.cpuSeconds, shown.seconds / quiet.seconds,
                        shown.cpuSeconds / quiet.cpuSeconds);
            BenchResult::Ratio("pondrel_pty_vs_discarded", shown.seconds, quiet.seconds, "s", "ratio<=1.1");
            BenchResult::Ratio("pondrel_pty_vs_discarded_cpu", shown.cpuSeconds, quiet.cpuSeconds, "s", "-");
        } else {
            BenchResult::Missing("pondrel_pty_vs_discarded", "ratio<=1.1", "the run on a pseudo-terminal failed");
        }

        Run every = BestOf(1, root, "discard", "all");
        if (every.ok) {
            std::printf("every option on (subset matches, ignore settings, title list): %.3f s, peak %.1f MB, "
                        "ratio %.2f to the baseline\n",
                        every.seconds, every.peakMegabytes, every.seconds / baseline);
            BenchResult::Ratio((figure + "_all_options").c_str(), every.seconds, baseline, "s", "-");
        }
        fs::remove(root / "TITLES.TXT");

        RealProgram::Ended real = RealRun(root, databases);
        if (real.exited && real.code == 0 && ReportComplete(root / "DUPES.TXT", closing)) {
            std::printf("build/pondrel through its screens: %.3f s from Enter to its end, peak RSS %.1f MB "
                        "(this benchmark's own peak: %.1f MB), "
                        "%ld bytes to the terminal\n",
                        real.secondsAfterLastKey, static_cast<double>(real.peakKilobytes) / 1024.0,
                        static_cast<double>(OwnPeakKilobytes()) / 1024.0, real.bytes);
            BenchResult::Ratio(("pondrel_" + titles + "_program_run").c_str(), real.secondsAfterLastKey, baseline, "s",
                               "ratio<=1.5");
            BenchResult::Value(("pondrel_" + titles + "_program_rss").c_str(),
                               static_cast<double>(real.peakKilobytes) / 1024.0, "MB", "<100");
        } else {
            BenchResult::Missing(("pondrel_" + titles + "_program_rss").c_str(), "<100",
                                 "build/pondrel did not end normally (exit " + std::to_string(real.code) + ")");
        }
    }

    fs::current_path("/");
    fs::remove_all(root);
    return 0;
}
