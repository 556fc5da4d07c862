/*
 * Keeps one bit per record number, so duplicates and numbers out of range are refused and a plain
 * count shows completeness.
 */
#include "sorter/record_tally.h"

namespace Sorter {

RecordTally StartTally(std::int64_t recordCount) {
    std::size_t slots = recordCount > 0 ? static_cast<std::size_t>(recordCount) + 1 : 1;
    return RecordTally{std::vector<bool>(slots, false), 0};
}

bool Tally(RecordTally& tally, std::int64_t recordNumber) {
    std::int64_t recordCount = static_cast<std::int64_t>(tally.seen.size()) - 1;
    if (recordNumber < 2 || recordNumber > recordCount) return false;
    // For vector<bool> this is a proxy, not a copy, so the assignment below sets the stored bit.
    auto slot = tally.seen[static_cast<std::size_t>(recordNumber)];
    if (slot) return false;
    slot = true;
    ++tally.named;
    return true;
}

bool NamesEveryRecord(const RecordTally& tally) {
    std::int64_t recordCount = static_cast<std::int64_t>(tally.seen.size()) - 1;
    // Record 1 is not counted: five records need four named.
    return tally.named == (recordCount > 1 ? recordCount - 1 : 0);
}

}  // namespace Sorter
