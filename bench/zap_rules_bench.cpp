// Benchmark of the category rules inside the zap pass.
//
//   build/bench/zap_rules_bench [recipes]
//
// Runs the whole zap pass over one database of 100,000 recipes (real sample
// categories, some in other case or shortened) with a 2,000-name category
// table, once with all four rules on and once with all of them off, and
// prints the time of the first as a ratio to the second (the baseline: the
// same reading, writing and replacing with no rule work). The target is at
// most 2. A second database whose recipes carry only distinct, made-up
// categories shows the cost when no value repeats. The plain rule steps
// (every entry, every slot) are timed on a few thousand recipes for scale.
// The pass over the sample database with all rules on is also run in a fresh
// child with its screen on a pseudo-terminal against the same with the screen
// discarded (aim at most 1.1). RESULT lines (bench/bench_result.h): the ratio
// of the fastest passes of each database, and the display's ratio.
//
// --pass DIRECTORY RESULT MODE is that child (MODE terminal or discard).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_result.h"
#include "bench/self_child.h"
#include "dbfiles/index_record.h"
#include "platform/terminal.h"
#include "tools/sample_data.h"
#include "zapper/category_rules.h"
#include "zapper/tazorin_profile.h"
#include "zapper/zap_pass.h"
#include "zapper/zapper_options.h"

namespace {

namespace fs = std::filesystem;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

fs::path DataFile(const char* name) { return fs::path(RECIPE_SOURCE_DIR) / "tests" / "data" / name; }

std::vector<std::vector<std::string>> SampleCategoryLists() {
    std::vector<std::vector<std::string>> lists;
    for (const SampleData::Recipe& recipe : SampleData::ReadSampleRecipes(DataFile("recipes_sample.tsv").string()))
        lists.push_back(recipe.categories);
    if (lists.empty()) lists.push_back({"Main dish"});
    return lists;
}

// The 400 sample names, then made-up names of 4 to 11 letters up to 2,000.
std::vector<std::string> TableNames(std::mt19937& random) {
    std::vector<std::string> names = SampleData::ReadSampleCategories(DataFile("categories.tsv").string());
    if (names.size() > 2000) names.resize(2000);
    while (names.size() < 2000) {
        std::string name;
        int length = 4 + static_cast<int>(random() % 8);
        for (int i = 0; i < length; ++i) name += static_cast<char>((i == 0 ? 'A' : 'a') + random() % 26);
        names.push_back(name);
    }
    return names;
}

std::string Varied(std::string name, std::mt19937& random) {
    switch (random() % 8) {
    case 0:
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        break;
    case 1:
        if (name.size() > 3) name.pop_back();
        break;
    case 2:
        name = "Xq" + name.substr(0, 9);
        break;
    default: break;
    }
    return name;
}

void WriteDatabase(const fs::path& file, std::int64_t count, bool distinct, std::mt19937& random) {
    static const auto lists = SampleCategoryLists();
    std::ofstream out(file, std::ios::binary);
    DbFiles::IndexRecord record;
    for (std::int64_t r = 1; r <= count + 1; ++r) {
        for (auto& byte : record.bytes) byte = static_cast<std::uint8_t>(random());
        if (r > 1) {
            DbFiles::SetTitle(record, "Recipe " + std::to_string(r));
            std::vector<std::string> list;
            if (distinct) {
                for (int k = 0; k < 5; ++k) {
                    std::string name;
                    for (int i = 0; i < 11; ++i) name += static_cast<char>('a' + random() % 26);
                    list.push_back(name);
                }
            } else {
                for (const auto& name : lists[random() % lists.size()]) list.push_back(Varied(name, random));
            }
            for (int k = 1; k <= 5; ++k) DbFiles::SetCategory(record, k, k <= static_cast<int>(list.size()) ? list[k - 1] : "");
            record.bytes[121] = record.bytes[122] = 0;
        }
        out.write(reinterpret_cast<const char*>(record.bytes.data()), DbFiles::RecordSize);
    }
}

void WriteTable(const fs::path& file, const std::vector<std::string>& names) {
    std::ofstream out(file, std::ios::binary);
    for (const auto& name : names) {
        std::string record(12, ' ');
        record[0] = static_cast<char>(name.size());
        record.replace(1, name.size(), name);
        out.write(record.data(), 12);
    }
}

Zapper::ZapperOptions Options(bool rules) {
    Zapper::ZapperOptions options;
    options.RemoveInvalid = options.ChangeSubset = options.RemoveDuplicates = options.AddNone = rules;
    return options;
}

// One zap pass over DB\ from the pristine copy; seconds.
double TimePass(const fs::path& pristine, const Zapper::ZapperOptions& options, std::int64_t& changed) {
    fs::copy_file(pristine, "DB/INDEX.MME", fs::copy_options::overwrite_existing);
    static const Shell::ProgramProfile profile = Zapper::TazorinProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.settings.paths.OutputPath = ".\\";
    Shell::PathAt(state.settings.paths, 1, 1) = "DB\\";
    Zapper::ZapperRunTotals run;
    double start = Now();
    Zapper::RunZapPass(state, options, run);
    double seconds = Now() - start;
    changed = run.changed;
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The rule steps 1 and 2 as they read, for scale: seconds per recipe.
double LiteralSecondsPerRecipe(const fs::path& pristine, const std::vector<std::string>& table, int recipes) {
    std::ifstream in(pristine, std::ios::binary);
    std::vector<Zapper::CategoryValues> values;
    DbFiles::IndexRecord record;
    in.read(reinterpret_cast<char*>(record.bytes.data()), DbFiles::RecordSize);
    for (int i = 0; i < recipes && in.read(reinterpret_cast<char*>(record.bytes.data()), DbFiles::RecordSize); ++i)
        values.push_back(Zapper::ReadCategoryValues(record));
    std::size_t sink = 0;
    double start = Now();
    for (auto c : values) {
        for (const auto& entry : table) {
            for (auto& value : c) {
                if (value.empty()) continue;
                std::string v = Upper(value), t = Upper(entry);
                if (v.find(t) != std::string::npos || t.find(v) != std::string::npos) value = entry;
            }
        }
        sink += c[0].size();
    }
    double seconds = (Now() - start) / static_cast<double>(values.size());
    if (sink == 1) std::puts("");
    return seconds;
}

}  // namespace

// The child: one pass with all rules over the sample database; writes its
// wall seconds to the result file (its CPU time is read by the caller).
int ChildPass(const std::string& directory, const std::string& resultFile, const std::string& mode) {
    fs::current_path(directory);
    const bool terminal = mode == "terminal";
    if (terminal && !Platform::OpenTerminal()) return 2;
    std::int64_t changed = 0;
    const double seconds = TimePass("SAMPLE.MME", Options(true), changed);
    if (terminal) {
        Platform::FlushScreen();
        Platform::RestoreTerminal();
    }
    std::ofstream(resultFile) << seconds << "\n";
    return 0;
}

struct Timed {
    bool ok = false;
    double seconds = 1e30;
    double cpuSeconds = 1e30;
};

// The fastest wall and CPU time of a few passes in a child, taken in turns
// by the caller so that other load falls on both kinds.
void PassInChild(const fs::path& scratch, bool terminal, Timed& best) {
    const fs::path result = scratch / "RESULT";
    fs::remove(result);
    const SelfChild::Outcome outcome =
        SelfChild::Run({"--pass", scratch.string(), result.string(), terminal ? "terminal" : "discard"}, terminal);
    if (!outcome.ok) return;
    std::ifstream in(result);
    double seconds = 0;
    if (!(in >> seconds)) return;
    const double cpu = outcome.cpuSeconds;
    best.ok = true;
    best.seconds = std::min(best.seconds, seconds);
    best.cpuSeconds = std::min(best.cpuSeconds, cpu);
}

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--pass") return ChildPass(argv[2], argv[3], argv[4]);
    const std::int64_t count = argc > 1 ? std::atoll(argv[1]) : 100000;
    fs::path scratch = fs::temp_directory_path() / ("zap-rules-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(scratch / "DB");
    fs::path previous = fs::current_path();
    fs::current_path(scratch);

    std::mt19937 random(2024);
    const std::vector<std::string> names = TableNames(random);
    WriteTable("DB/CATFILE.MME", names);
    WriteDatabase("SAMPLE.MME", count, false, random);
    WriteDatabase("DISTINCT.MME", count, true, random);

    std::printf("zap pass over %lld recipes, table of %zu names\n", static_cast<long long>(count), names.size());
    for (const char* database : {"SAMPLE.MME", "DISTINCT.MME"}) {
        std::vector<double> off, on;
        std::int64_t changedOff = 0, changedOn = 0;
        for (int round = 0; round < 5; ++round) {
            off.push_back(TimePass(database, Options(false), changedOff));
            on.push_back(TimePass(database, Options(true), changedOn));
        }
        double baseline = Median(off), rules = Median(on);
        std::printf("%-13s rules off %7.1f ms  all rules on %7.1f ms  ratio %.2f  (%lld changed)\n",
                    database, baseline * 1000, rules * 1000, rules / baseline, static_cast<long long>(changedOn));
        // Other load on the machine (the disk flush of each replacement most of
        // all) only ever adds time: the table takes the fastest of each.
        const double fastestOff = *std::min_element(off.begin(), off.end());
        const double fastestOn = *std::min_element(on.begin(), on.end());
        std::printf("%-13s fastest: rules off %7.1f ms  all rules on %7.1f ms  ratio %.2f\n", database,
                    fastestOff * 1000, fastestOn * 1000, fastestOn / fastestOff);
        BenchResult::Ratio(std::string(database) == "SAMPLE.MME" ? "tazorin_rules_sample" : "tazorin_rules_distinct",
                           fastestOn, fastestOff, "s", "ratio<=2");
        double literal = LiteralSecondsPerRecipe(database, names, 2000);
        std::printf("%-13s plain rule steps for the same recipes: about %.0f ms (ratio %.0f)\n", database,
                    literal * static_cast<double>(count) * 1000, literal * static_cast<double>(count) / baseline);
    }

    Timed shown, quiet;
    for (int round = 0; round < 4; ++round) {
        PassInChild(scratch, true, shown);
        PassInChild(scratch, false, quiet);
    }
    if (shown.ok && quiet.ok) {
        std::printf("SAMPLE.MME    all rules, screen to a pseudo-terminal %.3f s wall / %.3f s CPU, discarded "
                    "%.3f s / %.3f s; ratio wall %.3f, CPU %.3f (aim <= 1.10)\n",
                    shown.seconds, shown.cpuSeconds, quiet.seconds, quiet.cpuSeconds, shown.seconds / quiet.seconds,
                    shown.cpuSeconds / quiet.cpuSeconds);
        BenchResult::Ratio("tazorin_pty_vs_discarded", shown.seconds, quiet.seconds, "s", "ratio<=1.1");
        BenchResult::Ratio("tazorin_pty_vs_discarded_cpu", shown.cpuSeconds, quiet.cpuSeconds, "s", "-");
    } else {
        BenchResult::Missing("tazorin_pty_vs_discarded", "ratio<=1.1", "the pass in a child failed");
    }

    fs::current_path(previous);
    fs::remove_all(scratch);
    return 0;
}
