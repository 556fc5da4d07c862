// Read-only mappings: the bytes read through them, windows that move, pages
// dropped within the bound, and the failures (a file that cannot be mapped,
// pieces past the end, a file shortened underneath).
#include "platform/mapped_file.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/run_time_error.h"
#include "tests/support/error_of.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::ScratchDirectory;
using TestSupport::WriteWholeFile;

// The same seed gives the same bytes on every run. Random content makes a piece taken from a wrong
// offset show up as a difference, which a repeating pattern could hide.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

using TestSupport::ErrorOf;

// Resident kilobytes of the mapping that starts at the address (smaps).
long ResidentKilobytesAt(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    // True while the lines being read belong to the mapping that contains the address.
    bool inside = false;
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    while (std::getline(smaps, line)) {
        unsigned long begin = 0, end = 0;
        // Both numbers must match. A detail line may begin with a hex digit too, as AnonHugePages
        // does, but it fails at the dash and gives fewer than 2.
        if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2) {  // the head line of a mapping
            // The end address is exclusive, so an address on the border belongs to the following
            // mapping.
            inside = begin <= wanted && wanted < end;
            continue;
        }
        long kilobytes = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %ld kB", &kilobytes) == 1) return kilobytes;
    }
    // No mapping contains the address. This differs from 0, which means a mapping that holds no
    // pages in memory.
    return -1;
}

TEST(MappedFile, ReadsTheFileInEveryWayOfMapping) {
    ScratchDirectory scratch;
    const std::int64_t page = Platform::PageSize();
    // The 123 extra bytes make the file end inside a page, so the last page is only partly backed
    // by file content.
    const std::string bytes = RandomBytes(static_cast<std::size_t>(40 * page + 123), 7);
    WriteWholeFile("DATA.BIN", bytes);
    struct WayCase {
        const char* what;
        Platform::MapOptions options;
    };
    // The options are the access pattern, the window size and the bound on resident bytes; 0 maps
    // the whole file or sets no bound. With the window of 100 bytes, even a record of 634 is
    // larger than the window asked for.
    const WayCase ways[] = {
        {"whole, sequential", {Platform::MapAccess::Sequential, 0, 0}},
        {"whole, random", {Platform::MapAccess::Random, 0, 0}},
        {"windows of 3 pages", {Platform::MapAccess::Sequential, 3 * page, 0}},
        {"window smaller than a page", {Platform::MapAccess::Random, 100, 0}},
        {"sequential, bound of 2 pages", {Platform::MapAccess::Sequential, 0, 2 * page}},
        {"random, bound of one folio", {Platform::MapAccess::Random, 0, Platform::LargestFolio}},
        {"windows and a bound", {Platform::MapAccess::Sequential, 5 * page, page}},
    };
    for (const auto& way : ways) {
        Platform::File file = Platform::OpenFile("DATA.BIN", Platform::OpenMode::Read);
        Platform::MappedFile map = Platform::MapFile(file, way.options);
        Platform::CloseFile(file);  // the mapping keeps its own descriptor
        EXPECT_EQ(map.length, static_cast<std::int64_t>(bytes.size())) << way.what;
        // Seeded anew for every way of mapping, so all of them read the same pieces in the same
        // order.
        std::mt19937 random(3);
        // Rising pieces of 634 bytes across every page boundary, then pieces anywhere.
        std::vector<std::pair<std::int64_t, std::size_t>> pieces;
        // With pages of 4096 bytes, for instance, the piece at 3804 runs to 4438 and so crosses a
        // border.
        for (std::int64_t at = 0; at + 634 <= map.length; at += 634) pieces.push_back({at, 634});
        for (int i = 0; i < 300; ++i) {
            const std::size_t size = 1 + random() % 5000;
            // The largest offset is the file size less the piece size, so a random piece may touch
            // the end but never pass it.
            pieces.push_back({static_cast<std::int64_t>(random() % (bytes.size() - size + 1)), size});
        }
        pieces.push_back({map.length - 1, 1});
        // The whole file in one piece, which is larger than any of the windows in the table.
        pieces.push_back({0, bytes.size()});
        for (const auto& [offset, size] : pieces) {
            std::string got(size, '\0');
            Platform::CopyMapped(map, offset, got.data(), size);
            ASSERT_EQ(got, bytes.substr(static_cast<std::size_t>(offset), size)) << way.what << " at " << offset;
            // The pointer is used up before the next piece is asked for, since a mapping with
            // windows may move then and leave it pointing nowhere.
            const std::uint8_t* inPlace = Platform::MappedBytes(map, offset, size);
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(inPlace), size), got) << way.what;
            // In-place bytes are read by the caller itself, outside any Platform call, so the
            // state of the mapping is checked after the reading.
            Platform::CheckMapped(map);
        }
        // Dropping pages frees memory and not the mapping: the read that follows must bring the
        // same bytes in again.
        Platform::DropMappedPages(map);
        std::string first(10, '\0');
        Platform::CopyMapped(map, 0, first.data(), first.size());
        EXPECT_EQ(first, bytes.substr(0, 10)) << way.what;
    }
}

TEST(MappedFile, PiecesPastTheEndAndFilesThatCannotBeMapped) {
    ScratchDirectory scratch;
    WriteWholeFile("SMALL.BIN", "0123456789");
    WriteWholeFile("EMPTY.BIN", "");
    Platform::File file = Platform::OpenFile("SMALL.BIN", Platform::OpenMode::Read);
    Platform::MappedFile map = Platform::MapFile(file, {});
    // Larger than the longest piece tried, 11 bytes, so a piece that was wrongly accepted would
    // still fit.
    char buffer[16];
    struct PieceCase {
        std::int64_t offset;
        std::size_t size;
        int error;
    };
    // The third number is the expected error, 0 for none. An empty piece right at the end, offset
    // 10, is allowed; offset 5 with 6 bytes reaches 11 and is refused, as is a negative offset.
    const PieceCase pieces[] = {{0, 10, 0}, {9, 1, 0}, {10, 0, 0}, {10, 1, 62}, {5, 6, 62}, {-1, 1, 62}, {0, 11, 62}};
    for (const auto& piece : pieces)
        EXPECT_EQ(ErrorOf([&] { Platform::CopyMapped(map, piece.offset, buffer, piece.size); }), piece.error)
            << piece.offset << " " << piece.size;

    // The system refuses to map zero bytes, so an empty file needs its own treatment: it gives a
    // mapping of length 0 from which only empty pieces can be read.
    Platform::File empty = Platform::OpenFile("EMPTY.BIN", Platform::OpenMode::Read);
    Platform::MappedFile none = Platform::MapFile(empty, {});
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(ErrorOf([&] { Platform::CopyMapped(none, 0, buffer, 0); }), 0);
    EXPECT_EQ(ErrorOf([&] { Platform::CopyMapped(none, 0, buffer, 1); }), 62);

    // Opened for writing only: permission denied.
    Platform::File writeOnly = Platform::OpenFile("SMALL.BIN", Platform::OpenMode::Append);
    EXPECT_EQ(ErrorOf([&] { Platform::MapFile(writeOnly, {}); }), Platform::ErrorPermissionDenied);
}

// A file shortened while it is mapped: the read throws instead of the program
// dying of SIGBUS, and other mappings go on working.
TEST(MappedFile, AFileShortenedUnderneathThrowsInsteadOfEndingTheProgram) {
    ScratchDirectory scratch;
    const std::int64_t page = Platform::PageSize();
    const std::string bytes = RandomBytes(static_cast<std::size_t>(8 * page), 11);
    WriteWholeFile("SHRINKS.BIN", bytes);
    WriteWholeFile("STAYS.BIN", bytes);
    // With 0 the whole file is mapped before it shrinks. With windows of 2 pages, the piece at
    // page 5 lies outside the first window, so the mapping has to move after the file has shrunk.
    for (const std::int64_t window : {std::int64_t{0}, 2 * page}) {
        // Restores the full length, because the previous pass cut the file down.
        WriteWholeFile("SHRINKS.BIN", bytes);
        Platform::File shrinking = Platform::OpenFile("SHRINKS.BIN", Platform::OpenMode::Read);
        Platform::File staying = Platform::OpenFile("STAYS.BIN", Platform::OpenMode::Read);
        Platform::MappedFile shrinks = Platform::MapFile(shrinking, {Platform::MapAccess::Random, window, 0});
        Platform::MappedFile stays = Platform::MapFile(staying, {Platform::MapAccess::Random, window, 0});
        char piece[100];
        Platform::CopyMapped(shrinks, 0, piece, sizeof piece);
        // Leaves only the first page. Touching a mapped page wholly past the new end raises
        // SIGBUS, which must reach the caller as an error.
        ASSERT_EQ(::truncate("SHRINKS.BIN", page), 0);
        EXPECT_EQ(ErrorOf([&] { Platform::CopyMapped(shrinks, 5 * page, piece, sizeof piece); }),
                  Platform::ErrorInputPastEnd);
        // The mapping stays failed; the other one reads on.
        EXPECT_EQ(ErrorOf([&] { Platform::CopyMapped(shrinks, 0, piece, sizeof piece); }), Platform::ErrorInputPastEnd);
        // Reads the same offset in the file that kept its length, after the failure was handled
        // for the other one.
        Platform::CopyMapped(stays, 5 * page, piece, sizeof piece);
        EXPECT_EQ(std::string(piece, sizeof piece), bytes.substr(static_cast<std::size_t>(5 * page), sizeof piece));
    }
}

// What the mapping holds in memory stays near the bound however much of the
// file is read, and drops to nothing on DropMappedPages.
TEST(MappedFile, ResidentPagesStayWithinTheBound) {
    ScratchDirectory scratch;
    const std::int64_t size = 24 << 20;
    WriteWholeFile("LARGE.BIN", RandomBytes(static_cast<std::size_t>(size), 5));
    const std::int64_t bound = 4 << 20;
    // The bound plus the folios a fault may map beyond the piece.
    const long allowed = static_cast<long>((bound + 2 * Platform::LargestFolio) / 1024);
    for (const Platform::MapAccess access : {Platform::MapAccess::Sequential, Platform::MapAccess::Random}) {
        Platform::File file = Platform::OpenFile("LARGE.BIN", Platform::OpenMode::Read);
        Platform::MappedFile map = Platform::MapFile(file, {access, 0, bound});
        std::mt19937 random(1);
        char record[634];
        long highest = 0;
        // Nearly 40000 records are read, about six times the bound, so pages must be dropped on
        // the way to stay within it.
        for (std::int64_t i = 0; i < size / 634; ++i) {
            // Both ways start on a multiple of 634, either in rising order or at random across the
            // file.
            const std::int64_t at =
                access == Platform::MapAccess::Sequential ? i * 634 : static_cast<std::int64_t>(random() % (size / 634)) * 634;
            Platform::CopyMapped(map, at, record, sizeof record);
            // Sampled once in 2000 records, 20 times in all, because each sample reads through the
            // list of all the process's mappings.
            if (i % 2000 == 0) highest = std::max(highest, ResidentKilobytesAt(map.base));
        }
        EXPECT_GE(highest, 0);
        EXPECT_LE(highest, allowed) << (access == Platform::MapAccess::Sequential ? "sequential" : "random");
        Platform::DropMappedPages(map);
        // Exactly 0 and not -1: the mapping is still in place and just holds no pages.
        EXPECT_EQ(ResidentKilobytesAt(map.base), 0);
    }
}

}  // namespace
