// How the three programs grow with the size of a database: the real
// programs typed through their screens, at 10,000, 100,000 and 1,000,000
// recipes (and 4,000,000 with --large), each in a tmux window of 80 x 25 with
// a client attached (a terminal that draws what it is sent, as for a person
// watching) and on a pseudo-terminal whose output is read and dropped.
//
//   build/bench/growth_bench [--large] [--sizes N,N,...] [--rounds N]
//
// One database of sample recipes per size (SampleCollection), every recipe
// given a repeated category so that tazorin changes each one. Per program
// and size, printed as RESULT lines:
//   velmora (sorting only): seconds from Enter to its end against a durable
//     copy of INDEX.MME (fsync'ed) plus `LC_ALL=C sort` of its work lines;
//   tazorin with all four rules: against the same durable copy, and against
//     tazorin with every rule off;
//   pondrel (duplicates, default options): against reading INDEX.MME plus
//     `LC_ALL=C sort` of its work lines;
//   each with its peak resident set (wait4 on the pseudo-terminal, GNU time's
//   %M in tmux), and the display's cost: the tmux run against the
//   pseudo-terminal run.
// Aims: velmora at most 1.5 in tmux at 100,000 and 1.25 on the
// pseudo-terminal from 1,000,000; tazorin's rules at most 1.5 from 100,000
// and its peak below 64 MB at 1,000,000; pondrel at most 1.0; the display at
// most 1.05. Below 100,000 the figures are for scale.
//
// Each run starts from the same unsorted index, in a directory as before any
// run (no INDEX.BAK, no kept indexes), after a sync. A round measures the
// baselines and then every program once in tmux and once on the
// pseudo-terminal, the two in turns (tmux first in the first round, the
// pseudo-terminal first in the next, ...): on the machine this was written
// on, the first of a program's two runs was up to 1.7 times slower than the
// second whenever other writing came before it (the baselines, another
// program), with the disk idle and the same files in place. The figures are
// the medians over --rounds rounds (default 3) of each round's ratio, the
// highest peak. tmux missing: its figures are
// "not measured". Needs about 4 times the index's size free in $TMPDIR
// (10 GB at 4,000,000).
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_result.h"
#include "bench/real_program_run.h"
#include "bench/sample_collection.h"
#include "checker/checker_options.h"
#include "checker/comparison_key.h"
#include "dbfiles/index_record.h"
#include "dbfiles/work_file.h"
#include "shell/path_table.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One run of a program: its seconds from Enter to the end and its peak.
struct Timing {
    bool ok = false;
    double seconds = 0;
    double peakMegabytes = 0;
};

void Keep(Timing& run, bool ok, double seconds, double peakMegabytes) {
    run.ok = ok;
    run.seconds = seconds;
    run.peakMegabytes = peakMegabytes;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs argv, waits; true on exit status 0.
bool RunCommand(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    std::vector<std::string> copies = words;
    for (std::string& word : copies) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool started = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return false;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool HaveTmux() { return RunCommand({"tmux", "-V"}) && fs::exists("/usr/bin/time"); }

double ModifiedAt(const fs::path& file) {
    struct stat info;
    if (::stat(file.c_str(), &info) != 0) return 0;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

double WallClock() {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The program in a tmux window of 80 x 25 on a server of its own, under GNU
// time, with a tmux client attached on a pseudo-terminal of 80 x 25 whose
// output is read and dropped (tmux drawing the window as for a person
// watching it). The keys of a whole run are typed into the client. The end
// is when GNU time wrote its line (the file's time of change).
void RunInTmux(const fs::path& directory, const std::string& program, Timing& run) {
    const std::string server = "growth-bench-" + std::to_string(::getpid());
    const fs::path result = directory / "TIME.OUT";
    fs::remove(result);
    // No status line: the window's 25 rows are all the program's.
    const fs::path configuration = directory / "TMUX.CNF";
    std::ofstream(configuration) << "set -g status off\n";
    const std::string path = RealProgram::ProgramPath(program);
    if (!RunCommand({"tmux", "-L", server, "-f", configuration.string(), "new-session", "-d", "-s", "run", "-x", "80",
                     "-y", "25", "-c", directory.string(), "/usr/bin/time", "-f", "%x %M", "-o", result.string(), path})) {
        std::fprintf(stderr, "tmux did not start %s\n", program.c_str());
        return;
    }
    int master = -1;
    winsize size{25, 80, 0, 0};
    const pid_t client = ::forkpty(&master, nullptr, nullptr, &size);
    if (client == 0) {
        ::setenv("TERM", "xterm", 1);
        ::execlp("tmux", "tmux", "-L", server.c_str(), "attach-session", "-t", "run", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    auto pump = [master](double seconds) {
        const double until = RealProgram::Now() + seconds;
        char buffer[65536];
        for (double left; (left = until - RealProgram::Now()) > 0;) {
            pollfd poller{master, POLLIN, 0};
            if (::poll(&poller, 1, static_cast<int>(left * 1000) + 1) > 0 && ::read(master, buffer, sizeof buffer) <= 0)
                return;
        }
    };
    double typed = 0;
    for (const std::string& key : RealProgram::KeysOfWholeRun()) {
        pump(0.4);
        if (::write(master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) std::perror("write");
        typed = WallClock();
    }
    int status = -1;
    long kilobytes = 0;
    for (int wait = 0; wait < 60000; ++wait) {  // up to 10 minutes
        std::ifstream in(result);
        if (in >> status >> kilobytes) break;
        pump(0.01);
    }
    RunCommand({"tmux", "-L", server, "kill-server"});
    ::close(master);
    ::waitpid(client, nullptr, 0);
    const double seconds = ModifiedAt(result) - typed;
    if (status != 0) std::fprintf(stderr, "%s in tmux ended with status %d\n", program.c_str(), status);
    Keep(run, status == 0, seconds, static_cast<double>(kilobytes) / 1024.0);
}

void RunOnPty(const fs::path& directory, const std::string& program, Timing& run) {
    RealProgram::Running running = RealProgram::Start(program, directory.string());
    RealProgram::TypeKeys(running, RealProgram::KeysOfWholeRun());
    RealProgram::Ended end = RealProgram::WaitForEnd(running, 600);
    if (!end.exited || end.code != 0) std::fprintf(stderr, "%s on a pty ended with status %d\n", program.c_str(), end.code);
    Keep(run, end.exited && end.code == 0, end.secondsAfterLastKey, static_cast<double>(end.peakKilobytes) / 1024.0);
}

// Every recipe with a category gets its first one again in the last slot
// (RemoveDuplicates takes it out); those without get "None" added.
void RepeatFirstCategories(const fs::path& index) {
    std::fstream file(index, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<char> block(1000 * DbFiles::RecordSize);
    for (std::int64_t at = 0;; at += static_cast<std::int64_t>(block.size())) {
        file.seekg(at);
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize got = file.gcount();
        if (got <= 0) break;
        for (std::streamsize r = at == 0 ? 1 : 0; (r + 1) * DbFiles::RecordSize <= got; ++r) {
            DbFiles::IndexRecord record;
            std::memcpy(record.bytes.data(), block.data() + r * DbFiles::RecordSize, DbFiles::RecordSize);
            const std::string first = DbFiles::CategoryOf(record, 1);
            if (!first.empty()) DbFiles::SetCategory(record, 5, first);
            std::memcpy(block.data() + r * DbFiles::RecordSize, record.bytes.data(), DbFiles::RecordSize);
        }
        file.clear();
        file.seekp(at);
        file.write(block.data(), got);
        if (got < static_cast<std::streamsize>(block.size())) break;
    }
}

// The work lines of velmora's rewrite (sorting only) and of pondrel's
// gathering (default options), for the outside sort of the baselines.
void MakeWorkFiles(const fs::path& index, const fs::path& rewriteLines, const fs::path& titleLines) {
    std::ifstream in(index, std::ios::binary);
    std::ofstream rewrite(rewriteLines, std::ios::binary), titles(titleLines, std::ios::binary);
    const Checker::CheckerOptions options{};
    DbFiles::IndexRecord record;
    in.read(reinterpret_cast<char*>(record.bytes.data()), DbFiles::RecordSize);
    for (std::int64_t r = 2; in.read(reinterpret_cast<char*>(record.bytes.data()), DbFiles::RecordSize); ++r) {
        const std::string title = DbFiles::TitleOf(record);
        rewrite << SampleCollection::RewriteWorkLine(title, r) << "\r\n";
        if (Checker::GathersRecipe(record, options))
            titles << DbFiles::TitleListLine(Checker::MakeComparisonKey(title, options), title, r - 1, ".\\DB\\")
                   << "\r\n";
    }
}

double ReadWhole(const fs::path& file) {
    const double start = RealProgram::Now();
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    }
    return RealProgram::Now() - start;
}

std::string SizeName(long recipes) {
    if (recipes % 1000000 == 0) return std::to_string(recipes / 1000000) + "M";
    if (recipes % 1000 == 0) return std::to_string(recipes / 1000) + "k";
    return std::to_string(recipes);
}

struct Program {
    const char* name;
    const char* parameterFile;
    std::vector<std::string> values;
    const char* evidence;  // a file the run leaves, relative to the directory
};

// What one round measured: the baselines, then every program once in tmux
// and once on the pseudo-terminal.
struct Round {
    double copy = 0, rewriteSort = 0, titleSort = 0, read = 0;
    Timing tmux[4], pty[4];
};

// A program's time against a baseline: the medians of its times, of the
// baselines and of the ratios of the two within each round (each pair was
// measured minutes apart at most, so a machine that slows down for a while
// moves both).
void Report(const std::string& figure, const std::vector<Round>& rounds, bool inTmux, int program,
            double (*baseline)(const Round&), const char* aim) {
    std::vector<double> ours, base, ratios;
    for (const Round& round : rounds) {
        const Timing& run = inTmux ? round.tmux[program] : round.pty[program];
        if (!run.ok || baseline(round) <= 0) continue;
        ours.push_back(run.seconds);
        base.push_back(baseline(round));
        ratios.push_back(run.seconds / baseline(round));
    }
    if (ours.empty()) {
        BenchResult::Missing(figure.c_str(), aim, "no run ended normally (or tmux is missing)");
        return;
    }
    BenchResult::RatioGiven(figure.c_str(), Median(ours), Median(base), Median(ratios), "s", aim);
}

double VelmoraBaseline(const Round& round) { return round.copy + round.rewriteSort; }
double CopyBaseline(const Round& round) { return round.copy; }
double RulesOffInTmux(const Round& round) { return round.tmux[2].ok ? round.tmux[2].seconds : 0; }
double RulesOffOnPty(const Round& round) { return round.pty[2].ok ? round.pty[2].seconds : 0; }
double PondrelBaseline(const Round& round) { return round.read + round.titleSort; }

// The display's cost: the tmux run against the pseudo-terminal run of the same round.
void ReportDisplay(const std::string& figure, const std::vector<Round>& rounds, int program) {
    std::vector<double> tmux, pty, ratios;
    for (const Round& round : rounds) {
        if (!round.tmux[program].ok || !round.pty[program].ok) continue;
        tmux.push_back(round.tmux[program].seconds);
        pty.push_back(round.pty[program].seconds);
        ratios.push_back(round.tmux[program].seconds / round.pty[program].seconds);
    }
    if (tmux.empty()) BenchResult::Missing(figure.c_str(), "ratio<=1.05", "a run did not end normally or tmux is missing");
    else BenchResult::RatioGiven(figure.c_str(), Median(tmux), Median(pty), Median(ratios), "s", "ratio<=1.05");
}

void ReportPeak(const std::string& figure, const std::vector<Round>& rounds, int program, const char* aim) {
    double peak = 0;
    bool any = false;
    for (const Round& round : rounds)
        for (const Timing* run : {&round.tmux[program], &round.pty[program]})
            if (run->ok) {
                any = true;
                peak = std::max(peak, run->peakMegabytes);
            }
    if (any) BenchResult::Value(figure.c_str(), peak, "MB", aim);
    else BenchResult::Missing(figure.c_str(), aim, "no run ended normally");
}

// The files a run leaves in the database directory besides INDEX.MME: each
// run starts without them, as the first run on the database.
void RemoveRunFiles(const fs::path& database) {
    for (const auto& entry : fs::directory_iterator(database)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("INDEX.", 0) == 0 && name != "INDEX.MME") fs::remove(entry.path());
    }
}

void MeasureSize(const fs::path& root, long recipes, int roundCount, bool tmux) {
    const std::string size = SizeName(recipes);
    const fs::path directory = root / size;
    const fs::path database = directory / "DB";
    double started = RealProgram::Now();
    SampleCollection::MakeDatabase(database, static_cast<int>(recipes), 4000);
    SampleCollection::MakeCategoryTable(database);
    RepeatFirstCategories(database / "INDEX.MME");
    fs::copy_file(database / "INDEX.MME", directory / "PRISTINE.MME");
    MakeWorkFiles(database / "INDEX.MME", directory / "REWRITE.TXT", directory / "GATHERED.TXT");
    std::printf("%s recipes: database and work lines made in %.1f s (index %.0f MB)\n", size.c_str(),
                RealProgram::Now() - started, static_cast<double>(fs::file_size(database / "INDEX.MME")) / 1e6);

    const std::vector<std::string> databases = {".\\DB\\"};
    const Program programs[] = {
        {"velmora", "VELM.PRM", {"N", "Y", "N", "N", "N", "N", std::string(15, ' ')}, "DB/INDEX.BAK"},
        {"tazorin", "TAZO.PRM", {"N", "Y", "Y", "Y", "Y", "Y"}, "CAT.TXT"},
        {"tazorin", "TAZO.PRM", {"N", "Y", "N", "N", "N", "N"}, "CAT.TXT"},
        {"pondrel", "PONR.PRM", {"N", "Y", "N", "N", "N", "N"}, "DUPES.TXT"},
    };
    std::vector<Round> rounds(static_cast<std::size_t>(roundCount));
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        Round& round = rounds[r];
        fs::remove(directory / "COPY.MME");
        round.copy = Baseline::Copy(database / "INDEX.MME", directory / "COPY.MME", true);
        fs::remove(directory / "COPY.MME");
        round.rewriteSort = Baseline::OutsideSort(directory / "REWRITE.TXT", directory / "SORTED.TXT", "");
        round.titleSort = Baseline::OutsideSort(directory / "GATHERED.TXT", directory / "SORTED.TXT", "");
        fs::remove(directory / "SORTED.TXT");
        round.read = ReadWhole(database / "INDEX.MME");
        std::printf("  baselines: durable copy %.3f s, sort of the rewrite lines %.3f s, reading the index %.3f s, "
                    "sort of the title lines %.3f s\n",
                    round.copy, round.rewriteSort, round.read, round.titleSort);
        for (int p = 0; p < 4; ++p) {
            const Program& program = programs[p];
            SampleCollection::WriteParameterFile(directory / program.parameterFile, program.values, databases);
            // Which of the two goes first alternates from round to round: a
            // run right after the writing of another was seen to be slower.
            for (const bool first : {true, false}) {
                const bool inTmux = first == (r % 2 == 0);
                if (inTmux && !tmux) continue;
                // Every run starts from the unsorted, uncorrected index, with
                // the directory as before any run and no writing left pending.
                fs::copy_file(directory / "PRISTINE.MME", database / "INDEX.MME", fs::copy_options::overwrite_existing);
                RemoveRunFiles(database);
                fs::remove(directory / program.evidence);
                ::sync();
                Timing& run = inTmux ? round.tmux[p] : round.pty[p];
                if (inTmux) RunInTmux(directory, program.name, run);
                else RunOnPty(directory, program.name, run);
                if (run.ok && !fs::exists(directory / program.evidence)) {
                    std::fprintf(stderr, "%s left no %s\n", program.name, program.evidence);
                    run.ok = false;
                }
            }
        }
    }
    for (const char* scratch : {"REWRITE.TXT", "GATHERED.TXT"}) fs::remove(directory / scratch);
    const char* names[] = {"velmora", "tazorin all rules", "tazorin rules off", "pondrel"};
    for (int p = 0; p < 4; ++p) {
        std::printf("  %-18s", names[p]);
        for (const Round& round : rounds)
            std::printf("  tmux %6.3f s %5.1f MB  pty %6.3f s %5.1f MB", round.tmux[p].seconds,
                        round.tmux[p].peakMegabytes, round.pty[p].seconds, round.pty[p].peakMegabytes);
        std::printf("\n");
    }

    const bool large = recipes >= 1000000;
    const bool middle = recipes >= 100000;
    const std::string v = "growth_velmora_" + size, t = "growth_tazorin_" + size, q = "growth_pondrel_" + size;
    Report(v + "_tmux", rounds, true, 0, VelmoraBaseline, recipes == 100000 ? "ratio<=1.5" : "-");
    Report(v + "_pty", rounds, false, 0, VelmoraBaseline, large ? "ratio<=1.25" : "-");
    ReportPeak(v + "_rss", rounds, 0, large ? "<64" : "-");
    ReportDisplay(v + "_tmux_vs_pty", rounds, 0);

    Report(t + "_tmux_vs_copy", rounds, true, 1, CopyBaseline, "-");
    Report(t + "_pty_vs_copy", rounds, false, 1, CopyBaseline, "-");
    Report(t + "_rules_tmux", rounds, true, 1, RulesOffInTmux, middle ? "ratio<=1.5" : "-");
    Report(t + "_rules_pty", rounds, false, 1, RulesOffOnPty, middle ? "ratio<=1.5" : "-");
    ReportPeak(t + "_rss", rounds, 1, large ? "<64" : "-");
    ReportDisplay(t + "_tmux_vs_pty", rounds, 1);

    Report(q + "_tmux", rounds, true, 3, PondrelBaseline, "ratio<=1.0");
    Report(q + "_pty", rounds, false, 3, PondrelBaseline, "ratio<=1.0");
    ReportPeak(q + "_rss", rounds, 3, "-");
    ReportDisplay(q + "_tmux_vs_pty", rounds, 3);

    fs::remove_all(directory);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes = {10000, 100000, 1000000};
    int rounds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--large") {
            sizes.push_back(4000000);
        } else if (argument == "--sizes" && i + 1 < argc) {
            sizes.clear();
            std::stringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::atol(item.c_str()));
        } else if (argument == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--large] [--sizes N,N,...] [--rounds N]\n", argv[0]);
            return 2;
        }
    }
    const bool tmux = HaveTmux();
    if (!tmux) std::printf("tmux or /usr/bin/time missing: only the pseudo-terminal runs\n");
    const fs::path root = SampleCollection::ScratchDirectory("growth-bench");
    for (const long recipes : sizes)
        MeasureSize(root, recipes, rounds > 0 ? rounds : 3, tmux);
    fs::remove_all(root);
    return 0;
}
