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
#include <string>
#include <vector>

#include "bench/bench_result.h"
#include "bench/real_program_run.h"
#include "bench/sample_collection.h"
#include "sorter/sorter_options.h"
#include "zapper/zapper_options.h"

namespace {

namespace fs = std::filesystem;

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
    const fs::path root = SampleCollection::ScratchDirectory("program-bench");
    const std::string size = recipes % 1000 == 0 ? std::to_string(recipes / 1000) + "k" : std::to_string(recipes);

    MeasureIdle(root, idleSeconds);

    const fs::path sorting = root / "velmora";
    SampleCollection::MakeDatabase(sorting / "DB", recipes, 100);
    Sorter::SorterOptions sorter{true, true, true, false, true, true, std::string("-()").append(12, ' ')};
    SampleCollection::WriteParameterFile(sorting / "VELM.PRM", ValuesOf(sorter), {".\\DB\\"});
    WholeRun(sorting, "velmora", sorting / "DB" / "INDEX.BAK", "velmora_" + size + "_program_rss", "<64", recipes);
    fs::remove_all(sorting);

    const fs::path zapping = root / "tazorin";
    SampleCollection::MakeDatabase(zapping / "DB", recipes, 100);
    SampleCollection::MakeCategoryTable(zapping / "DB");
    Zapper::ZapperOptions zapper{true, true, true, true, true, true};
    SampleCollection::WriteParameterFile(zapping / "TAZO.PRM", ValuesOf(zapper), {".\\DB\\"});
    WholeRun(zapping, "tazorin", zapping / "CAT.TXT", "tazorin_" + size + "_program_rss", "-", recipes);

    fs::remove_all(root);
    return 0;
}
