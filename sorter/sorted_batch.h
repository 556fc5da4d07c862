// A batch of sorted work lines with the old index records they name.
//
// The rewrite takes the old records in title order, which is random order in
// the old index. Reading them one by one costs a system call per record;
// instead the lines are taken a batch at a time, and the batch's records are
// read in record order, neighbours and near neighbours in one read:
//
//   SortedBatch batch;
//   while (ReadBatchLines(batch, sortedFile, tally, BatchLines) > 0) {
//       ReadBatchRecords(batch, oldIndex);
//       for (i = 0 .. size) use RecordNumberAt / TitleAt / RecordAt(batch, i);
//   }
//
// ReadBatchLines checks every line's record number with the tally and throws
// Platform::RunTimeError 51 (internal error) for one that is out of range or
// named before. ReadBatchRecords throws the file errors of the old index.
// Memory: about 700 bytes per line of the batch (BatchLines: 23 MB).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/index_file.h"
#include "dbfiles/index_record.h"
#include "platform/buffered_io.h"
#include "sorter/record_tally.h"

namespace Sorter {

inline constexpr std::size_t BatchLines = 32768;

struct SortedBatch {
    std::vector<std::int64_t> recordNumbers;  // per line, in sorted order
    std::string titles;                       // per line, its 60-character title
    std::vector<std::uint8_t> records;        // per line, its old record
    std::vector<std::uint32_t> byRecord;      // the lines ordered by record number
    std::vector<std::uint8_t> span;           // one read of neighbouring records
    std::string line;
};

std::size_t ReadBatchLines(SortedBatch& batch, Platform::BufferedReader& sorted, RecordTally& tally,
                           std::size_t capacity);
void ReadBatchRecords(SortedBatch& batch, const DbFiles::IndexReader& oldIndex);

inline std::size_t BatchSize(const SortedBatch& batch) { return batch.recordNumbers.size(); }
inline std::int64_t RecordNumberAt(const SortedBatch& batch, std::size_t i) { return batch.recordNumbers[i]; }
std::string_view TitleAt(const SortedBatch& batch, std::size_t i);
DbFiles::IndexRecord RecordAt(const SortedBatch& batch, std::size_t i);

}  // namespace Sorter
