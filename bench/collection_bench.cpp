// velmora and tazorin over a whole collection: the real programs typed
// through their screens under a pseudo-terminal, over 90 databases of 20,000
// recipes (1,800,000 recipes, 1.1 GB of indexes).
//
//   build/bench/collection_bench [databases (default 90)] [recipes each (default 20000)]
//
// velmora sorts every database (sorting only, no title filter). Baseline,
// measured in the same run: for every database a copy of its INDEX.MME plus
// `LC_ALL=C sort` (/usr/bin/sort, started here only) of the work file of its
// rewrite, made beforehand; and for scale the same with every copy fsync'ed,
// as each rewrite must do with its INDEX.NEW. Aims: ratio at most 2 (as for
// one database), peak resident set below 64 MB.
//
// tazorin with all four category rules against tazorin with every rule off
// (the same reading, writing and replacing of every index). Aim: ratio at
// most 2; its peak is printed for scale.
//
// Times run from the Enter that starts the run to the program's end; peaks
// are wait4's ru_maxrss of the program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_result.h"
#include "bench/real_program_run.h"
#include "bench/sample_collection.h"
#include "dbfiles/index_record.h"
#include "dbfiles/work_file.h"
#include "shell/path_table.h"
#include "sorter/sorter_options.h"
#include "zapper/zapper_options.h"

namespace {

namespace fs = std::filesystem;

std::string DatabaseName(int d) { return std::string(d < 10 ? "DB0" : "DB") + std::to_string(d); }

std::vector<std::string> DatabasePaths(int databases) {
    std::vector<std::string> paths;
    for (int d = 1; d <= databases; ++d) paths.push_back(".\\" + DatabaseName(d) + "\\");
    return paths;
}

// The work file velmora's rewrite of this database sorts (no filter).
void MakeRewriteWorkFile(const fs::path& directory) {
    std::ifstream in(directory / "INDEX.MME", std::ios::binary);
    std::ofstream out(directory / "WORK.TXT", std::ios::binary);
    DbFiles::IndexRecord record;
    in.read(reinterpret_cast<char*>(record.bytes.data()), DbFiles::RecordSize);
    for (std::int64_t r = 2; in.read(reinterpret_cast<char*>(record.bytes.data()), DbFiles::RecordSize); ++r) {
        const std::string title = DbFiles::TitleOf(record);
        out << SampleCollection::RewriteWorkLine(title, r) << "\r\n";
    }
}

struct Baselines {
    double plain = 1e30;   // copy + sort of every database, fastest of two
    double synced = 1e30;  // the same with every copy fsync'ed
};

Baselines SortingBaselines(const fs::path& root, int databases) {
    for (int d = 1; d <= databases; ++d) MakeRewriteWorkFile(root / DatabaseName(d));
    Baselines best;
    for (int round = 0; round < 3; ++round) {
        const bool sync = round == 2;
        const double start = RealProgram::Now();
        for (int d = 1; d <= databases; ++d) {
            const fs::path directory = root / DatabaseName(d);
            Baseline::Copy(directory / "INDEX.MME", directory / "COPY.MME", sync);
            Baseline::OutsideSort(directory / "WORK.TXT", directory / "WORK.SRT", "");
        }
        double& kept = sync ? best.synced : best.plain;
        kept = std::min(kept, RealProgram::Now() - start);
        for (int d = 1; d <= databases; ++d) fs::remove(root / DatabaseName(d) / "COPY.MME");
    }
    for (int d = 1; d <= databases; ++d) {
        fs::remove(root / DatabaseName(d) / "WORK.TXT");
        fs::remove(root / DatabaseName(d) / "WORK.SRT");
    }
    return best;
}

// One whole run of the real program; false when it did not end normally or
// did not leave the file that shows its work.
bool RunProgram(const fs::path& root, const char* program, const fs::path& evidence, RealProgram::Ended& end) {
    fs::remove(evidence);
    RealProgram::Running running = RealProgram::Start(program, root.string());
    RealProgram::TypeKeys(running, RealProgram::KeysOfWholeRun());
    end = RealProgram::WaitForEnd(running, 600);
    return end.exited && end.code == 0 && fs::exists(evidence);
}

}  // namespace

int main(int argc, char** argv) {
    const int databases = std::clamp(argc > 1 ? std::atoi(argv[1]) : 90, 1, 90);
    const int recipes = std::max(1, argc > 2 ? std::atoi(argv[2]) : 20000);
    const fs::path root = SampleCollection::ScratchDirectory("collection-bench");
    const std::string size = std::to_string(static_cast<long>(databases) * recipes / 1000) + "k";

    const double made = RealProgram::Now();
    for (int d = 1; d <= databases; ++d) {
        SampleCollection::MakeDatabase(root / DatabaseName(d), recipes, static_cast<std::uint32_t>(d));
        SampleCollection::MakeCategoryTable(root / DatabaseName(d));
    }
    std::printf("%d databases x %d recipes made in %.1f s\n", databases, recipes, RealProgram::Now() - made);
    const std::vector<std::string> paths = DatabasePaths(databases);
    const fs::path last = root / DatabaseName(databases);

    const Baselines baselines = SortingBaselines(root, databases);
    const double baseline = baselines.plain;
    SampleCollection::WriteParameterFile(root / "VELM.PRM", ValuesOf(Sorter::SorterOptions{}), paths);
    RealProgram::Ended sorted;
    const std::string velmora = "velmora_" + size + "_collection";
    if (RunProgram(root, "velmora", last / "INDEX.BAK", sorted)) {
        std::printf("velmora sorting %d databases: %.3f s, peak RSS %.1f MB; baseline (copy + LC_ALL=C sort of "
                    "each) %.3f s; ratio %.2f (aim <= 2)\n",
                    databases, sorted.secondsAfterLastKey, static_cast<double>(sorted.peakKilobytes) / 1024.0,
                    baseline, sorted.secondsAfterLastKey / baseline);
        std::printf("  against the baseline with every copy fsync'ed: %.3f s, ratio %.2f\n", baselines.synced,
                    sorted.secondsAfterLastKey / baselines.synced);
        BenchResult::Ratio(velmora.c_str(), sorted.secondsAfterLastKey, baseline, "s", "ratio<=2");
        BenchResult::Ratio((velmora + "_vs_fsync_copy").c_str(), sorted.secondsAfterLastKey, baselines.synced, "s",
                           "-");
        BenchResult::Value((velmora + "_rss").c_str(), static_cast<double>(sorted.peakKilobytes) / 1024.0, "MB",
                           "<64");
    } else {
        BenchResult::Missing(velmora.c_str(), "ratio<=2", "velmora did not end normally or left no INDEX.BAK");
    }

    // Rules off and on, twice in turns; the fastest of each.
    const std::string tazorin = "tazorin_" + size + "_collection";
    double off = 1e30, on = 1e30;
    long peak = 0;
    bool ok = true;
    for (int round = 0; round < 2 && ok; ++round) {
        for (const bool rules : {false, true}) {
            const Zapper::ZapperOptions options{false, true, rules, rules, rules, rules};
            SampleCollection::WriteParameterFile(root / "TAZO.PRM", ValuesOf(options), paths);
            RealProgram::Ended zapped;
            ok = ok && RunProgram(root, "tazorin", root / "CAT.TXT", zapped);
            double& best = rules ? on : off;
            best = std::min(best, zapped.secondsAfterLastKey);
            peak = std::max(peak, zapped.peakKilobytes);
        }
    }
    if (ok) {
        std::printf("tazorin over %d databases: all rules %.3f s, rules off %.3f s, ratio %.2f (aim <= 2); "
                    "peak RSS %.1f MB\n",
                    databases, on, off, on / off, static_cast<double>(peak) / 1024.0);
        BenchResult::Ratio(tazorin.c_str(), on, off, "s", "ratio<=2");
        BenchResult::Value((tazorin + "_rss").c_str(), static_cast<double>(peak) / 1024.0, "MB", "-");
    } else {
        BenchResult::Missing(tazorin.c_str(), "ratio<=2", "tazorin did not end normally or left no CAT.TXT");
    }

    fs::remove_all(root);
    return 0;
}
