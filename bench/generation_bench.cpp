// Benchmark of the kept index generations: what they cost in disk space and
// in time.
//
//   build/bench/generation_bench [RECIPES]      (default 100,000)
//
// Ten replacements of a database's index, each INDEX.NEW differing from the
// index it replaces in one byte of its last record (so that every comparison
// the keeping makes reads the whole index), with the default keep count of 5,
// with hard links and with copies (links refused through the file layer's
// fault hook). Prints the disk the generation files take beyond INDEX.MME and
// INDEX.BAK, as a ratio to the size of one index (the aim: no more than the
// original and the 5 kept ones), and the time of a replacement that keeps
// the replaced index against the same ten replacements of another copy of
// the database without keeping.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "bench/bench_result.h"
#include "bench/sample_collection.h"
#include "dbfiles/index_file.h"
#include "dbfiles/index_generations.h"
#include "dbfiles/index_replace.h"
#include "platform/directory.h"
#include "platform/host_files.h"
#include "platform/local_time.h"
#include "platform/temp_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int Replacements = 10;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// INDEX.NEW: INDEX.MME with one byte of its last record changed, written and
// synced as a rewrite would leave it.
Platform::TempFile WriteNextIndex(const fs::path& directory, const Platform::Directory& handle, int round) {
    std::string bytes;
    {
        std::ifstream in(directory / "INDEX.MME", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes[bytes.size() - 100] = static_cast<char>('A' + round);
    Platform::TempFile file = Platform::CreateTempFile(handle, "INDEX.NEW");
    Platform::WriteAll(file.file, bytes.data(), bytes.size());
    Platform::SyncFile(file.file);
    Platform::CloseTempFile(file);
    return file;
}

bool IsGeneration(const std::string& name) {
    return name == "INDEX.ORG" ||
           (name.size() == 9 && name.rfind("INDEX.", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[6])));
}

// Bytes on disk of the generation files that are not also INDEX.MME or INDEX.BAK.
double GenerationDiskBytes(const fs::path& directory) {
    std::set<std::pair<dev_t, ino_t>> counted;
    for (const char* name : {"INDEX.MME", "INDEX.BAK"}) {
        struct stat info;
        if (::stat((directory / name).c_str(), &info) == 0) counted.insert({info.st_dev, info.st_ino});
    }
    double bytes = 0;
    for (const auto& entry : fs::directory_iterator(directory)) {
        struct stat info;
        if (!IsGeneration(entry.path().filename()) || ::stat(entry.path().c_str(), &info) != 0) continue;
        if (counted.insert({info.st_dev, info.st_ino}).second) bytes += static_cast<double>(info.st_blocks) * 512;
    }
    return bytes;
}

struct Measured {
    double seconds = 0;    // the replacements alone, in total
    double diskBytes = 0;  // of the generations at the end
    int kept = 0;          // generations listed at the end
};

// Ten replacements of a fresh database, with or without keeping, with hard
// links or with copies.
Measured Measure(const fs::path& root, int recipes, bool links, bool keep) {
    const fs::path directory = root / (std::string(links ? "LINKS" : "COPIES") + (keep ? "KEPT" : "PLAIN"));
    SampleCollection::MakeDatabase(directory, recipes, 3);
    const std::string dos = directory.string() + "/";
    if (!links)
        Platform::SetFaultHook([](Platform::FileCall call, const std::string&) {
            return call == Platform::FileCall::Link ? EPERM : 0;
        });
    Measured measured;
    const Platform::Directory handle = Platform::OpenDirectory(dos);
    for (int round = 0; round < Replacements; ++round) {
        Platform::TempFile fresh = WriteNextIndex(directory, handle, round);
        DbFiles::GenerationKeeping keeping{"velmora", DbFiles::DefaultKeepCount, Platform::LocalDateTimeNow()};
        const double start = Now();
        DbFiles::ReplaceIndex(handle, fresh, keep ? &keeping : nullptr);
        measured.seconds += Now() - start;
    }
    Platform::SetFaultHook(nullptr);
    measured.diskBytes = GenerationDiskBytes(directory);
    measured.kept = static_cast<int>(DbFiles::ListGenerations(handle).size());
    fs::remove_all(directory);
    return measured;
}

}  // namespace

int main(int argc, char** argv) {
    const int recipes = argc > 1 ? std::atoi(argv[1]) : 100000;
    const fs::path root = SampleCollection::ScratchDirectory("generation-bench");
    const double indexBytes = (static_cast<double>(recipes) + 1) * 634;
    const std::string size = recipes % 1000 == 0 ? std::to_string(recipes / 1000) + "k" : std::to_string(recipes);
    try {
        for (bool links : {true, false}) {
            const Measured plain = Measure(root, recipes, links, false);
            const Measured kept = Measure(root, recipes, links, true);
            const char* kind = links ? "hard links" : "copies";
            std::printf("%s, %d recipes: %d generations kept after %d replacements, %.1f MB on disk beyond "
                        "INDEX.MME and INDEX.BAK (one index is %.1f MB); a replacement %.1f ms with keeping, "
                        "%.1f ms without\n",
                        kind, recipes, kept.kept, Replacements, kept.diskBytes / 1e6, indexBytes / 1e6,
                        kept.seconds * 1000 / Replacements, plain.seconds * 1000 / Replacements);
            const std::string suffix = links ? "" : "_copies";
            BenchResult::Ratio(("generations_" + size + "_disk" + suffix).c_str(), kept.diskBytes / 1e6,
                               indexBytes / 1e6, "MB", "ratio<=6");
            BenchResult::Ratio(("generations_" + size + "_replacement" + suffix).c_str(), kept.seconds / Replacements,
                               plain.seconds / Replacements, "s", "-");
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "generation_bench: %s\n", failure.what());
        fs::remove_all(root);
        return 1;
    }
    fs::remove_all(root);
    return 0;
}
