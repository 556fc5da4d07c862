// The check that a sorted work file names every old record exactly once.
//
//   RecordTally tally = StartTally(recordCount);   // n records: 1 header + recipes
//   Tally(tally, r) for every line's record number; false for a number outside
//   2..n or one named before;
//   NamesEveryRecord(tally) once the file has ended.
// One bit per record: 1,000,000 recipes take 125 KB. Never fails.
#pragma once

#include <cstdint>
#include <vector>

namespace Sorter {

struct RecordTally {
    std::vector<bool> seen;  // [r] for r = 0..n
    std::int64_t named = 0;
};

RecordTally StartTally(std::int64_t recordCount);
bool Tally(RecordTally& tally, std::int64_t recordNumber);
bool NamesEveryRecord(const RecordTally& tally);

}  // namespace Sorter
