// How the three programs grow with the size of a database, against what a
// user would run instead: at 10,000, 100,000 and 1,000,000 recipes (and
// 4,000,000 with --large), on all the machine's CPUs and on two.
//
//   build/bench/growth_bench [--large] [--sizes N,N,...] [--rounds N] [--idle SECONDS]
//
// Per size, one database of sample recipes (SampleCollection) in four
// directories, each index a hard link of a pristine copy that no run
// changes (the programs replace INDEX.MME by a rename, never in place):
//   DB      the unsorted index, a table of 2,000 category names (the 400
//           sample names and made-up ones);
//   DB20    the same index, a table of the first 20 sample names;
//   DBALL   the index with every recipe's first category repeated in its
//           last slot, so that the rules change every recipe; 2,000 names;
//   DBSORT  the index as velmora sorted it, so that sorting changes nothing.
// The aims are taken from batch runs (program -b in the directory, its
// settings from the parameter file written there), which measure the
// program from its start to its end and nothing of the harness that types
// keys; the figures (RESULT lines; wall time, and CPU as user + system from
// wait4, where named _cpu):
//   velmora sorting DB against a durable copy of INDEX.MME plus
//     `LC_ALL=C sort` of its rewrite lines (the copy's CPU is this process's
//     own, getrusage before and after; sort's from wait4): ratio <= 1.0 from
//     1,000,000, wall and CPU;
//   pondrel (duplicates, default options) on DB against reading INDEX.MME
//     plus `LC_ALL=C sort` of its title lines: <= 1.0 from 1,000,000;
//   velmora on DBSORT and tazorin with every rule off on DB (runs that
//     change nothing) against the durable copy: <= 1.0 at 1,000,000;
//   tazorin with all four rules on DB against the durable copy: <= 1.5 at
//     1,000,000; on DBALL (every recipe changed): <= 2.0;
//   tazorin's rules with 2,000 names against 20 (DB against DB20): <= 1.25
//     from 100,000.
// Each on all CPUs and, from 100,000, with this process and so every
// program and baseline it starts pinned to two CPUs (0 and 1 where it may
// use them: GNU sort then sorts with two threads), the figure named _2cpu.
// Then, on all CPUs, velmora, pondrel and tazorin's rules on DB typed
// through their screens on a pseudo-terminal whose output is read and
// dropped, and in a tmux window of 80 x 25 with a client attached (a
// terminal that draws what it is sent, as for a person watching): the
// display's cost is the tmux run against the pseudo-terminal run (<= 1.05
// from 100,000), and the pseudo-terminal run against the batch run is for
// scale. The peak resident set of each program is the highest of all its
// runs (wait4; GNU time's %M in tmux): < 64 MB from 1,000,000.
//
// Method: every timed command (a program run, a copy, a sort, a read) is
// preceded by a sync and the same pause (--idle; by default 0.2 s below
// 100,000 recipes, 1 s below 1,000,000, 2 s below 4,000,000, then 3 s): on
// the machine this was written on, a command that fills gigabytes of page
// cache ran much faster right after a big file was deleted than after a few
// seconds of idle. Every run starts from its pristine index, dated an hour
// back (an index changed moments before a run costs a rewrite a second read
// for its fingerprint, which a typical run does not pay), in a directory as
// before any run (no INDEX.BAK, no kept indexes, no report). In each round
// program and baseline alternate (the baseline first in odd rounds, the
// program first in even ones; tmux and pseudo-terminal likewise). The
// figures are the medians over --rounds rounds (default 3) of each round's
// ratio, with the lowest and highest of them (the spread, in the log and
// the table). tmux or /usr/bin/time missing: the tmux figures are "not
// measured". Needs about 6 times the index's size free in $TMPDIR (15 GB at
// 4,000,000 recipes).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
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

// One timed command: its wall time, CPU time (where known) and peak.
struct Timing {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;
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
    run.cpuSeconds = end.cpuSeconds;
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

std::string SizeName(long recipes) {
    if (recipes % 1000000 == 0) return std::to_string(recipes / 1000000) + "M";
    if (recipes % 1000 == 0) return std::to_string(recipes / 1000) + "k";
    return std::to_string(recipes);
}

// The files a run leaves in the database directory besides INDEX.MME and
// the category table: each run starts without them, as the first run on the
// database.
void RemoveRunFiles(const fs::path& database) {
    for (const auto& entry : fs::directory_iterator(database)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("INDEX.", 0) == 0 && name != "INDEX.MME") fs::remove(entry.path());
    }
}

// The pristine indexes of one size, each with the modification time it was
// dated to, so that a run that wrote into one in place is caught.
struct Pristine {
    fs::path file;
    std::int64_t size = 0;
    timespec dated{};
};

void DateBack(Pristine& pristine) {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    pristine.dated = {now.tv_sec - 3600, 0};
    const timespec times[2] = {pristine.dated, pristine.dated};
    if (::utimensat(AT_FDCWD, pristine.file.c_str(), times, 0) != 0) {
        std::perror("utimensat");
        std::exit(1);
    }
    pristine.size = static_cast<std::int64_t>(fs::file_size(pristine.file));
}

// database/INDEX.MME is the pristine index again (a hard link), dated back,
// in a directory as before any run.
void PrepareIndex(const fs::path& database, Pristine& pristine) {
    struct stat info, named;
    if (::stat(pristine.file.c_str(), &info) != 0 || info.st_size != pristine.size ||
        info.st_mtim.tv_sec != pristine.dated.tv_sec) {
        std::fprintf(stderr, "%s was changed by a run\n", pristine.file.c_str());
        std::exit(1);
    }
    RemoveRunFiles(database);
    const fs::path index = database / "INDEX.MME";
    if (::stat(index.c_str(), &named) != 0 || named.st_ino != info.st_ino) {
        fs::remove(index);
        fs::create_hard_link(pristine.file, index);
    }
    DateBack(pristine);
}

bool StillPristine(const fs::path& database, const Pristine& pristine) {
    struct stat info, named;
    return ::stat(pristine.file.c_str(), &info) == 0 && ::stat((database / "INDEX.MME").c_str(), &named) == 0 &&
           info.st_ino == named.st_ino;
}

// The CPUs this process may use, and two of them (0 and 1 where allowed).
struct CpuSets {
    cpu_set_t all;
    cpu_set_t two;
    int allCount = 0;
};

CpuSets FindCpuSets() {
    CpuSets sets;
    CPU_ZERO(&sets.all);
    CPU_ZERO(&sets.two);
    if (::sched_getaffinity(0, sizeof sets.all, &sets.all) != 0) std::perror("sched_getaffinity");
    sets.allCount = CPU_COUNT(&sets.all);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &sets.all)) {
            CPU_SET(cpu, &sets.two);
            ++taken;
        }
    return sets;
}

void UseCpus(const cpu_set_t& set) {
    if (::sched_setaffinity(0, sizeof set, &set) != 0) std::perror("sched_setaffinity");
}

// What one case runs and against what.
enum class Against { VelmoraPipeline, PondrelPipeline, DurableCopy, None };

struct Case {
    const char* figure;    // growth_<figure>_<size>...
    const char* program;
    const char* database;  // the directory below the size's directory
    int pristine;          // which pristine index
    const char* parameterFile;
    std::vector<std::string> values;
    const char* evidence;  // a file the run must leave, relative to the size's directory, or nullptr
    Against against;
};

enum PristineIndex { Unsorted, AllChanged, Sorted };

const std::vector<std::string> SortOnly = {"N", "Y", "N", "N", "N", "N", std::string(15, ' ')};
const std::vector<std::string> AllRules = {"N", "Y", "Y", "Y", "Y", "Y"};
const std::vector<std::string> RulesOff = {"N", "Y", "N", "N", "N", "N"};
const std::vector<std::string> Duplicates = {"N", "Y", "N", "N", "N", "N"};

enum CaseIndex { Velmora, Pondrel, VelmoraSorted, TazorinOff, TazorinRules, TazorinChanged, TazorinSmallTable, Cases };

const Case TheCases[Cases] = {
    {"velmora", "velmora", "DB", Unsorted, "VELM.PRM", SortOnly, "DB/INDEX.BAK", Against::VelmoraPipeline},
    {"pondrel", "pondrel", "DB", Unsorted, "PONR.PRM", Duplicates, "DUPES.TXT", Against::PondrelPipeline},
    {"velmora_sorted", "velmora", "DBSORT", Sorted, "VELM.PRM", SortOnly, nullptr, Against::DurableCopy},
    {"tazorin_off", "tazorin", "DB", Unsorted, "TAZO.PRM", RulesOff, nullptr, Against::DurableCopy},
    {"tazorin_rules", "tazorin", "DB", Unsorted, "TAZO.PRM", AllRules, "CAT.TXT", Against::DurableCopy},
    {"tazorin_changed", "tazorin", "DBALL", AllChanged, "TAZO.PRM", AllRules, "CAT.TXT", Against::DurableCopy},
    {"tazorin_20_names", "tazorin", "DB20", Unsorted, "TAZO.PRM", AllRules, "CAT.TXT", Against::None},
};

// The cases also typed through their screens, for the display's cost.
const CaseIndex Displayed[] = {Velmora, TazorinRules, Pondrel};

// One round of one case: the program's batch run and its baseline.
struct Pair {
    Timing ours, base;
};

struct SizeRun {
    fs::path directory;
    long recipes = 0;
    double idle = 0;
    std::vector<Pristine> pristine;
    // [phase][case] per round; phase 0 all CPUs, 1 two CPUs
    std::vector<Pair> pairs[2][Cases];
    std::vector<Timing> pty[Cases], tmux[Cases];
};

// Every timed command starts after the same idle.
void Settle(const SizeRun& run) {
    ::sync();
    ::usleep(static_cast<useconds_t>(run.idle * 1e6));
}

Timing FromMeasured(const Baseline::Measured& measured) {
    Timing timing;
    timing.ok = true;
    timing.seconds = measured.seconds;
    timing.cpuSeconds = measured.cpuSeconds;
    return timing;
}

void Add(Timing& sum, const Baseline::Measured& part) {
    sum.ok = true;
    sum.seconds += part.seconds;
    sum.cpuSeconds += part.cpuSeconds;
}

Timing MeasureBaseline(const SizeRun& run, const Case& one) {
    const fs::path& directory = run.directory;
    const fs::path index = run.pristine[static_cast<std::size_t>(one.pristine)].file;
    Timing sum;
    switch (one.against) {
    case Against::VelmoraPipeline:
        Settle(run);
        Add(sum, Baseline::CopyMeasured(index, directory / "COPY.MME"));
        fs::remove(directory / "COPY.MME");
        Settle(run);
        Add(sum, Baseline::SortMeasured(directory / "REWRITE.TXT", directory / "SORTED.TXT"));
        fs::remove(directory / "SORTED.TXT");
        break;
    case Against::PondrelPipeline:
        Settle(run);
        Add(sum, Baseline::ReadMeasured(index));
        Settle(run);
        Add(sum, Baseline::SortMeasured(directory / "GATHERED.TXT", directory / "SORTED.TXT"));
        fs::remove(directory / "SORTED.TXT");
        break;
    case Against::DurableCopy:
        Settle(run);
        sum = FromMeasured(Baseline::CopyMeasured(index, directory / "COPY.MME"));
        fs::remove(directory / "COPY.MME");
        break;
    case Against::None: break;
    }
    return sum;
}

// The case's database made ready as before any run, its parameter file
// written.
void PrepareCase(SizeRun& run, const Case& one) {
    SampleCollection::WriteParameterFile(run.directory / one.parameterFile, one.values,
                                         {std::string(".\\") + one.database + "\\"});
    PrepareIndex(run.directory / one.database, run.pristine[static_cast<std::size_t>(one.pristine)]);
    if (one.evidence) fs::remove(run.directory / one.evidence);
}

bool LeftEvidence(const SizeRun& run, const Case& one, const char* how) {
    if (!one.evidence || fs::exists(run.directory / one.evidence)) return true;
    std::fprintf(stderr, "%s (%s) %s left no %s\n", one.program, one.figure, how, one.evidence);
    return false;
}

// notes: where given, what the run did (its summary lines with a count,
// whether INDEX.MME was replaced), for the log.
Timing RunCaseInBatch(SizeRun& run, const Case& one, std::string* notes) {
    PrepareCase(run, one);
    Settle(run);
    const RealProgram::Batch end = RealProgram::RunBatch(one.program, run.directory.string(), {"-b"}, "RUN.OUT", 900);
    Timing timing;
    timing.ok = end.exited && LeftEvidence(run, one, "in batch");
    if (!end.exited) std::fprintf(stderr, "%s -b (%s) ended with status %d\n", one.program, one.figure, end.code);
    timing.seconds = end.seconds;
    timing.cpuSeconds = end.cpuSeconds;
    timing.peakMegabytes = static_cast<double>(end.peakKilobytes) / 1024.0;
    if (notes) {
        std::ifstream out(run.directory / "RUN.OUT");
        for (std::string line; std::getline(out, line);)
            if (line.find_first_of("123456789") != std::string::npos && line.size() < 120) *notes += "    | " + line + "\n";
        const bool kept = StillPristine(run.directory / one.database, run.pristine[static_cast<std::size_t>(one.pristine)]);
        *notes += std::string("    | INDEX.MME ") + (kept ? "not replaced" : "replaced") + "\n";
    }
    fs::remove(run.directory / "RUN.OUT");
    return timing;
}

// One figure from the pairs of the rounds: the medians of ours, of the
// baselines and of the ratios within each round (each pair was measured
// seconds apart, so a machine that slows down for a while moves both), with
// the lowest and highest of those ratios.
void ReportPairs(const std::string& figure, const std::vector<Pair>& pairs, bool cpu, const char* aim) {
    std::vector<double> ours, base, ratios;
    for (const Pair& pair : pairs) {
        if (!pair.ours.ok || !pair.base.ok) continue;
        const double mine = cpu ? pair.ours.cpuSeconds : pair.ours.seconds;
        const double theirs = cpu ? pair.base.cpuSeconds : pair.base.seconds;
        if (theirs <= 0) continue;
        ours.push_back(mine);
        base.push_back(theirs);
        ratios.push_back(mine / theirs);
    }
    if (ratios.empty()) {
        BenchResult::Missing(figure.c_str(), aim, "no run ended normally (or tmux is missing)");
        return;
    }
    std::printf("  %s: ratios", figure.c_str());
    for (const double ratio : ratios) std::printf(" %.3f", ratio);
    std::printf("; median %.3f, lowest %.3f, highest %.3f\n", Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    BenchResult::RatioSpread(figure.c_str(), Median(ours), Median(base), Median(ratios),
                             *std::min_element(ratios.begin(), ratios.end()),
                             *std::max_element(ratios.begin(), ratios.end()), "s", aim);
}

double DefaultIdle(long recipes) {
    if (recipes < 100000) return 0.2;
    if (recipes < 1000000) return 1;
    if (recipes < 4000000) return 2;
    return 3;
}

const char* AimOf(int which, long recipes) {
    const bool fromMillion = recipes >= 1000000, atMillion = recipes == 1000000;
    switch (which) {
    case Velmora:
    case Pondrel: return fromMillion ? "ratio<=1.0" : "-";
    case VelmoraSorted:
    case TazorinOff: return atMillion ? "ratio<=1.0" : "-";
    case TazorinRules: return atMillion ? "ratio<=1.5" : "-";
    case TazorinChanged: return atMillion ? "ratio<=2.0" : "-";
    default: return "-";
    }
}

const char* PhaseName(int phase) { return phase == 0 ? "all CPUs" : "two CPUs"; }

void PrintPair(int round, int phase, const Case& one, const Pair& pair) {
    std::printf("  round %d, %s, %-16s %7.3f s (CPU %7.3f s, %5.1f MB)", round + 1, PhaseName(phase), one.figure,
                pair.ours.seconds, pair.ours.cpuSeconds, pair.ours.peakMegabytes);
    if (pair.base.ok && pair.base.seconds > 0)
        std::printf("  baseline %7.3f s (CPU %7.3f s): %.2f, CPU %.2f", pair.base.seconds, pair.base.cpuSeconds,
                    pair.ours.seconds / pair.base.seconds,
                    pair.base.cpuSeconds > 0 ? pair.ours.cpuSeconds / pair.base.cpuSeconds : 0.0);
    std::printf("%s\n", pair.ours.ok ? "" : "  (failed)");
    std::fflush(stdout);
}

// The databases of one size (see the head of this file).
void MakeDatabases(SizeRun& run) {
    const fs::path& directory = run.directory;
    const double started = RealProgram::Now();
    SampleCollection::MakeDatabase(directory / "DB", static_cast<int>(run.recipes), 4000);
    fs::rename(directory / "DB" / "INDEX.MME", directory / "UNSORTED.MME");
    for (const char* database : {"DB", "DB20", "DBALL", "DBSORT"}) {
        fs::create_directories(directory / database);
        SampleCollection::MakeCategoryTable(directory / database, std::string(database) == "DB20" ? 20 : 2000);
    }
    fs::copy_file(directory / "UNSORTED.MME", directory / "CHANGED.MME");
    RepeatFirstCategories(directory / "CHANGED.MME");
    // The sorted index is velmora's own output from the unsorted one.
    fs::create_hard_link(directory / "UNSORTED.MME", directory / "DBSORT" / "INDEX.MME");
    SampleCollection::WriteParameterFile(directory / "VELM.PRM", SortOnly, {".\\DBSORT\\"});
    const RealProgram::Batch sorted = RealProgram::RunBatch("velmora", directory.string(), {"-b"}, "", 900);
    if (!sorted.exited || fs::equivalent(directory / "UNSORTED.MME", directory / "DBSORT" / "INDEX.MME")) {
        std::fprintf(stderr, "velmora -b did not sort the database (status %d)\n", sorted.code);
        std::exit(1);
    }
    fs::rename(directory / "DBSORT" / "INDEX.MME", directory / "SORTED.MME");
    RemoveRunFiles(directory / "DBSORT");
    for (const char* name : {"UNSORTED.MME", "CHANGED.MME", "SORTED.MME"}) {
        run.pristine.push_back({directory / name});
        DateBack(run.pristine.back());
    }
    MakeWorkFiles(directory / "UNSORTED.MME", directory / "REWRITE.TXT", directory / "GATHERED.TXT");
    std::printf("%s recipes: databases and work lines made in %.1f s (index %.0f MB); %.1f s of idle before every "
                "timed command\n",
                SizeName(run.recipes).c_str(), RealProgram::Now() - started,
                static_cast<double>(fs::file_size(directory / "UNSORTED.MME")) / 1e6, run.idle);
    std::fflush(stdout);
}

void MeasureRound(SizeRun& run, int round, bool tmux, const CpuSets& cpus) {
    const bool baselineFirst = round % 2 == 0;
    for (int phase = 0; phase < 2; ++phase) {
        if (phase == 1 && run.recipes < 100000) continue;
        UseCpus(phase == 0 ? cpus.all : cpus.two);
        for (int c = 0; c < Cases; ++c) {
            if (phase == 1 && c == TazorinSmallTable) continue;
            const Case& one = TheCases[c];
            Pair pair;
            std::string notes;
            for (int step = 0; step < 2; ++step) {
                if ((step == 0) == baselineFirst) pair.base = MeasureBaseline(run, one);
                else pair.ours = RunCaseInBatch(run, one, round == 0 && phase == 0 ? &notes : nullptr);
            }
            run.pairs[phase][c].push_back(pair);
            PrintPair(round, phase, one, pair);
            std::printf("%s", notes.c_str());
        }
        UseCpus(cpus.all);
    }
    // The screens, on all CPUs: tmux first in one round, the pseudo-terminal
    // first in the next.
    for (const CaseIndex c : Displayed) {
        const Case& one = TheCases[c];
        Timing inTmux, onPty;
        for (const bool first : {true, false}) {
            const bool tmuxNow = first == baselineFirst;
            if (tmuxNow && !tmux) continue;
            PrepareCase(run, one);
            Settle(run);
            Timing& timing = tmuxNow ? inTmux : onPty;
            if (tmuxNow) RunInTmux(run.directory, one.program, timing);
            else RunOnPty(run.directory, one.program, timing);
            if (timing.ok) timing.ok = LeftEvidence(run, one, tmuxNow ? "in tmux" : "on a pty");
        }
        std::printf("  round %d, screens,  %-16s pty %7.3f s (CPU %7.3f s, %5.1f MB)  tmux %7.3f s (%5.1f MB)\n",
                    round + 1, one.figure, onPty.seconds, onPty.cpuSeconds, onPty.peakMegabytes, inTmux.seconds,
                    inTmux.peakMegabytes);
        std::fflush(stdout);
        run.pty[c].push_back(onPty);
        run.tmux[c].push_back(inTmux);
    }
}

void ReportSize(const SizeRun& run) {
    const long recipes = run.recipes;
    const std::string size = SizeName(recipes);
    for (int c = 0; c < Cases; ++c) {
        if (c == TazorinSmallTable) continue;
        const bool withCpu = c == Velmora || c == Pondrel;
        for (int phase = 0; phase < 2; ++phase) {
            if (run.pairs[phase][c].empty()) continue;
            const std::string figure = "growth_" + std::string(TheCases[c].figure) + "_" + size + (phase ? "_2cpu" : "");
            ReportPairs(figure + "_wall", run.pairs[phase][c], false, AimOf(c, recipes));
            if (withCpu) ReportPairs(figure + "_cpu", run.pairs[phase][c], true, AimOf(c, recipes));
        }
    }
    // Big table against small, in the same round.
    std::vector<Pair> tables;
    for (std::size_t r = 0; r < run.pairs[0][TazorinRules].size(); ++r)
        tables.push_back({run.pairs[0][TazorinRules][r].ours, run.pairs[0][TazorinSmallTable][r].ours});
    ReportPairs("growth_tazorin_2000_vs_20_names_" + size + "_wall", tables, false,
                recipes >= 100000 ? "ratio<=1.25" : "-");
    for (const CaseIndex c : Displayed) {
        std::vector<Pair> display, terminal;
        for (std::size_t r = 0; r < run.pty[c].size(); ++r) {
            display.push_back({run.tmux[c][r], run.pty[c][r]});
            terminal.push_back({run.pty[c][r], run.pairs[0][c][r].ours});
        }
        const std::string figure = "growth_" + std::string(TheCases[c].figure) + "_" + size;
        ReportPairs(figure + "_tmux_vs_pty", display, false, recipes >= 100000 ? "ratio<=1.05" : "-");
        ReportPairs(figure + "_pty_vs_batch", terminal, false, "-");
    }
    for (const char* program : {"velmora", "tazorin", "pondrel"}) {
        double peak = 0;
        bool any = false;
        auto look = [&](const Timing& timing) {
            if (!timing.ok) return;
            any = true;
            peak = std::max(peak, timing.peakMegabytes);
        };
        for (int c = 0; c < Cases; ++c) {
            if (std::string(TheCases[c].program) != program) continue;
            for (const auto& phase : run.pairs)
                for (const Pair& pair : phase[c]) look(pair.ours);
            for (const Timing& timing : run.pty[c]) look(timing);
            for (const Timing& timing : run.tmux[c]) look(timing);
        }
        const std::string figure = std::string("growth_") + program + "_" + size + "_rss";
        const char* aim = recipes >= 1000000 ? "<64" : "-";
        if (any) BenchResult::Value(figure.c_str(), peak, "MB", aim);
        else BenchResult::Missing(figure.c_str(), aim, "no run ended normally");
    }
}

void MeasureSize(const fs::path& root, long recipes, int roundCount, double idle, bool tmux, const CpuSets& cpus) {
    SizeRun run;
    run.directory = root / SizeName(recipes);
    run.recipes = recipes;
    run.idle = idle >= 0 ? idle : DefaultIdle(recipes);
    MakeDatabases(run);
    for (int round = 0; round < roundCount; ++round) {
        const double started = RealProgram::Now();
        MeasureRound(run, round, tmux, cpus);
        std::printf("  round %d took %.0f s\n", round + 1, RealProgram::Now() - started);
    }
    ReportSize(run);
    fs::remove_all(run.directory);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes = {10000, 100000, 1000000};
    int rounds = 3;
    double idle = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--large") {
            sizes.push_back(4000000);
        } else if (argument == "--sizes" && i + 1 < argc) {
            sizes.clear();
            std::stringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::atol(item.c_str()));
        } else if (argument == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--idle" && i + 1 < argc) {
            idle = std::max(0.0, std::atof(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--large] [--sizes N,N,...] [--rounds N] [--idle SECONDS]\n", argv[0]);
            return 2;
        }
    }
    const bool tmux = HaveTmux();
    if (!tmux) std::printf("tmux or /usr/bin/time missing: only the pseudo-terminal runs\n");
    const CpuSets cpus = FindCpuSets();
    std::printf("%d CPUs; the pinned runs use CPUs", cpus.allCount);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &cpus.two)) std::printf(" %d", cpu);
    std::printf("\n");
    const fs::path root = SampleCollection::ScratchDirectory("growth-bench");
    for (const long recipes : sizes) MeasureSize(root, recipes, rounds, idle, tmux, cpus);
    fs::remove_all(root);
    // tmux leaves the socket of the server it was told to kill.
    const char* sockets = std::getenv("TMUX_TMPDIR");
    std::error_code ignored;
    fs::remove(fs::path(sockets && *sockets ? sockets : "/tmp") / ("tmux-" + std::to_string(::getuid())) /
                   ("growth-bench-" + std::to_string(::getpid())),
               ignored);
    return 0;
}
