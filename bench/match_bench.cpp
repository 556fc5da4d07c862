// Benchmark of pondrel's matching methods over one collection.
//
//   build/bench/match_bench [databases (default 90)] [recipes each (default 10000)]
//
// Makes the databases from the sample titles (tests/data), each recipe's
// title as it is, with a word or a number added, or with one slip of the
// keyboard (a letter replaced, left out, doubled, or two swapped), so that
// exact groups, word orders and slips all occur; then runs pondrel's whole
// run driver (gathering, sort, duplicate search with DUPES.TXT, summary, the
// screen drawn into the grid) with --match=exact, words and near, each in a
// fresh child process that reads its own peak resident set (VmHWM), in
// turns, best of 3.
//
// Baseline, measured in the same run: the exact method. Figures: near/exact
// (aim at most 2) and words/exact (for scale), and each method's peak
// (near below 64 MB, the rewrite's bound). The log also has the groups and
// potential duplicates of each method.
//
// --run DIRECTORY RESULT METHOD is the child.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_result.h"
#include "bench/sample_collection.h"
#include "bench/self_child.h"
#include "checker/checker_options.h"
#include "checker/pondrel_profile.h"
#include "checker/run_checker.h"
#include "dbfiles/index_record.h"
#include "platform/run_time_error.h"
#include "shell/path_table.h"

namespace {

namespace fs = std::filesystem;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string DatabaseName(int d) { return std::string(d < 10 ? "DB0" : "DB") + std::to_string(d); }

// One slip of the keyboard somewhere in the title's letters.
std::string Slipped(std::string title, std::mt19937_64& random) {
    if (title.size() < 4) return title;
    const std::size_t at = 1 + random() % (title.size() - 2);
    const char letter = static_cast<char>('a' + random() % 26);
    switch (random() % 4) {
    case 0: title[at] = letter; break;
    case 1: title.erase(at, 1); break;
    case 2: title.insert(at, 1, title[at]); break;
    default: std::swap(title[at], title[at + 1]); break;
    }
    return title;
}

// Two words swapped, when there are two.
std::string Reordered(const std::string& title) {
    const std::size_t space = title.find(' ');
    if (space == std::string::npos) return title;
    return title.substr(space + 1) + " " + title.substr(0, space);
}

void MakeDatabases(const fs::path& root, int databases, int recipes) {
    const std::vector<std::string>& titles = SampleCollection::Titles();
    static const char* const words[] = {" II", " (Low Fat)", " with Rice", " Deluxe", "  #2", " for Two"};
    std::mt19937_64 random(900);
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
                switch (random() % 8) {
                case 0: case 1: break;
                case 2: title += words[random() % 6]; break;
                case 3: title = Slipped(title, random); break;
                case 4: title = Reordered(title); break;
                default: title += " " + std::to_string(random() % 5000); break;
                }
                if (title.size() > 60) title.resize(60);
                record[0] = static_cast<char>(title.size());
                std::memcpy(record + 1, title.data(), title.size());
                record[121] = 0;
                record[122] = 0;
            }
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
}

long OwnPeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

int ChildRun(const std::string& directory, const std::string& resultFile, const std::string& method) {
    fs::current_path(directory);
    int databases = 0;
    while (databases < 90 && fs::exists(DatabaseName(databases + 1))) ++databases;
    static Shell::ProgramProfile profile = Checker::PondrelProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.settings.paths = Shell::CreatePathTable();
    for (int d = 1; d <= databases; ++d)
        Shell::PathAt(state.settings.paths, 1 + (d - 1) / 10, 1 + (d - 1) % 10) = ".\\" + DatabaseName(d) + "\\";
    state.settings.paths.OutputPath = ".\\";
    state.settings.optionValues = Checker::ValuesOf(Checker::CheckerOptions{});
    state.settings.Choices["match"] = method;
    fs::remove("DUPES.TXT");
    const double start = Now();
    try {
        Checker::RunChecker(state);
    } catch (const Platform::RunTimeError& error) {
        std::fprintf(stderr, "run failed: error %d in section %d\n", error.number, state.marks.Section);
        return 1;
    }
    const double seconds = Now() - start;
    std::ofstream(resultFile) << seconds << " " << OwnPeakKilobytes() << "\n";
    return 0;
}

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMegabytes = 0;
};

Run RunChild(const fs::path& root, const std::string& method) {
    const fs::path result = root / "RESULT";
    fs::remove(result);
    Run run;
    const SelfChild::Outcome outcome = SelfChild::Run({"--run", root.string(), result.string(), method}, false);
    std::ifstream in(result);
    long kilobytes = 0;
    run.ok = outcome.ok && static_cast<bool>(in >> run.seconds >> kilobytes);
    run.peakMegabytes = static_cast<double>(kilobytes) / 1024.0;
    return run;
}

// The groups of DUPES.TXT and its closing line.
std::string ReportCounts(const fs::path& report) {
    std::ifstream in(report, std::ios::binary);
    std::string line, closing;
    long groups = 0;
    while (std::getline(in, line)) {
        if (line == " \r") ++groups;
        if (!line.empty() && line != "\r") closing = line;
    }
    if (!closing.empty() && closing.back() == '\r') closing.pop_back();
    return std::to_string(groups) + " groups, " + closing;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--run") return ChildRun(argv[2], argv[3], argv[4]);
    const int databases = std::clamp(argc > 1 ? std::atoi(argv[1]) : 90, 1, 90);
    const int recipes = std::max(1, argc > 2 ? std::atoi(argv[2]) : 10000);
    const fs::path root = SampleCollection::ScratchDirectory("match-bench");
    const std::string titles = std::to_string(static_cast<long>(databases) * recipes / 1000) + "k";
    const double made = Now();
    MakeDatabases(root, databases, recipes);
    std::printf("%d databases x %d recipes made in %.1f s\n", databases, recipes, Now() - made);

    const char* const methods[] = {"exact", "words", "near"};
    std::map<std::string, Run> best;
    std::map<std::string, std::string> counts;
    for (int round = 0; round < 3; ++round)
        for (const char* method : methods) {
            const Run run = RunChild(root, method);
            Run& kept = best[method];
            if (!run.ok) {
                kept.ok = false;
                kept.seconds = -1;
                continue;
            }
            if (round == 0) counts[method] = ReportCounts(root / "DUPES.TXT");
            if (kept.seconds < 0) continue;
            if (!kept.ok || run.seconds < kept.seconds) kept.seconds = run.seconds;
            kept.peakMegabytes = std::max(kept.peakMegabytes, run.peakMegabytes);
            kept.ok = true;
        }
    for (const char* method : methods)
        if (best[method].ok)
            std::printf("--match=%s over %s titles: %.3f s, peak %.1f MB; %s\n", method, titles.c_str(),
                        best[method].seconds, best[method].peakMegabytes, counts[method].c_str());
    const Run& exact = best["exact"];
    for (const char* method : {"near", "words"}) {
        const std::string figure = std::string("pondrel_match_") + method + "_" + titles + "_vs_exact";
        const char* aim = std::string(method) == "near" ? "ratio<=2" : "-";
        if (!exact.ok || !best[method].ok) {
            BenchResult::Missing(figure.c_str(), aim, "a run failed");
            continue;
        }
        BenchResult::Ratio(figure.c_str(), best[method].seconds, exact.seconds, "s", aim);
    }
    for (const char* method : methods) {
        const std::string figure = std::string("pondrel_match_") + method + "_" + titles + "_rss";
        const char* aim = std::string(method) == "near" ? "<64" : "-";
        if (best[method].ok)
            BenchResult::Value(figure.c_str(), best[method].peakMegabytes, "MB", aim);
        else
            BenchResult::Missing(figure.c_str(), aim, "the run failed");
    }
    fs::current_path("/");
    fs::remove_all(root);
    return 0;
}
