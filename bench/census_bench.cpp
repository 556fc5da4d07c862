// The census against the zap pass: tazorin -b --census over one database of
// 1,000,000 recipes (a 634 MB index with its category table), timed against
// tazorin -b with every category rule off over the same database, which reads
// the whole index and, changing nothing, writes none of it (the baseline). Runs alternate, three of each;
// RESULT census_1M_vs_rules_off: the median of the pairs' ratios (aim <= 1).
// Needs about 1.3 GB in the temporary directory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_result.h"
#include "bench/real_program_run.h"
#include "bench/sample_collection.h"

namespace {

// Seconds for tazorin to run to its end in directory, or -1.
double TimedRun(const std::filesystem::path& directory, const std::vector<std::string>& arguments) {
    const RealProgram::Batch run = RealProgram::RunBatch("tazorin", directory.string(), arguments, "", 600);
    return run.exited && run.code == 0 ? run.seconds : -1;
}

}  // namespace

int main() {
    const std::filesystem::path root = SampleCollection::ScratchDirectory("census_bench");
    SampleCollection::MakeDatabase(root / "DB", 1000000, 11);
    SampleCollection::MakeCategoryTable(root / "DB");
    std::filesystem::create_directories(root / "out");
    const std::vector<std::string> census = {"-b", "--census", "-o", "out/", "DB/"};
    const std::vector<std::string> rulesOff = {"-b",           "--no-remove-invalid", "--no-change-subset",
                                               "--no-remove-duplicates", "--no-add-none", "--keep=0",
                                               "-o",           "out/",              "DB/"};
    std::vector<double> ours, baseline, ratios;
    for (int round = 0; round < 3; ++round) {
        const double off = TimedRun(root, rulesOff);
        const double counted = TimedRun(root, census);
        if (off <= 0 || counted <= 0) {
            BenchResult::Missing("census_1M_vs_rules_off", "ratio<=1", "a tazorin run failed");
            std::filesystem::remove_all(root);
            return 0;
        }
        std::printf("rules off %.3f s  census %.3f s  ratio %.2f\n", off, counted, counted / off);
        ours.push_back(counted);
        baseline.push_back(off);
        ratios.push_back(counted / off);
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    // What the census counted, for the log.
    std::ifstream report(root / "out" / "CATSTAT.TXT", std::ios::binary);
    for (std::string line; std::getline(report, line);)
        if (line.find(" recipes in ") != std::string::npos || line.find("category names.") != std::string::npos)
            std::printf("CATSTAT.TXT: %s\n", line.c_str());
    BenchResult::RatioGiven("census_1M_vs_rules_off", median(ours), median(baseline), median(ratios), "s", "ratio<=1");
    std::filesystem::remove_all(root);
    return 0;
}
