#include "sorter/sorted_batch.h"

#include <algorithm>
#include <cstring>

#include "dbfiles/work_file.h"
#include "platform/run_time_error.h"

namespace Sorter {

namespace {

// Records read in one call at most, and the largest gap of unwanted records
// read through rather than starting a new read.
constexpr std::int64_t SpanRecords = 64;
constexpr std::int64_t GapRecords = 8;

constexpr std::size_t TitleColumns = DbFiles::TitleWidth;

}  // namespace

std::size_t ReadBatchLines(SortedBatch& batch, Platform::BufferedReader& sorted, RecordTally& tally,
                           std::size_t capacity) {
    batch.recordNumbers.clear();
    batch.titles.clear();
    while (batch.recordNumbers.size() < capacity && Platform::ReadLine(sorted, batch.line)) {
        DbFiles::WorkLine fields = DbFiles::ParseRewriteLine(batch.line);
        if (!Tally(tally, fields.recordNumber)) throw Platform::RunTimeError(Platform::ErrorInternal);
        batch.recordNumbers.push_back(fields.recordNumber);
        fields.title.resize(TitleColumns, ' ');
        batch.titles += fields.title;
    }
    return batch.recordNumbers.size();
}

void ReadBatchRecords(SortedBatch& batch, const DbFiles::IndexReader& oldIndex) {
    const std::size_t size = BatchSize(batch);
    batch.records.resize(size * DbFiles::RecordSize);
    batch.byRecord.resize(size);
    for (std::size_t i = 0; i < size; ++i) batch.byRecord[i] = static_cast<std::uint32_t>(i);
    std::sort(batch.byRecord.begin(), batch.byRecord.end(),
              [&batch](std::uint32_t a, std::uint32_t b) { return batch.recordNumbers[a] < batch.recordNumbers[b]; });

    for (std::size_t first = 0; first < size;) {
        // One read from the first wanted record up to the last near neighbour.
        const std::int64_t start = batch.recordNumbers[batch.byRecord[first]];
        std::size_t last = first;
        while (last + 1 < size) {
            std::int64_t next = batch.recordNumbers[batch.byRecord[last + 1]];
            if (next - batch.recordNumbers[batch.byRecord[last]] > GapRecords || next - start >= SpanRecords) break;
            ++last;
        }
        const std::int64_t records = batch.recordNumbers[batch.byRecord[last]] - start + 1;
        batch.span.resize(static_cast<std::size_t>(records * DbFiles::RecordSize));
        std::size_t got = Platform::ReadAt(oldIndex.file, (start - 1) * DbFiles::RecordSize, batch.span.data(),
                                           batch.span.size());
        if (got < batch.span.size()) throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
        for (std::size_t k = first; k <= last; ++k) {
            std::uint32_t line = batch.byRecord[k];
            std::int64_t offset = (batch.recordNumbers[line] - start) * DbFiles::RecordSize;
            std::memcpy(batch.records.data() + line * DbFiles::RecordSize, batch.span.data() + offset,
                        DbFiles::RecordSize);
        }
        first = last + 1;
    }
}

std::string_view TitleAt(const SortedBatch& batch, std::size_t i) {
    return std::string_view(batch.titles).substr(i * TitleColumns, TitleColumns);
}

DbFiles::IndexRecord RecordAt(const SortedBatch& batch, std::size_t i) {
    DbFiles::IndexRecord record;
    std::memcpy(record.bytes.data(), batch.records.data() + i * DbFiles::RecordSize, DbFiles::RecordSize);
    return record;
}

}  // namespace Sorter
