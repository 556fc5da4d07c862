// The whole work-file cycle per record: build TMP001.TXT from the indexes of
// several databases (progress drawn into the grid), sort it, read TMP001.SRT
// back line by line and parse every line. Baselines measured in the same run:
//   floor  — the same bytes read and written with no work at all (index read
//            in 1 MiB blocks, lines of the same size written and read back);
//   memory — the obvious cycle that holds every line in memory and std::sorts.
// Prints nanoseconds per record and the ratios against both.
//
// RESULT lines (bench/bench_result.h), for scale: the cycle against both.
//
// Usage: work_cycle_bench [recipes per database (default 250000)] [databases (default 4)]
#include <sys/resource.h>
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

#include "bench/bench_result.h"
#include "bench/sample_collection.h"
#include "checker/pondrel_profile.h"
#include "dbfiles/index_file.h"
#include "dbfiles/work_file.h"
#include "platform/buffered_io.h"
#include "shell/path_table.h"
#include "shell/program_state.h"
#include "shell/work_file_screens.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void WriteDatabase(const std::string& directory, long recipes, std::mt19937& random) {
    const std::vector<std::string>& titles = SampleCollection::Titles();
    std::filesystem::create_directories(directory);
    std::ofstream out(directory + "/INDEX.MME", std::ios::binary);
    std::vector<char> record(634);
    for (long r = 0; r <= recipes; ++r) {
        for (char& byte : record) byte = static_cast<char>(random());
        const std::string& title = titles[random() % titles.size()];
        record[0] = static_cast<char>(title.size());
        std::memcpy(record.data() + 1, title.data(), title.size());
        bool flagged = r % 50 == 0;  // 30000 and more: flagged for deletion
        record[121] = static_cast<char>(flagged ? 0x30 : 0);
        record[122] = static_cast<char>(flagged ? 0x75 : 0);
        out.write(record.data(), 634);
    }
}

// Seconds of the three steps of the last cycle.
double phases[3];

// The cycle under test; returns the lines read back.
long WorkCycle(Shell::ProgramState& state) {
    DbFiles::GatherRules rules{[](const DbFiles::IndexRecord& record) { return !DbFiles::IsFlaggedForDeletion(record); },
                               [](std::string_view title) { return Shell::UpperCase(title); }};
    auto start = Clock::now();
    std::int64_t count = Shell::BuildWorkFileOnScreen(state, rules);
    phases[0] = Since(start);
    start = Clock::now();
    Shell::SortWorkFileOnScreen(state, count);
    phases[1] = Since(start);
    start = Clock::now();
    Platform::BufferedReader sorted = Platform::OpenTextFile(DbFiles::SortedFileName);
    std::string line;
    long lines = 0, check = 0;
    while (Platform::ReadLine(sorted, line)) {
        DbFiles::WorkLine fields = DbFiles::ParseTitleListLine(line);
        check += static_cast<long>(fields.databasePath.size());
        ++lines;
    }
    Platform::Close(sorted);
    phases[2] = Since(start);
    std::filesystem::remove(DbFiles::SortedFileName);
    return check > 0 ? lines : -1;
}

// The same files moved with no work: index read in blocks, a file of lines
// of the same total size written and read back.
void IoFloor(int databases, std::uintmax_t workBytes) {
    std::vector<char> buffer(1 << 20);
    for (int d = 0; d < databases; ++d) {
        std::ifstream in("DB" + std::to_string(d) + "/INDEX.MME", std::ios::binary);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        }
    }
    for (int pass = 0; pass < 2; ++pass) {  // the work file and the sorted file
        {
            std::ofstream out("FLOOR.TXT", std::ios::binary);
            for (std::uintmax_t done = 0; done < workBytes; done += buffer.size()) out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        }
        std::ifstream in("FLOOR.TXT", std::ios::binary);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        }
    }
    std::filesystem::remove("FLOOR.TXT");
}

// The obvious cycle: every line in memory, std::sort, no bound on memory.
long MemoryCycle(Shell::ProgramState& state) {
    std::vector<std::string> lines;
    Shell::WalkPathTable(state.settings.paths, [&](int, int, const std::string& path) {
        DbFiles::IndexReader index = DbFiles::OpenIndexForReading(Platform::OpenDirectory(path));
        for (std::int64_t r = 2; r <= index.recordCount; ++r) {
            DbFiles::IndexRecord record = DbFiles::ReadRecord(index, r);
            if (DbFiles::IsFlaggedForDeletion(record)) continue;
            std::string title = DbFiles::TitleOf(record);
            lines.push_back(DbFiles::TitleListLine(Shell::UpperCase(title), title, r - 1, path));
        }
        DbFiles::CloseIndex(index);
    });
    std::sort(lines.begin(), lines.end());
    long check = 0;
    for (const std::string& line : lines) check += static_cast<long>(DbFiles::ParseTitleListLine(line).databasePath.size());
    return check > 0 ? static_cast<long>(lines.size()) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    long recipes = argc > 1 ? std::atol(argv[1]) : 250000;
    int databases = argc > 2 ? std::atoi(argv[2]) : 4;
    std::string directory = (std::filesystem::temp_directory_path() / "work-cycle-bench-XXXXXX").string();
    if (!::mkdtemp(directory.data())) return 1;
    std::filesystem::current_path(directory);

    std::mt19937 random(5);
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.settings.paths = Shell::CreatePathTable();
    for (int d = 0; d < databases; ++d) {
        WriteDatabase("DB" + std::to_string(d), recipes, random);
        Shell::PathAt(state.settings.paths, 1 + d / 10, 1 + d % 10) = ".\\DB" + std::to_string(d) + "\\";
    }
    const double records = static_cast<double>(recipes) * databases;

    auto start = Clock::now();
    long lines = WorkCycle(state);
    double cycle = Since(start);
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    long cyclePeak = usage.ru_maxrss;

    // The work file is about as big as the sorted file: measure it once more.
    DbFiles::GatherRules rules{[](const DbFiles::IndexRecord&) { return true; },
                               [](std::string_view title) { return std::string(title); }};
    Shell::BuildWorkFileOnScreen(state, rules);
    std::uintmax_t workBytes = std::filesystem::file_size(DbFiles::WorkFileName);
    std::filesystem::remove(DbFiles::WorkFileName);

    start = Clock::now();
    IoFloor(databases, workBytes);
    double floor = Since(start);

    start = Clock::now();
    long memoryLines = MemoryCycle(state);
    double memory = Since(start);
    ::getrusage(RUSAGE_SELF, &usage);

    std::printf("records: %.0f in %d databases, %ld titles gathered\n", records, databases, lines);
    std::printf("cycle:  %.3f s, %.0f ns per record, peak %.1f MB\n", cycle, cycle / records * 1e9, cyclePeak / 1024.0);
    std::printf("        build %.3f s, sort %.3f s, read back %.3f s\n", phases[0], phases[1], phases[2]);
    std::printf("floor:  %.3f s (bytes moved, no work)   ratio cycle/floor  %.2f\n", floor, cycle / floor);
    std::printf("memory: %.3f s (all lines held, std::sort), peak %.1f MB   ratio cycle/memory %.2f\n", memory,
                usage.ru_maxrss / 1024.0, cycle / memory);
    BenchResult::Ratio("work_cycle_vs_bytes_moved", cycle, floor, "s", "-");
    BenchResult::Ratio("work_cycle_vs_in_memory", cycle, memory, "s", "-");

    std::filesystem::current_path("/");
    std::filesystem::remove_all(directory);
    return lines == memoryLines ? 0 : 1;
}
