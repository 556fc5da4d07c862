#include "dbfiles/index_difference.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "dbfiles/index_file.h"
#include "platform/run_time_error.h"

namespace DbFiles {

namespace {

constexpr std::int64_t RecordsPerBlock = 1024;
constexpr std::int64_t RecordsPerJump = 4;
constexpr std::int64_t MostRecords = 0x7fffffff;

// The matched bytes' hash and the record, sorted by both: runs of equal
// hashes come in record order.
#pragma pack(push, 4)
struct MatchEntry {
    std::uint64_t key;
    std::uint32_t record;
};
#pragma pack(pop)
static_assert(sizeof(MatchEntry) == 12);

bool operator<(const MatchEntry& a, const MatchEntry& b) {
    return a.key != b.key ? a.key < b.key : a.record < b.record;
}

// A word-at-a-time hash: each step is a bijection of the state, so two parts
// of one length that differ in a single word never share a hash.
std::uint64_t HashBytes(const std::uint8_t* bytes, std::size_t size, std::uint64_t seed) {
    std::uint64_t a = seed, b = seed ^ 0x9e3779b97f4a7c15ull;
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) {
        std::uint64_t x, y;
        std::memcpy(&x, bytes + at, 8);
        std::memcpy(&y, bytes + at + 8, 8);
        a = (a ^ x) * 0xff51afd7ed558ccdull;
        b = (b ^ y) * 0xc4ceb9fe1a85ec53ull;
        a ^= a >> 31;
        b ^= b >> 29;
    }
    for (; at < size; at += 8) {
        std::uint64_t x = 0;
        std::memcpy(&x, bytes + at, std::min<std::size_t>(8, size - at));
        a = (a ^ x) * 0xff51afd7ed558ccdull;
        a ^= a >> 31;
    }
    std::uint64_t h = a ^ (b * 0x94d049bb133111ebull) ^ size;
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}

// After the match: what each record of a side is. The content hash of a
// record is replaced by its mark once the record is matched.
constexpr std::uint64_t MarkSame = 1ull << 63;         // matched, no pass needed
constexpr std::uint64_t MarkChanged = 1ull << 62;      // | the partner's record
constexpr std::uint64_t MarkUnmatched = 1ull << 61;    // only on this side
constexpr std::uint64_t MarkBits = MarkSame | MarkChanged | MarkUnmatched;

struct Side {
    Platform::File file;
    std::int64_t records = 0;              // recipes + the header
    std::vector<MatchEntry> entries;       // one per recipe, sorted
    std::vector<std::uint64_t> slots;      // by record - 2: content hash, then mark
};

template <typename T>
void Allocate(std::vector<T>& vector, std::int64_t size) {
    try {
        vector.reserve(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw Platform::RunTimeError(Platform::ErrorOutOfMemory);
    } catch (const std::length_error&) {
        throw Platform::RunTimeError(Platform::ErrorOutOfMemory);
    }
}

// Reads a side whole: the hashes of each recipe.
void HashSide(const Platform::Directory& directory, std::string_view name, Side& side) {
    side.file = Platform::OpenFileIn(directory, name, Platform::OpenMode::Read);
    side.records = Platform::FileLength(side.file) / RecordSize;
    const std::int64_t recipes = std::max<std::int64_t>(0, side.records - 1);
    if (recipes > MostRecords) throw Platform::RunTimeError(Platform::ErrorOutOfMemory);
    Allocate(side.entries, recipes);
    Allocate(side.slots, recipes);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(RecordsPerBlock * RecordSize));
    for (std::int64_t first = 2; first <= side.records; first += RecordsPerBlock) {
        const std::int64_t count = std::min(RecordsPerBlock, side.records - first + 1);
        const std::size_t wanted = static_cast<std::size_t>(count * RecordSize);
        if (Platform::ReadAt(side.file, (first - 1) * RecordSize, block.data(), wanted) != wanted)
            throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
        for (std::int64_t i = 0; i < count; ++i) {
            const std::uint8_t* record = block.data() + i * RecordSize;
            side.entries.push_back(
                {HashBytes(record + MatchedBytesFirst, RecordSize - MatchedBytesFirst, 0x5bd1e995u),
                 static_cast<std::uint32_t>(first + i)});
            side.slots.push_back(HashBytes(record, MatchedBytesFirst, 0x27d4eb2fu) & ~MarkBits);
        }
    }
    std::sort(side.entries.begin(), side.entries.end());
}

IndexRecord ReadOne(const Side& side, std::int64_t record) {
    IndexRecord result;
    if (Platform::ReadAt(side.file, (record - 1) * RecordSize, result.bytes.data(), RecordSize) != RecordSize)
        throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
    return result;
}

// Reads records of one side in rising record order: a whole block where the
// next record asked for is near the last, a few where it is far.
struct SideReader {
    const Side& side;
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(static_cast<std::size_t>(RecordsPerBlock * RecordSize));
    std::int64_t blockFirst = 0, blockCount = 0;

    IndexRecord Record(std::int64_t record) {
        if (record < blockFirst || record >= blockFirst + blockCount) {
            const bool near = blockCount > 0 && record < blockFirst + blockCount + RecordsPerBlock;
            blockFirst = record;
            blockCount = std::min(near ? RecordsPerBlock : RecordsPerJump, side.records - record + 1);
            const std::size_t wanted = static_cast<std::size_t>(blockCount * RecordSize);
            if (Platform::ReadAt(side.file, (record - 1) * RecordSize, block.data(), wanted) != wanted)
                throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
        }
        IndexRecord result;
        std::memcpy(result.bytes.data(), block.data() + (record - blockFirst) * RecordSize, RecordSize);
        return result;
    }
};

// Pairs the equal runs of the two sorted sides in record order and marks
// every record; counts the pairs that need no second look.
void Match(Side& before, Side& after, IndexDifferenceCounts& counts) {
    std::size_t i = 0, j = 0;
    const std::size_t ni = before.entries.size(), nj = after.entries.size();
    while (i < ni || j < nj) {
        if (j == nj || (i < ni && before.entries[i].key < after.entries[j].key)) {
            before.slots[before.entries[i++].record - 2] = MarkUnmatched;
        } else if (i == ni || after.entries[j].key < before.entries[i].key) {
            after.slots[after.entries[j++].record - 2] = MarkUnmatched;
        } else {
            const std::uint32_t b = before.entries[i++].record, a = after.entries[j++].record;
            std::uint64_t& beforeSlot = before.slots[b - 2];
            std::uint64_t& afterSlot = after.slots[a - 2];
            if (beforeSlot == afterSlot) {
                ++(a == b ? counts.unchanged : counts.renumbered);
                beforeSlot = MarkSame;
            } else {
                beforeSlot = MarkChanged | a;
            }
            afterSlot = MarkSame;
        }
    }
    std::vector<MatchEntry>().swap(before.entries);
    std::vector<MatchEntry>().swap(after.entries);
}

bool SameField(const IndexRecord& a, const IndexRecord& b, int lengthAt, int width) {
    const int la = std::min<int>(a.bytes[lengthAt], width), lb = std::min<int>(b.bytes[lengthAt], width);
    return la == lb && std::memcmp(a.bytes.data() + lengthAt + 1, b.bytes.data() + lengthAt + 1, la) == 0;
}

}  // namespace

bool RecipesDiffer(const IndexRecord& before, const IndexRecord& after) {
    if (!SameField(before, after, 0, TitleWidth)) return true;
    for (int slot = 0; slot < CategorySlots; ++slot)
        if (!SameField(before, after, 61 + 12 * slot, CategoryWidth)) return true;
    return DeletionMark(before) != DeletionMark(after);
}

IndexDifferenceCounts CompareIndexes(const Platform::Directory& directory, std::string_view beforeName,
                                     std::string_view afterName, const IndexDifferenceSink& sink) {
    Side before, after;
    HashSide(directory, beforeName, before);
    HashSide(directory, afterName, after);
    IndexDifferenceCounts counts;
    counts.recipesBefore = static_cast<std::int64_t>(before.slots.size());
    counts.recipesAfter = static_cast<std::int64_t>(after.slots.size());
    Match(before, after, counts);

    // The pairs whose first 123 bytes differ, read again: those whose title,
    // categories or mark differ are reported, the others differ only in
    // bytes no one shows.
    SideReader beforeReader{before};
    for (std::size_t k = 0; k < before.slots.size(); ++k) {
        const std::uint64_t slot = before.slots[k];
        if (!(slot & MarkChanged)) continue;
        const std::int64_t b = static_cast<std::int64_t>(k) + 2, a = static_cast<std::int64_t>(slot & ~MarkBits);
        RecipeSide old{b - 1, beforeReader.Record(b)};
        RecipeSide now{a - 1, ReadOne(after, a)};
        if (RecipesDiffer(old.record, now.record)) {
            ++counts.changed;
            if (sink.changed) sink.changed(old, now);
        } else {
            ++(a == b ? counts.unchanged : counts.renumbered);
        }
    }
    for (std::size_t k = 0; k < before.slots.size(); ++k) {
        if (before.slots[k] != MarkUnmatched) continue;
        ++counts.onlyBefore;
        const std::int64_t b = static_cast<std::int64_t>(k) + 2;
        if (sink.onlyBefore) sink.onlyBefore({b - 1, beforeReader.Record(b)});
    }
    SideReader afterReader{after};
    for (std::size_t k = 0; k < after.slots.size(); ++k) {
        if (after.slots[k] != MarkUnmatched) continue;
        ++counts.onlyAfter;
        const std::int64_t a = static_cast<std::int64_t>(k) + 2;
        if (sink.onlyAfter) sink.onlyAfter({a - 1, afterReader.Record(a)});
    }
    return counts;
}

}  // namespace DbFiles
