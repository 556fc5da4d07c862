// Batches of sorted work lines: every old record read into its line's place
// whatever the batch size and the spacing of the records, the lines read as
// the work file's reader reads them, and the plan of batch sizes.
#include "sorter/sorted_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "dbfiles/index_file.h"
#include "dbfiles/work_file.h"
#include "platform/buffered_io.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "tests/support/error_of.h"
#include "tests/support/fault_hook_guard.h"
#include "tests/support/reference_work_lines.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using DbFiles::IndexRecord;

std::string Line(std::int64_t record) {
    return TestSupport::RewriteLine("T" + std::to_string(record), "t" + std::to_string(record), record) + "\r\n";
}

// Runs the batches over TMP001.SRT and returns, per line, the record read
// and the title taken.
struct Taken {
    std::vector<IndexRecord> records;
    std::vector<std::string> titles;
};

Taken TakeAll(std::int64_t recordCount, std::size_t capacity) {
    Platform::BufferedReader sorted = Platform::OpenTextFile("TMP001.SRT");
    DbFiles::IndexReader index = DbFiles::OpenIndexForReading(Platform::OpenDirectory(".\\DB\\"));
    Sorter::RecordTally tally = Sorter::StartTally(recordCount);
    Sorter::SortedBatch batch;
    Taken taken;
    while (Sorter::ReadBatchLines(batch, sorted, tally, capacity) > 0) {
        EXPECT_LE(Sorter::BatchSize(batch), capacity);
        Sorter::ReadBatchRecords(batch, index);
        for (std::size_t i = 0; i < Sorter::BatchSize(batch); ++i) {
            taken.records.push_back(Sorter::RecordAt(batch, i));
            taken.titles.emplace_back(Sorter::TitleAt(batch, i));
        }
    }
    EXPECT_TRUE(Sorter::NamesEveryRecord(tally));
    Platform::Close(sorted);
    DbFiles::CloseIndex(index);
    return taken;
}

// An index of recordCount records in directory, each recipe's title and the
// seed of its other bytes its record number.
std::vector<IndexRecord> WriteNumberedIndex(const std::string& directory, std::int64_t recordCount) {
    std::vector<IndexRecord> records{TestSupport::MakeHeader()};
    for (std::int64_t r = 2; r <= recordCount; ++r)
        records.push_back(TestSupport::MakeRecord("R" + std::to_string(r), {}, 0, static_cast<std::uint32_t>(r)));
    TestSupport::WriteIndex(directory, records);
    return records;
}

// TMP001.SRT in directory: one line per record number, in this order.
void WriteSortedLines(const std::string& directory, const std::vector<std::int64_t>& order) {
    std::string sorted;
    for (std::int64_t r : order) sorted += Line(r);
    TestSupport::WriteWholeFile(directory + "/TMP001.SRT", sorted);
}

TEST(SortedBatch, EveryRecordLandsInItsLineWhateverTheBatchAndTheSpacing) {
    TestSupport::ScratchDirectory scratch;
    const std::int64_t recordCount = 3001;
    const std::vector<IndexRecord> records = WriteNumberedIndex(scratch.path + "/DB", recordCount);

    // Orders that read runs of neighbours, gaps just under and over the
    // read-through limit, spans longer than one read (3000 records in order
    // are more than one read straight into the lines), the first and the
    // last record, and no order at all.
    std::vector<std::int64_t> ascending(recordCount - 1);
    std::iota(ascending.begin(), ascending.end(), 2);
    std::vector<std::int64_t> descending(ascending.rbegin(), ascending.rend());
    std::vector<std::int64_t> strided;
    for (int stride : {9, 10, 8, 7, 1})
        for (std::int64_t r = 2; r <= recordCount; r += stride)
            if (std::find(strided.begin(), strided.end(), r) == strided.end()) strided.push_back(r);
    for (std::int64_t r : ascending)
        if (std::find(strided.begin(), strided.end(), r) == strided.end()) strided.push_back(r);
    std::vector<std::int64_t> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    // Runs of consecutive records for consecutive lines (read straight into
    // them) of every length from 1 to 40, in shuffled order; and neighbours
    // whose lines are not in their order (pairs swapped).
    std::vector<std::vector<std::int64_t>> runs;
    for (std::int64_t r = 2, length = 1; r <= recordCount; r += length, length = length % 40 + 1) {
        runs.emplace_back();
        for (std::int64_t k = r; k < r + length && k <= recordCount; ++k) runs.back().push_back(k);
    }
    std::shuffle(runs.begin(), runs.end(), std::mt19937(9));
    std::vector<std::int64_t> shuffledRuns;
    for (const auto& run : runs) shuffledRuns.insert(shuffledRuns.end(), run.begin(), run.end());
    std::vector<std::int64_t> swappedPairs = ascending;
    for (std::size_t i = 0; i + 1 < swappedPairs.size(); i += 2) std::swap(swappedPairs[i], swappedPairs[i + 1]);

    for (const auto* order : {&ascending, &descending, &strided, &shuffled, &shuffledRuns, &swappedPairs}) {
        WriteSortedLines(scratch.path, *order);
        for (std::size_t capacity : {std::size_t(1), std::size_t(7), std::size_t(130), std::size_t(5000)}) {
            SCOPED_TRACE("capacity " + std::to_string(capacity));
            Taken taken = TakeAll(recordCount, capacity);
            ASSERT_EQ(taken.records.size(), order->size());
            for (std::size_t i = 0; i < order->size(); ++i) {
                const std::int64_t r = (*order)[i];
                ASSERT_EQ(taken.records[i].bytes, records[static_cast<std::size_t>(r - 1)].bytes) << "line " << i;
                std::string title = "t" + std::to_string(r);
                title.resize(60, ' ');
                ASSERT_EQ(taken.titles[i], title);
            }
        }
    }
}

// A batch large enough to be fetched by several threads at once takes the
// same records as one fetched alone; a record missing from the old index or
// a failing read, wherever it falls in the batch, fails the batch.
TEST(SortedBatch, ABatchFetchedInPartsTakesTheSameRecordsAndTheirErrors) {
    TestSupport::ScratchDirectory scratch;
    const std::int64_t recordCount = 40001;
    const std::vector<IndexRecord> records = WriteNumberedIndex(scratch.path + "/DB", recordCount);
    std::vector<std::int64_t> order(recordCount - 1);
    std::iota(order.begin(), order.end(), 2);
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    WriteSortedLines(scratch.path, order);

    Taken taken = TakeAll(recordCount, order.size());
    ASSERT_EQ(taken.records.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(taken.records[i].bytes, records[static_cast<std::size_t>(order[i] - 1)].bytes) << "line " << i;

    // Every read after the first few fails, in whichever thread it is made.
    {
        TestSupport::FaultHookGuard guard;
        int reads = 0;
        Platform::SetFaultHook([&reads](Platform::FileCall call, const std::string&) {
            return call == Platform::FileCall::Read && ++reads > 5 ? EIO : 0;
        });
        EXPECT_EQ(TestSupport::ErrorOf([&] { TakeAll(recordCount, order.size()); }), Platform::ErrorDeviceIo);
    }

    // The index a record short: the record read last in record order is gone.
    std::vector<IndexRecord> shorter(records.begin(), records.end() - 1);
    TestSupport::WriteIndex(scratch.path + "/DB", shorter);
    EXPECT_EQ(TestSupport::ErrorOf([&] { TakeAll(recordCount, order.size()); }), Platform::ErrorInputPastEnd);
}

// The lines are read exactly as the reference reader TestSupport::ParseRewriteLine reads them.
TEST(SortedBatch, LinesReadAsTheWorkFileReaderReadsThem) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), TestSupport::MakeRecord("A", {}, 0, 2),
                                                   TestSupport::MakeRecord("B", {}, 0, 3),
                                                   TestSupport::MakeRecord("C", {}, 0, 4),
                                                   TestSupport::MakeRecord("D", {}, 0, 5)});
    const std::string key(60, 'K');
    const std::vector<std::string> lines = {
        key + std::string(60, 'x') + " 3 ",                  // the usual form
        key + "short title",                                 // title cut short, no number: not valid alone
        key + std::string(60, 'y') + "    0004junk\r\r",     // blanks, leading zero, trailing text, extra CRs
        key + std::string(59, 'z') + "\xe9" + "5",           // no blank before the number
        key + std::string(60, ' ') + "2",                    // an empty title
    };
    // The second line names no record: the batch refuses it like the reader's value 0.
    for (bool withInvalid : {false, true}) {
        std::string sorted;
        std::vector<std::string> used;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (i != 1 || withInvalid) used.push_back(lines[i]);
        for (const std::string& line : used) sorted += line + "\r\n";
        TestSupport::WriteWholeFile(scratch.path + "/TMP001.SRT", sorted);
        if (withInvalid) {
            try {
                TakeAll(5, 10);
                ADD_FAILURE() << "no error";
            } catch (const Platform::RunTimeError& error) {
                EXPECT_EQ(error.number, 51);
            }
            continue;
        }
        Taken taken = TakeAll(5, 10);
        ASSERT_EQ(taken.titles.size(), used.size());
        for (std::size_t i = 0; i < used.size(); ++i) {
            DbFiles::WorkLine expected = TestSupport::ParseRewriteLine(used[i]);
            EXPECT_EQ(taken.titles[i], expected.title) << i;
            EXPECT_EQ(taken.records[i].bytes[1], 'A' + (expected.recordNumber - 2)) << i;
        }
    }
    // A number too large to hold is error 6, as for the reader.
    TestSupport::WriteWholeFile(scratch.path + "/TMP001.SRT", key + std::string(60, 'x') + " 99999999999999999999 \r\n");
    try {
        TakeAll(5, 10);
        ADD_FAILURE() << "no error";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, 6);
    }
}

// The plan covers every line, keeps each batch within the budget, and ends
// with small batches.
TEST(SortedBatch, BatchesShrinkTowardsTheEnd) {
    const std::size_t most = Sorter::NextBatchCapacity(100000000);
    EXPECT_LE(most * 700, Sorter::BatchBytes);
    EXPECT_GT(most, 10000u);
    EXPECT_EQ(Sorter::NextBatchCapacity(0), 1u);
    EXPECT_EQ(Sorter::NextBatchCapacity(-5), 1u);
    for (std::int64_t lines : {1, 2047, 2048, 5000, 40000, 100000, 1000000}) {
        std::int64_t left = lines;
        std::vector<std::size_t> plan;
        while (left > 0) {
            plan.push_back(Sorter::NextBatchCapacity(left));
            left -= static_cast<std::int64_t>(plan.back());
        }
        SCOPED_TRACE(lines);
        EXPECT_EQ(left, 0);
        EXPECT_TRUE(std::is_sorted(plan.rbegin(), plan.rend()));
        EXPECT_LE(plan.back(), std::max<std::size_t>(Sorter::SmallestBatch, static_cast<std::size_t>(lines) / 4 + 1));
        EXPECT_LE(plan.size(), static_cast<std::size_t>(lines) / most + 10);
    }
}

}  // namespace
