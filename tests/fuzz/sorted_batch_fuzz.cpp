// The rewrite's batches on sorted work files that name the old records in
// any order, near order or random, taken in batches of any size: every line
// gets the old record its number names and its title, in line order; every
// record is named once. A file that names a record twice or one outside the
// index stops with error 51; one that leaves a record out is seen as such.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dbfiles/index_file.h"
#include "dbfiles/work_file.h"
#include "platform/buffered_io.h"
#include "platform/run_time_error.h"
#include "sorter/record_tally.h"
#include "sorter/sorted_batch.h"
#include "tests/support/reference_work_lines.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

enum class Fault { None, Twice, Outside, LeftOut };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int count = input.ConsumeIntegralInRange<int>(1, 1300);  // header + recipes
    const auto fault = static_cast<Fault>(input.ConsumeIntegralInRange<int>(0, 3));
    const int swaps = input.ConsumeIntegralInRange<int>(0, 3000);
    const int reach = input.ConsumeIntegralInRange<int>(1, 1300);
    const std::size_t largestBatch = input.ConsumeIntegralInRange<std::size_t>(1, 3000);
    std::uint32_t random = input.ConsumeIntegral<std::uint32_t>();
    auto next = [&random](std::uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % below;
    };
    std::vector<std::uint8_t> pattern = input.ConsumeBytes<std::uint8_t>(DbFiles::RecordSize);
    pattern.resize(DbFiles::RecordSize, 0x41);

    // The old index: the pattern with the record number in bytes 300-303.
    std::string index(static_cast<std::size_t>(count) * DbFiles::RecordSize, '\0');
    for (int r = 1; r <= count; ++r) {
        char* record = index.data() + static_cast<std::size_t>(r - 1) * DbFiles::RecordSize;
        std::memcpy(record, pattern.data(), DbFiles::RecordSize);
        std::memcpy(record + 300, &r, sizeof r);
    }
    Fuzz::WriteScratchFile("INDEX.MME", index);

    // The order: record order with swaps of at most `reach` places.
    std::vector<std::int64_t> order;
    for (int r = 2; r <= count; ++r) order.push_back(r);
    if (!order.empty())
        for (int k = 0; k < swaps; ++k) {
            std::size_t a = next(static_cast<std::uint32_t>(order.size()));
            std::size_t b = std::min(order.size() - 1, a + next(static_cast<std::uint32_t>(reach)));
            std::swap(order[a], order[b]);
        }
    std::size_t faultAt = order.empty() ? 0 : next(static_cast<std::uint32_t>(order.size()));
    bool faulty = fault != Fault::None && !order.empty();
    if (faulty && fault == Fault::Twice) order.insert(order.begin() + static_cast<long>(faultAt) + 1, order[faultAt]);
    if (faulty && fault == Fault::Outside) {
        static const std::int64_t outside[] = {0, 1, -5};
        order[faultAt] = next(2) ? count + 1 + next(100) : outside[next(3)];
    }
    if (faulty && fault == Fault::LeftOut) order.erase(order.begin() + static_cast<long>(faultAt));

    std::string sorted;
    std::vector<std::string> titles;
    for (std::int64_t r : order) {
        std::string title = "Title of " + std::to_string(r);
        titles.push_back(title);
        sorted += TestSupport::RewriteLine("KEY", title, r) + "\r\n";
    }
    Fuzz::WriteScratchFile("TMP001.SRT", sorted);

    DbFiles::IndexReader old = DbFiles::OpenIndexForReading(Platform::OpenDirectory(Fuzz::ScratchDosPath()));
    Platform::BufferedReader lines = Platform::OpenTextFile(Fuzz::ScratchDosPath() + "TMP001.SRT");
    Sorter::RecordTally tally = Sorter::StartTally(count);
    Sorter::SortedBatch batch;
    std::size_t line = 0;
    bool refused = false;
    try {
        while (Sorter::ReadBatchLines(batch, lines, tally, 1 + next(static_cast<std::uint32_t>(largestBatch))) > 0) {
            Sorter::ReadBatchRecords(batch, old);
            for (std::size_t i = 0; i < Sorter::BatchSize(batch); ++i, ++line) {
                const std::int64_t r = order[line];
                FUZZ_REQUIRE(Sorter::RecordNumberAt(batch, i) == r);
                FUZZ_REQUIRE(std::memcmp(Sorter::RecordAt(batch, i).bytes.data(),
                                         index.data() + (r - 1) * DbFiles::RecordSize, DbFiles::RecordSize) == 0);
                std::string title = titles[line];
                title.resize(60, ' ');
                FUZZ_REQUIRE(Sorter::TitleAt(batch, i) == title);
            }
        }
    } catch (const Platform::RunTimeError& error) {
        FUZZ_REQUIRE(error.number == Platform::ErrorInternal);
        refused = true;
    }
    Platform::Close(lines);
    DbFiles::CloseIndex(old);

    const bool named = fault == Fault::Twice || fault == Fault::Outside;
    FUZZ_REQUIRE(refused == (faulty && named));
    if (!refused) {
        FUZZ_REQUIRE(line == order.size());
        FUZZ_REQUIRE(Sorter::NamesEveryRecord(tally) == !faulty);
    }
    return 0;
}
