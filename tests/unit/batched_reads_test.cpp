// Reads of a list of pieces of one file: the same bytes, the same cut at the
// end of the file and the same errors whether the host hands them to the
// kernel in lists or they are read one by one (as on a host that refuses
// io_uring); the fault hook asked once per piece either way; a descriptor of
// one's own only on the very file held; and a rewrite's batches read alike
// both ways, a record missing still error 62.
#include "platform/batched_reads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "dbfiles/index_file.h"
#include "platform/buffered_io.h"
#include "platform/directory.h"
#include "platform/run_time_error.h"
#include "sorter/sorted_batch.h"
#include "tests/support/error_of.h"
#include "tests/support/fault_hook_guard.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

// Lists of pieces handed to the kernel (where the host allows) and refused.
struct RingsRefused {
    explicit RingsRefused(bool refused) { Platform::SetBatchedReadsRefused(refused); }
    ~RingsRefused() { Platform::SetBatchedReadsRefused(false); }
};

std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::mt19937 random(3);
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

struct Outcome {
    std::size_t whole = 0;
    std::vector<std::string> read;  // per piece, the bytes it got
    int error = 0;
};

struct Wanted {
    std::int64_t offset;
    std::size_t length;
};

Outcome ReadList(const Platform::File& file, const std::vector<Wanted>& wanted) {
    Platform::BatchedReader reader = Platform::StartBatchedReads(file);
    std::vector<std::string> buffers;
    std::vector<Platform::ReadPiece> pieces;
    for (const Wanted& w : wanted) buffers.emplace_back(w.length, '?');
    for (std::size_t i = 0; i < wanted.size(); ++i)
        pieces.push_back({wanted[i].offset, buffers[i].data(), wanted[i].length, 0});
    Outcome outcome;
    outcome.error = TestSupport::ErrorOf([&] { outcome.whole = Platform::ReadPieces(reader, pieces.data(), pieces.size()); });
    if (outcome.error == 0)
        for (std::size_t i = 0; i < pieces.size(); ++i) outcome.read.push_back(buffers[i].substr(0, pieces[i].got));
    return outcome;
}

TEST(BatchedReads, ListsReadAsOneReadAtATimeReads) {
    TestSupport::ScratchDirectory scratch;
    const std::string content = Bytes(300000);
    TestSupport::WriteWholeFile(scratch.path + "/DATA.BIN", content);
    const Platform::File file = Platform::OpenFile("DATA.BIN", Platform::OpenMode::Read);

    // More pieces than one list takes, out of order, overlapping, empty;
    // then lists that run into the end of the file.
    std::vector<Wanted> many;
    for (std::size_t i = 0; i < 3 * Platform::MostPiecesAtOnce + 5; ++i)
        many.push_back({static_cast<std::int64_t>((i * 7919) % 290000), 1 + (i * 131) % 9000});
    many.push_back({0, 0});
    const std::int64_t end = static_cast<std::int64_t>(content.size());
    struct Case {
        const char* name;
        std::vector<Wanted> wanted;
        std::size_t whole;
    };
    const std::vector<Case> cases = {
        {"many", many, many.size()},
        {"cut at the end", {{10, 5}, {end - 100, 634}, {20, 5}}, 1},
        {"past the end", {{10, 5}, {end + 10, 634}, {20, 5}}, 1},
        {"ending exactly", {{end - 634, 634}, {0, 1}}, 2},
    };
    for (const bool refused : {false, true}) {
        RingsRefused rings(refused);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (refused ? ", one by one" : ", in lists"));
            const Outcome outcome = ReadList(file, c.wanted);
            ASSERT_EQ(outcome.error, 0);
            EXPECT_EQ(outcome.whole, c.whole);
            // Every piece up to the one cut short holds the file's bytes.
            for (std::size_t i = 0; i <= std::min(outcome.whole, c.wanted.size() - 1); ++i) {
                const Wanted& w = c.wanted[i];
                const std::string expected =
                    w.offset >= end ? std::string() : content.substr(static_cast<std::size_t>(w.offset), w.length);
                EXPECT_EQ(outcome.read[i], expected) << "piece " << i;
            }
        }
    }
}

// The hook is asked once for every piece, and a read it fails is the error
// ReadAt reports, wherever the piece is in the list.
TEST(BatchedReads, EveryPieceAsksTheFaultHookAndFailsAsReadAtFails) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteWholeFile(scratch.path + "/DATA.BIN", Bytes(100000));
    const Platform::File file = Platform::OpenFile("DATA.BIN", Platform::OpenMode::Read);
    std::vector<Wanted> wanted;
    for (std::size_t i = 0; i < 200; ++i) wanted.push_back({static_cast<std::int64_t>(i * 400), 300});

    TestSupport::FaultHookGuard guard;
    for (const bool refused : {false, true}) {
        RingsRefused rings(refused);
        SCOPED_TRACE(refused ? "one by one" : "in lists");
        int asked = 0;
        Platform::SetFaultHook([&asked](Platform::FileCall call, const std::string&) {
            if (call == Platform::FileCall::Read) ++asked;
            return 0;
        });
        EXPECT_EQ(ReadList(file, wanted).whole, wanted.size());
        EXPECT_EQ(asked, 200);

        struct Failing {
            int read;
            int errorNumber;
            int expected;
        };
        for (const Failing f : {Failing{1, EIO, Platform::ErrorDeviceIo}, Failing{130, EIO, Platform::ErrorDeviceIo},
                                Failing{200, EACCES, 70}}) {
            int reads = 0;
            Platform::SetFaultHook([&reads, f](Platform::FileCall call, const std::string&) {
                return call == Platform::FileCall::Read && ++reads == f.read ? f.errorNumber : 0;
            });
            EXPECT_EQ(ReadList(file, wanted).error, f.expected) << "read " << f.read;
        }
    }
}

TEST(BatchedReads, ADescriptorOfItsOwnOnlyOnTheFileHeld) {
    TestSupport::ScratchDirectory scratch;
    std::filesystem::create_directories(scratch.path + "/DB");
    TestSupport::WriteWholeFile(scratch.path + "/DB/INDEX.MME", "old");
    const Platform::Directory directory = Platform::OpenDirectory(".\\DB\\");
    const Platform::File held = Platform::OpenFileIn(directory, "INDEX.MME", Platform::OpenMode::Read);

    Platform::File own = Platform::ReopenForReading(directory, held);
    ASSERT_TRUE(own.IsOpen());
    EXPECT_NE(own.descriptor, held.descriptor);
    EXPECT_EQ(own.dosPath, held.dosPath);
    EXPECT_EQ(own.hostPath, held.hostPath);
    char byte = 0;
    EXPECT_EQ(Platform::ReadAt(own, 1, &byte, 1), 1u);
    EXPECT_EQ(byte, 'l');

    // Another file under the name, or none: the held descriptor is used.
    ASSERT_EQ(::unlink((scratch.path + "/DB/INDEX.MME").c_str()), 0);
    EXPECT_FALSE(Platform::ReopenForReading(directory, held).IsOpen());
    TestSupport::WriteWholeFile(scratch.path + "/DB/INDEX.MME", "new");
    EXPECT_FALSE(Platform::ReopenForReading(directory, held).IsOpen());
}

// A rewrite's batches over descriptors of their own, read in lists or one
// by one, take the same records; an index a record short is still error 62.
TEST(BatchedReads, BatchesReadAlikeWithAndWithoutLists) {
    TestSupport::ScratchDirectory scratch;
    const std::int64_t recordCount = 20001;
    std::vector<DbFiles::IndexRecord> records{TestSupport::MakeHeader()};
    for (std::int64_t r = 2; r <= recordCount; ++r)
        records.push_back(TestSupport::MakeRecord("R" + std::to_string(r), {}, 0, static_cast<std::uint32_t>(r)));
    TestSupport::WriteIndex(scratch.path + "/DB", records);
    std::vector<std::int64_t> order(recordCount - 1);
    std::iota(order.begin(), order.end(), 2);
    std::shuffle(order.begin(), order.end(), std::mt19937(17));

    auto readAll = [&order](std::vector<DbFiles::IndexRecord>& taken) {
        const Platform::Directory directory = Platform::OpenDirectory(".\\DB\\");
        DbFiles::IndexReader index = DbFiles::OpenIndexForReading(directory);
        Sorter::SortedBatch batch;
        Sorter::ReadOnOwnDescriptors(batch, directory, index);
        for (std::size_t at = 0; at < order.size(); at += 9000) {
            const std::size_t size = std::min<std::size_t>(9000, order.size() - at);
            batch.recordNumbers.assign(order.begin() + static_cast<std::ptrdiff_t>(at),
                                       order.begin() + static_cast<std::ptrdiff_t>(at + size));
            batch.size = size;
            Sorter::ReadBatchRecords(batch, index);
            for (std::size_t i = 0; i < size; ++i) taken.push_back(Sorter::RecordAt(batch, i));
        }
    };
    for (const bool refused : {false, true}) {
        RingsRefused rings(refused);
        SCOPED_TRACE(refused ? "one by one" : "in lists");
        std::vector<DbFiles::IndexRecord> taken;
        readAll(taken);
        ASSERT_EQ(taken.size(), order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(taken[i].bytes, records[static_cast<std::size_t>(order[i] - 1)].bytes) << "line " << i;
    }
    std::vector<DbFiles::IndexRecord> shorter(records.begin(), records.end() - 1);
    TestSupport::WriteIndex(scratch.path + "/DB", shorter);
    for (const bool refused : {false, true}) {
        RingsRefused rings(refused);
        std::vector<DbFiles::IndexRecord> taken;
        EXPECT_EQ(TestSupport::ErrorOf([&] { readAll(taken); }), Platform::ErrorInputPastEnd);
    }
}

}  // namespace
