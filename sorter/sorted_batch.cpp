#include "sorter/sorted_batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dbfiles/work_file.h"
#include "platform/parallel_parts.h"
#include "platform/run_time_error.h"

namespace Sorter {

namespace {

// Records read in one call at most, and the largest gap of unwanted records
// read through rather than starting a new read.
constexpr std::int64_t SpanRecords = 64;
constexpr std::int64_t GapRecords = 8;
// The room for such reads handed to the kernel in one list.
constexpr std::size_t SpanBytesAtOnce = std::size_t(256) << 10;
static_assert(SpanBytesAtOnce >= SpanRecords * DbFiles::RecordSize);
// Records read in one call at most straight into consecutive lines.
constexpr std::int64_t DirectRecords = (std::int64_t(1) << 20) / DbFiles::RecordSize;

// Lines of a batch worth a fetching thread of their own.
constexpr std::size_t LinesPerPart = 4096;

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

// Reads the old records of byRecord[first, end) into their places in the
// batch: consecutive records bound for consecutive lines in one read
// straight into them, other neighbours and near neighbours in one read
// through the fetcher's span, the reads handed to the reader a list at a
// time.
void ReadRecordRun(SortedBatch& batch, BatchFetcher& fetcher, std::size_t first, std::size_t end) {
    auto recordOf = [&batch](std::size_t k) { return static_cast<std::int64_t>(batch.byRecord[k] >> LineBits); };
    auto lineOf = [&batch](std::size_t k) { return static_cast<std::size_t>(batch.byRecord[k] & LineMask); };
    struct Planned {
        std::size_t first;
        std::size_t last;
        std::int64_t start;
        bool inPlace;  // read straight into the lines
    };
    Planned planned[Platform::MostPiecesAtOnce];
    fetcher.pieces.resize(Platform::MostPiecesAtOnce);
    fetcher.span.resize(SpanBytesAtOnce);
    while (first < end) {
        std::size_t count = 0;
        std::size_t spanUsed = 0;
        while (first < end && count < Platform::MostPiecesAtOnce) {
            // One read from the first wanted record up to the last near neighbour.
            const std::int64_t start = recordOf(first);
            std::size_t last = first;
            while (last + 1 < end && static_cast<std::int64_t>(last + 1 - first) < DirectRecords &&
                   recordOf(last + 1) == recordOf(last) + 1 && lineOf(last + 1) == lineOf(last) + 1)
                ++last;
            const bool inPlace = last > first;
            if (!inPlace) {
                while (last + 1 < end) {
                    std::int64_t next = recordOf(last + 1);
                    if (next - recordOf(last) > GapRecords || next - start >= SpanRecords) break;
                    ++last;
                }
            }
            Platform::ReadPiece& piece = fetcher.pieces[count];
            piece.offset = (start - 1) * DbFiles::RecordSize;
            if (first == last || inPlace) {
                // A record on its own, or a run for consecutive lines, goes
                // straight into its place.
                piece.destination = batch.records[lineOf(first)].bytes.data();
                piece.length = (last - first + 1) * DbFiles::RecordSize;
            } else {
                const std::size_t bytes = static_cast<std::size_t>((recordOf(last) - start + 1) * DbFiles::RecordSize);
                if (spanUsed + bytes > fetcher.span.size()) break;
                piece.destination = fetcher.span.data() + spanUsed;
                piece.length = bytes;
                spanUsed += bytes;
            }
            planned[count++] = Planned{first, last, start, inPlace || first == last};
            first = last + 1;
        }
        if (Platform::ReadPieces(fetcher.reader, fetcher.pieces.data(), count) < count)
            throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
        for (std::size_t p = 0; p < count; ++p) {
            if (planned[p].inPlace) continue;
            const std::uint8_t* span = static_cast<const std::uint8_t*>(fetcher.pieces[p].destination);
            for (std::size_t k = planned[p].first; k <= planned[p].last; ++k)
                std::memcpy(batch.records[lineOf(k)].bytes.data(),
                            span + (recordOf(k) - planned[p].start) * DbFiles::RecordSize, DbFiles::RecordSize);
        }
    }
}

// The fetchers of the parts, reading oldIndex through its own descriptor
// unless ReadOnOwnDescriptors gave them theirs.
void StartFetchers(SortedBatch& batch, const DbFiles::IndexReader& oldIndex) {
    BatchFetchers& fetchers = *batch.fetchers;
    if (fetchers.read == &oldIndex && Platform::SameFile(fetchers.readIdentity, oldIndex.identity) &&
        fetchers.parts.size() == Platform::PartsAtMost)
        return;
    fetchers.parts.clear();
    for (std::size_t part = 0; part < Platform::PartsAtMost; ++part) {
        auto fetcher = std::make_unique<BatchFetcher>();
        fetcher->reader = Platform::StartBatchedReads(oldIndex.file);
        fetchers.parts.push_back(std::move(fetcher));
    }
    fetchers.read = &oldIndex;
    fetchers.readIdentity = oldIndex.identity;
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

    // The batch is shared out in runs of record numbers, one run per part.
    StartFetchers(batch, oldIndex);
    const std::size_t parts = Platform::PartsFor(size, LinesPerPart);
    Platform::RunInParts(parts, [&batch, size, parts](std::size_t part) {
        ReadRecordRun(batch, *batch.fetchers->parts[part], size * part / parts, size * (part + 1) / parts);
    });
}

void ReadOnOwnDescriptors(SortedBatch& batch, const Platform::Directory& directory,
                          const DbFiles::IndexReader& oldIndex) {
    BatchFetchers& fetchers = *batch.fetchers;
    fetchers.parts.clear();
    for (std::size_t part = 0; part < Platform::PartsAtMost; ++part) {
        auto fetcher = std::make_unique<BatchFetcher>();
        fetcher->own = Platform::ReopenForReading(directory, oldIndex.file);
        fetcher->reader = Platform::StartBatchedReads(fetcher->own.IsOpen() ? fetcher->own : oldIndex.file);
        fetchers.parts.push_back(std::move(fetcher));
    }
    fetchers.read = &oldIndex;
    fetchers.readIdentity = oldIndex.identity;
}

std::string_view TitleAt(const SortedBatch& batch, std::size_t i) {
    return std::string_view(batch.titles).substr(i * TitleColumns, TitleColumns);
}

}  // namespace Sorter
