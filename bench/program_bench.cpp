// The real programs under a pseudo-terminal: idle CPU at a prompt and the
// peak memory of whole runs.
//
//   build/bench/program_bench [recipes (default 100000)] [idle seconds (default 10)]
//
// Idle: build/velmora, build/tazorin and build/pondrel each wait at the title
// prompt, and a second velmora on the path screen with its blinking cursor,
// all at once for the idle seconds; each one's CPU time over that span
// (/proc/<pid>/schedstat) is printed as a share of one core. Aim below 1%.
// A program that never sleeps would show about 100%.
//
// Whole runs, typed through the title, path and options screens:
//   velmora sorting one database of the given recipes (all title filters on,
//   the sorted title list too); aim for its peak resident set below 64 MB;
//   tazorin with all four category rules and the no-category list over one
//   database of the given recipes and a 400-name category table (peak
//   printed for scale).
// The peak is wait4's ru_maxrss of the program; the time from Enter to the
// end of the program is printed for scale.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_result.h"
#include "bench/real_program_run.h"
#include "dbfiles/index_record.h"
#include "shell/parameter_file.h"
#include "shell/path_table.h"
#include "shell/settings.h"

namespace {

namespace fs = std::filesystem;

fs::path DataFile(const char* name) { return fs::path(__FILE__).parent_path().parent_path() / "tests" / "data" / name; }

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

struct Sample {
    std::string title;
    std::vector<std::string> categories;
};

std::vector<Sample> SampleRecipes() {
    std::ifstream in(DataFile("recipes_sample.tsv"));
    std::vector<Sample> samples;
    std::string line;
    while (std::getline(in, line)) {
        auto fields = Fields(line);
        if (fields.empty()) continue;
        Sample sample{fields[0].substr(0, 60), {}};
        for (std::size_t i = 1; i < fields.size() && sample.categories.size() < 5; ++i)
            if (!fields[i].empty()) sample.categories.push_back(fields[i].substr(0, 11));
        samples.push_back(sample);
    }
    if (samples.empty()) samples.push_back({"Apple Pie", {"Pies"}});
    return samples;
}

// One database of count recipes: sample titles and categories, some titles
// with doubled spaces, "&" or "~", some categories in other case, a few
// recipes without categories, about 2% flagged for deletion.
void MakeDatabase(const fs::path& directory, int count) {
    static const std::vector<Sample> samples = SampleRecipes();
    fs::create_directories(directory);
    std::mt19937 random(100);
    std::ofstream out(directory / "INDEX.MME", std::ios::binary);
    DbFiles::IndexRecord record;
    for (int r = 0; r <= count; ++r) {
        for (auto& byte : record.bytes) byte = static_cast<std::uint8_t>(random());
        if (r > 0) {
            const Sample& sample = samples[random() % samples.size()];
            std::string title = sample.title;
            switch (random() % 5) {
            case 0: title += "  " + std::to_string(random() % 1000); break;
            case 1: title = "Sweet & " + title; break;
            case 2: title += "~ Hot"; break;
            default: break;
            }
            DbFiles::SetTitle(record, title.substr(0, 60));
            const bool none = random() % 20 == 0;
            for (int k = 1; k <= 5; ++k) {
                std::string name = !none && k <= static_cast<int>(sample.categories.size()) ? sample.categories[k - 1] : "";
                if (random() % 8 == 0)
                    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                DbFiles::SetCategory(record, k, name);
            }
            const bool flagged = random() % 50 == 0;
            record.bytes[121] = static_cast<std::uint8_t>(flagged ? 0x30 : 0);
            record.bytes[122] = static_cast<std::uint8_t>(flagged ? 0x75 : 0);
        }
        out.write(reinterpret_cast<const char*>(record.bytes.data()), DbFiles::RecordSize);
    }
}

void MakeCategoryTable(const fs::path& directory) {
    std::ifstream in(DataFile("categories.tsv"));
    std::ofstream out(directory / "CATFILE.MME", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        auto fields = Fields(line);
        if (fields.empty() || fields[0].empty()) continue;
        std::string name = fields[0].substr(0, 11);
        std::string entry(12, ' ');
        entry[0] = static_cast<char>(name.size());
        entry.replace(1, name.size(), name);
        out.write(entry.data(), 12);
    }
}

void WriteParameterFile(const fs::path& file, const std::vector<std::string>& optionValues) {
    Shell::PathTable paths = Shell::CreatePathTable();
    Shell::PathAt(paths, 1, 1) = ".\\DB\\";
    paths.OutputPath = ".\\";
    std::ofstream out(file, std::ios::binary);
    for (const auto& line : Shell::ParameterLines(optionValues, paths)) out << line << "\r\n";
}

struct Idle {
    const char* label;
    const char* program;
    bool onPathScreen;
    fs::path directory;
    RealProgram::Running running;
    double cpuBefore = 0;
    double cpuAfter = 0;
};

void MeasureIdle(const fs::path& root, double seconds) {
    std::vector<Idle> idle = {{"velmora_idle_title_prompt", "velmora", false, {}, {}},
                              {"tazorin_idle_title_prompt", "tazorin", false, {}, {}},
                              {"pondrel_idle_title_prompt", "pondrel", false, {}, {}},
                              {"velmora_idle_path_screen", "velmora", true, {}, {}}};
    for (std::size_t i = 0; i < idle.size(); ++i) {
        idle[i].directory = root / ("idle" + std::to_string(i));
        fs::create_directories(idle[i].directory);
        idle[i].running = RealProgram::Start(idle[i].program, idle[i].directory.string());
    }
    auto pumpAll = [&idle](double span) {
        const double until = RealProgram::Now() + span;
        while (RealProgram::Now() < until)
            for (auto& one : idle) RealProgram::Pump(one.running, 0.01);
    };
    pumpAll(1.0);  // start-up, title screen drawn
    for (auto& one : idle)
        if (one.onPathScreen) RealProgram::Type(one.running, " ");
    pumpAll(1.0);
    for (auto& one : idle) one.cpuBefore = RealProgram::CpuSeconds(one.running);
    pumpAll(seconds);
    for (auto& one : idle) one.cpuAfter = RealProgram::CpuSeconds(one.running);
    for (auto& one : idle) {
        const bool waited = !one.running.outputEnded;  // still there at the end of the span
        RealProgram::Type(one.running, RealProgram::Escape);
        RealProgram::Ended end = RealProgram::WaitForEnd(one.running, 10);
        const double share = (one.cpuAfter - one.cpuBefore) / seconds * 100;
        std::printf("%-28s %.3f s of CPU in %.0f s: %.2f%% of a core%s\n", one.label, one.cpuAfter - one.cpuBefore,
                    seconds, share, waited && end.exited && end.code == 0 ? "" : " (did not wait, or did not end on Esc)");
        if (waited && end.exited && end.code == 0) BenchResult::Value(one.label, share, "%", "<1");
        else BenchResult::Missing(one.label, "<1", "the program did not wait at its prompt and end on Esc");
    }
}

// A run counts only when it left the file that shows it did its work.
void WholeRun(const fs::path& directory, const char* program, const fs::path& evidence, const std::string& figure,
              const char* aim, int recipes) {
    RealProgram::Running running = RealProgram::Start(program, directory.string());
    RealProgram::TypeKeys(running, RealProgram::KeysOfWholeRun());
    RealProgram::Ended end = RealProgram::WaitForEnd(running, 300);
    if (!end.exited || end.code != 0 || !fs::exists(evidence)) {
        BenchResult::Missing(figure.c_str(), aim,
                             std::string(program) + " did not end normally or left no " + evidence.filename().string());
        return;
    }
    const double megabytes = static_cast<double>(end.peakKilobytes) / 1024.0;
    std::printf("%s over %d recipes: %.3f s from Enter to its end, %.3f s CPU, peak RSS %.1f MB, %ld bytes shown\n",
                program, recipes, end.secondsAfterLastKey, end.cpuSeconds, megabytes, end.bytes);
    BenchResult::Value(figure.c_str(), megabytes, "MB", aim);
    std::string timeFigure = figure;
    timeFigure.replace(timeFigure.rfind("_rss"), 4, "_run");
    BenchResult::Value(timeFigure.c_str(), end.secondsAfterLastKey, "s", "-");
}

}  // namespace

int main(int argc, char** argv) {
    const int recipes = std::max(1, argc > 1 ? std::atoi(argv[1]) : 100000);
    const double idleSeconds = std::max(1.0, argc > 2 ? std::atof(argv[2]) : 10.0);
    char pattern[] = "/tmp/program-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path root = pattern;
    const std::string size = recipes % 1000 == 0 ? std::to_string(recipes / 1000) + "k" : std::to_string(recipes);

    MeasureIdle(root, idleSeconds);

    const fs::path sorting = root / "velmora";
    MakeDatabase(sorting / "DB", recipes);
    Shell::SorterOptions sorter{"Y", "Y", "Y", "N", "Y", "Y", std::string("-()").append(12, ' ')};
    WriteParameterFile(sorting / "VELM.PRM", Shell::ValuesOf(sorter));
    WholeRun(sorting, "velmora", sorting / "DB" / "INDEX.BAK", "velmora_" + size + "_program_rss", "<64", recipes);
    fs::remove_all(sorting);

    const fs::path zapping = root / "tazorin";
    MakeDatabase(zapping / "DB", recipes);
    MakeCategoryTable(zapping / "DB");
    Shell::ZapperOptions zapper{"Y", "Y", "Y", "Y", "Y", "Y"};
    WriteParameterFile(zapping / "TAZO.PRM", Shell::ValuesOf(zapper));
    WholeRun(zapping, "tazorin", zapping / "CAT.TXT", "tazorin_" + size + "_program_rss", "-", recipes);

    fs::remove_all(root);
    return 0;
}
