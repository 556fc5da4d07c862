// Reading index records through Platform::MappedFile against pread, in the
// two orders the programs read them: in file order (a zap pass, gathering
// titles) and in a random order (velmora's rewrite fetching the old records
// in title order).
//
//   build/bench/mapped_read_bench [records (default 1000000)]
//
// A file of that many 634-byte records, in the page cache. Each way of
// reading runs in a fresh child process, which copies every record once:
//   in file order: read() of 1 MiB blocks (the baseline), pread of 1,024
//     records at a time (as DbFiles::IndexReader), the mapping with a bound
//     of 32 MB (pages behind dropped);
//   in random order: one pread per record (the baseline), the whole mapping
//     with no bound, the mapping with a bound of 32 MB.
// RESULT lines: each way's time against its order's baseline, and its peak
// resident set (wait4), all for scale: they tell the rewrite and the zap
// pass which way to fetch records.
//
// --child WAY FILE RESULT is the child.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_result.h"
#include "bench/sample_collection.h"
#include "bench/self_child.h"
#include "platform/clock.h"
#include "platform/host_files.h"
#include "platform/mapped_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t RecordSize = 634;
constexpr std::int64_t Bound = 32 << 20;

struct Way {
    const char* name;
    bool random;
};

const Way Ways[] = {
    {"read_blocks", false},  {"pread_1024_records", false}, {"map_bounded", false},
    {"pread_each", true},    {"map_whole", true},            {"map_bounded", true},
};

std::vector<std::uint32_t> RandomOrder(std::int64_t records) {
    std::vector<std::uint32_t> order(static_cast<std::size_t>(records));
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    return order;
}

// Copies every record once; returns the seconds and a sum of their bytes.
double ReadAll(const std::string& way, bool random, const std::string& path, std::uint64_t& sum) {
    Platform::File file = Platform::OpenFile(path, Platform::OpenMode::Read);
    const std::int64_t records = Platform::FileLength(file) / static_cast<std::int64_t>(RecordSize);
    const std::vector<std::uint32_t> order = random ? RandomOrder(records) : std::vector<std::uint32_t>();
    auto recordAt = [&](std::int64_t i) -> std::int64_t { return random ? order[static_cast<std::size_t>(i)] : i; };
    std::vector<char> buffer(1024 * RecordSize);
    const double start = Platform::NowSeconds();
    if (way == "read_blocks") {
        buffer.resize(1 << 20);
        for (std::size_t got; (got = Platform::ReadSome(file, buffer.data(), buffer.size())) > 0;)
            sum += static_cast<unsigned char>(buffer[got - 1]);
    } else if (way == "pread_1024_records") {
        for (std::int64_t r = 0; r < records; r += 1024) {
            const std::size_t got = Platform::ReadAt(file, r * static_cast<std::int64_t>(RecordSize), buffer.data(), buffer.size());
            sum += static_cast<unsigned char>(buffer[got - 1]);
        }
    } else if (way == "pread_each") {
        for (std::int64_t i = 0; i < records; ++i) {
            Platform::ReadAt(file, recordAt(i) * static_cast<std::int64_t>(RecordSize), buffer.data(), RecordSize);
            sum += static_cast<unsigned char>(buffer[3]);
        }
    } else {
        const Platform::MapAccess access = random ? Platform::MapAccess::Random : Platform::MapAccess::Sequential;
        Platform::MappedFile map = Platform::MapFile(file, {access, 0, way == "map_bounded" ? Bound : 0});
        for (std::int64_t i = 0; i < records; ++i) {
            Platform::CopyMapped(map, recordAt(i) * static_cast<std::int64_t>(RecordSize), buffer.data(), RecordSize);
            sum += static_cast<unsigned char>(buffer[3]);
        }
    }
    return Platform::NowSeconds() - start;
}

int Child(const std::string& way, bool random, const std::string& path, const std::string& resultFile) {
    std::uint64_t sum = 0;
    const double seconds = ReadAll(way, random, path, sum);
    std::ofstream(resultFile) << seconds << " " << sum << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--child") return Child(argv[2], std::string(argv[3]) == "random", argv[4], argv[5]);
    const std::int64_t records = std::max<std::int64_t>(1000, argc > 1 ? std::atoll(argv[1]) : 1000000);
    const fs::path root = SampleCollection::ScratchDirectory("mapped-read-bench");
    const fs::path data = root / "RECORDS.BIN";
    {
        std::ofstream out(data, std::ios::binary);
        std::mt19937_64 random(9);
        std::vector<std::uint64_t> block(1 << 17);
        for (std::int64_t left = records * static_cast<std::int64_t>(RecordSize); left > 0;) {
            for (auto& word : block) word = random();
            const std::int64_t size = std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size() * 8));
            out.write(reinterpret_cast<const char*>(block.data()), size);
            left -= size;
        }
    }
    std::printf("%lld records of 634 bytes (%.0f MB), in the page cache\n", static_cast<long long>(records),
                static_cast<double>(records) * RecordSize / 1e6);
    double baseline[2] = {0, 0};
    for (const Way& way : Ways) {
        const fs::path result = root / "RESULT";
        fs::remove(result);
        double seconds = 1e30;
        long peak = 0;
        for (int round = 0; round < 2; ++round) {
            const SelfChild::Outcome outcome =
                SelfChild::Run({"--child", way.name, way.random ? "random" : "order", data.string(), result.string()}, false);
            std::ifstream in(result);
            double taken = 0;
            if (!outcome.ok || !(in >> taken)) {
                seconds = -1;
                break;
            }
            seconds = std::min(seconds, taken);
            peak = std::max(peak, outcome.peakKilobytes);
        }
        const std::string figure = std::string("mapped_read_") + (way.random ? "random_" : "in_order_") + way.name;
        if (seconds < 0) {
            BenchResult::Missing(figure.c_str(), "-", "the child failed");
            continue;
        }
        double& base = baseline[way.random ? 1 : 0];
        if (base == 0) base = seconds;
        std::printf("%-14s %-20s %8.3f s (%.0f ns a record), peak RSS %.1f MB\n", way.random ? "random order" : "file order",
                    way.name, seconds, seconds / static_cast<double>(records) * 1e9, static_cast<double>(peak) / 1024.0);
        BenchResult::Ratio(figure.c_str(), seconds, base, "s", "-");
        BenchResult::Value((figure + "_rss").c_str(), static_cast<double>(peak) / 1024.0, "MB", "-");
    }
    fs::remove_all(root);
    return 0;
}
