// A batch of sorted work lines with the old index records they name.
//
// The rewrite takes the old records in title order, which is random order in
// the old index. Reading them one by one costs a system call per record;
// instead the lines are taken a batch at a time, and the batch's records are
// read in record order, neighbours and near neighbours in one read, each
// straight into its place in the batch, so that the batch is the next run of
// the new index. A run of consecutive records bound for consecutive lines
// (as in an index already in order) is read in one piece straight into
// those lines, up to a mebibyte a read. A large batch is read by several threads at once, each
// taking its own run of record numbers (Platform::RunInParts): the reads are
// page-cache lookups and copies, and one thread alone spent most of the
// rewrite on them. Each part reads through a descriptor of its own
// (ReadOnOwnDescriptors: threads sharing one spent a sixth of the rewrite on
// its reference count) and hands its reads to the kernel a list at a time
// (platform/batched_reads.h), a system call for some hundred records
// rather than one each. (A read-only mapping of the old index, its pages dropped
// behind each batch's sweep, was measured slower on Linux than these reads:
// every batch sweeps the whole file, and each sweep faults the page cache's
// folios in again.) Calling sequence:
//
//   SortedBatch batch;
//   ReadOnOwnDescriptors(batch, directory, oldIndex);   // optional
//   while (ReadBatchLines(batch, sortedFile, tally, NextBatchCapacity(lines left)) > 0) {
//       ReadBatchRecords(batch, oldIndex);
//       for (i = 0 .. size) use RecordNumberAt / TitleAt / RecordAt(batch, i);
//       write BatchRecords(batch), BatchSize(batch) records;
//   }
//
// ReadBatchLines checks every line's record number with the tally and throws
// Platform::RunTimeError 51 (internal error) for one that is out of range or
// named before; a number too large to read is error 6. ReadBatchRecords
// throws the file errors of the old index (and 62 when it ends early).
// Memory: about 710 bytes per line of the batch; NextBatchCapacity keeps a
// batch within BatchBytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/index_file.h"
#include "dbfiles/index_record.h"
#include "platform/batched_reads.h"
#include "platform/buffered_io.h"
#include "platform/directory.h"
#include "sorter/record_tally.h"

namespace Sorter {

// The memory of one batch: old records, titles and record numbers.
inline constexpr std::size_t BatchBytes = std::size_t(24) << 20;
inline constexpr std::size_t SmallestBatch = 2048;

// Lines for the next batch when `remaining` lines are still to come: as many
// as budgetBytes holds; once less than two such batches remain, half of what
// remains (at least SmallestBatch lines), so that the last batches are
// small: the flush to disk of the last one is the part of the rewrite's
// fsync that nothing overlaps. Always at least 1.
std::size_t NextBatchCapacity(std::int64_t remaining, std::size_t budgetBytes = BatchBytes);

// What one fetching part reads the old index with: a descriptor of its own
// where one could be opened (else the old index's own), and a reader that
// hands the part's reads to the kernel a list at a time.
struct BatchFetcher {
    Platform::File own;
    Platform::BatchedReader reader;
    std::vector<Platform::ReadPiece> pieces;
    std::vector<std::uint8_t> span;  // reads of several neighbouring records
};

// The fetchers of every part, which batches may share (ShareFetchers).
struct BatchFetchers {
    std::vector<std::unique_ptr<BatchFetcher>> parts;  // per fetching part
    const DbFiles::IndexReader* read = nullptr;        // the old index they read
    Platform::FileIdentity readIdentity;               // as it was when they were started
};

struct SortedBatch {
    std::vector<std::int64_t> recordNumbers;    // per line, in sorted order
    std::string titles;                         // per line, its 60-character title
    std::vector<DbFiles::IndexRecord> records;  // per line, its old record
    std::size_t size = 0;                       // lines in the batch
    std::vector<std::uint64_t> byRecord;        // record number << 24 | line, ascending
    std::vector<std::uint64_t> sortSpace;       // room for ordering byRecord
    std::shared_ptr<BatchFetchers> fetchers = std::make_shared<BatchFetchers>();
    std::string line;
};

// Gives every fetching part a descriptor of its own on the old index,
// opened through its directory (Platform::ReopenForReading), so that the
// parts' reads share no reference count; a part that gets none reads
// through the old index's descriptor. Once per rewrite, before the first
// ReadBatchRecords; without it, every part reads through that descriptor.
void ReadOnOwnDescriptors(SortedBatch& batch, const Platform::Directory& directory,
                          const DbFiles::IndexReader& oldIndex);

// Makes `to` fetch with the fetchers of `from` (their descriptors and
// rings), for two batches used in turn: the batches' fetches must not
// overlap.
inline void ShareFetchers(SortedBatch& to, const SortedBatch& from) { to.fetchers = from.fetchers; }

std::size_t ReadBatchLines(SortedBatch& batch, Platform::BufferedReader& sorted, RecordTally& tally,
                           std::size_t capacity);
void ReadBatchRecords(SortedBatch& batch, const DbFiles::IndexReader& oldIndex);

inline std::size_t BatchSize(const SortedBatch& batch) { return batch.size; }
inline std::int64_t RecordNumberAt(const SortedBatch& batch, std::size_t i) { return batch.recordNumbers[i]; }
std::string_view TitleAt(const SortedBatch& batch, std::size_t i);
inline DbFiles::IndexRecord& RecordAt(SortedBatch& batch, std::size_t i) { return batch.records[i]; }
inline const DbFiles::IndexRecord* BatchRecords(const SortedBatch& batch) { return batch.records.data(); }

}  // namespace Sorter
