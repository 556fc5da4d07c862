#include "sorter/sorted_batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dbfiles/work_file.h"
#include "platform/run_time_error.h"

namespace Sorter {

namespace {

// What the mapping of the old index may hold in memory while a batch is read.
constexpr std::int64_t MappedBytesKept = std::int64_t{16} << 20;

constexpr std::size_t TitleColumns = DbFiles::TitleWidth;
constexpr std::size_t BytesPerLine = sizeof(DbFiles::IndexRecord) + TitleColumns + 2 * sizeof(std::int64_t);

// byRecord packs the line number of the batch into the low bits.
constexpr int LineBits = 24;
constexpr std::uint64_t LineMask = (std::uint64_t(1) << LineBits) - 1;

// One rewrite-layout line, read as DbFiles::ParseRewriteLine reads it, without
// making strings: its title (columns 61-120, padded with spaces, its line
// feeds put back) appended to titles, and the numeric value of the text from
// column 121 returned.
std::int64_t TakeRewriteLine(std::string_view line, std::string& titles) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const std::size_t titleStart = TitleColumns;  // column 61
    std::string_view title = line.size() > titleStart ? line.substr(titleStart, TitleColumns) : std::string_view();
    titles.append(title);
    titles.append(TitleColumns - title.size(), ' ');

    std::int64_t value = 0;
    std::size_t position = 2 * TitleColumns;  // column 121
    while (position < line.size() && line[position] == ' ') ++position;
    const bool negative = position < line.size() && line[position] == '-';
    if (negative) ++position;
    while (position < line.size() && line[position] >= '0' && line[position] <= '9') {
        if (value > (INT64_MAX - 9) / 10) throw Platform::RunTimeError(Platform::ErrorOverflow);
        value = value * 10 + (line[position] - '0');
        ++position;
    }
    if (position < line.size())
        DbFiles::RestoreLineFeeds(line.substr(position), titles.data() + titles.size() - TitleColumns);
    return negative ? -value : value;
}

// Orders the packed entries by record number (the numbers of a batch are
// distinct): a radix sort of the number's bits, eleven at a time.
void SortByRecord(std::vector<std::uint64_t>& entries, std::vector<std::uint64_t>& space, std::uint64_t largest) {
    constexpr int DigitBits = 11;
    constexpr std::size_t Digits = std::size_t(1) << DigitBits;
    space.resize(entries.size());
    for (int shift = LineBits; (largest >> (shift - LineBits)) > 0; shift += DigitBits) {
        std::size_t counts[Digits] = {};
        for (std::uint64_t entry : entries) ++counts[(entry >> shift) & (Digits - 1)];
        std::size_t position = 0;
        for (std::size_t& count : counts) {
            std::size_t here = count;
            count = position;
            position += here;
        }
        for (std::uint64_t entry : entries) space[counts[(entry >> shift) & (Digits - 1)]++] = entry;
        entries.swap(space);
    }
}

}  // namespace

std::size_t NextBatchCapacity(std::int64_t remaining, std::size_t budgetBytes) {
    const std::size_t most = std::clamp<std::size_t>(budgetBytes / BytesPerLine, 1, LineMask);
    if (remaining <= 0) return 1;
    const std::size_t left = static_cast<std::size_t>(remaining);
    if (left >= 2 * most) return most;
    return std::min(left, std::max(SmallestBatch, (left + 1) / 2));
}

std::size_t ReadBatchLines(SortedBatch& batch, Platform::BufferedReader& sorted, RecordTally& tally,
                           std::size_t capacity) {
    capacity = std::clamp<std::size_t>(capacity, 1, LineMask);
    batch.recordNumbers.clear();
    batch.titles.clear();
    batch.size = 0;
    while (batch.recordNumbers.size() < capacity && Platform::ReadLine(sorted, batch.line)) {
        const std::int64_t recordNumber = TakeRewriteLine(batch.line, batch.titles);
        if (!Tally(tally, recordNumber)) throw Platform::RunTimeError(Platform::ErrorInternal);
        batch.recordNumbers.push_back(recordNumber);
    }
    batch.size = batch.recordNumbers.size();
    return batch.size;
}

void ReadBatchRecords(SortedBatch& batch, const DbFiles::IndexReader& oldIndex) {
    const std::size_t size = BatchSize(batch);
    if (batch.records.size() < size) batch.records.resize(size);
    batch.byRecord.resize(size);
    std::uint64_t largest = 0;
    for (std::size_t i = 0; i < size; ++i) {
        batch.byRecord[i] = static_cast<std::uint64_t>(batch.recordNumbers[i]) << LineBits | i;
        largest = std::max(largest, static_cast<std::uint64_t>(batch.recordNumbers[i]));
    }
    SortByRecord(batch.byRecord, batch.sortSpace, largest);

    // The records come from a read-only mapping of the old index, in rising
    // record order: a copy each, no system call. The mapping drops the pages
    // behind the record read last beyond MappedBytesKept, and all of them
    // after the batch, so that its share of the resident set stays bounded.
    if (batch.map.base == nullptr)
        batch.map = Platform::MapFile(oldIndex.file, {Platform::MapAccess::Sequential, 0, MappedBytesKept});
    for (std::size_t k = 0; k < size; ++k) {
        const std::int64_t recordNumber = static_cast<std::int64_t>(batch.byRecord[k] >> LineBits);
        const std::size_t line = static_cast<std::size_t>(batch.byRecord[k] & LineMask);
        Platform::CopyMapped(batch.map, (recordNumber - 1) * DbFiles::RecordSize, batch.records[line].bytes.data(),
                             DbFiles::RecordSize);
    }
    Platform::DropMappedPages(batch.map);
}

std::string_view TitleAt(const SortedBatch& batch, std::size_t i) {
    return std::string_view(batch.titles).substr(i * TitleColumns, TitleColumns);
}

}  // namespace Sorter
