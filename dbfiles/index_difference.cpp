#include "dbfiles/index_difference.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "platform/host_files.h"
#include "platform/parallel_parts.h"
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

// A word-at-a-time hash in four lanes: each step is a bijection of its
// lane, and the lanes are summed by odd multipliers before a bijective mix,
// so two parts of one length that differ in a single word never share a hash.
std::uint64_t HashBytes(const std::uint8_t* bytes, std::size_t size, std::uint64_t seed) {
    std::uint64_t lane[4] = {seed, seed ^ 0x9e3779b97f4a7c15ull, seed ^ 0xbf58476d1ce4e5b9ull,
                             seed ^ 0x94d049bb133111ebull};
    constexpr std::uint64_t Odd[4] = {0xff51afd7ed558ccdull, 0xc4ceb9fe1a85ec53ull, 0x9e3779b97f4a7c15ull,
                                      0xd6e8feb86659fd93ull};
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t x;
            std::memcpy(&x, bytes + at + 8 * k, 8);
            lane[k] = (lane[k] ^ x) * Odd[k];
            lane[k] ^= lane[k] >> 31;
        }
    for (int k = 0; at < size; at += 8, ++k) {
        std::uint64_t x = 0;
        std::memcpy(&x, bytes + at, std::min<std::size_t>(8, size - at));
        lane[k] = (lane[k] ^ x) * Odd[k];
        lane[k] ^= lane[k] >> 31;
    }
    std::uint64_t h = lane[0] + lane[1] * Odd[1] + lane[2] * Odd[2] + lane[3] * Odd[3] + size;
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
        vector.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw Platform::RunTimeError(Platform::ErrorOutOfMemory);
    } catch (const std::length_error&) {
        throw Platform::RunTimeError(Platform::ErrorOutOfMemory);
    }
}

void OpenSide(const Platform::Directory& directory, std::string_view name, Side& side) {
    side.file = Platform::OpenFileIn(directory, name, Platform::OpenMode::Read);
    side.records = Platform::FileLength(side.file) / RecordSize;
    const std::int64_t recipes = std::max<std::int64_t>(0, side.records - 1);
    if (recipes > MostRecords) throw Platform::RunTimeError(Platform::ErrorOutOfMemory);
    Allocate(side.entries, recipes);
    Allocate(side.slots, recipes);
}

// Reads records first ... last of a side (2 or more) and hashes each.
void HashRecords(Side& side, std::int64_t first, std::int64_t last) {
    std::vector<std::uint8_t> block(static_cast<std::size_t>(RecordsPerBlock * RecordSize));
    for (; first <= last; first += RecordsPerBlock) {
        const std::int64_t count = std::min(RecordsPerBlock, last - first + 1);
        const std::size_t wanted = static_cast<std::size_t>(count * RecordSize);
        if (Platform::ReadAt(side.file, (first - 1) * RecordSize, block.data(), wanted) != wanted)
            throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
        for (std::int64_t i = 0; i < count; ++i) {
            const std::uint8_t* record = block.data() + i * RecordSize;
            const std::size_t at = static_cast<std::size_t>(first + i - 2);
            side.entries[at] = {HashBytes(record + MatchedBytesFirst, RecordSize - MatchedBytesFirst, 0x5bd1e995u),
                                static_cast<std::uint32_t>(first + i)};
            side.slots[at] = HashBytes(record, MatchedBytesFirst, 0x27d4eb2fu) & ~MarkBits;
        }
    }
}

// The entries put in place by the top byte of their key (in place, as an
// American flag sort does); the bounds of the 256 buckets in `bounds`.
void Distribute(std::vector<MatchEntry>& entries, std::array<std::size_t, 257>& bounds) {
    std::array<std::size_t, 256> next{};
    for (const MatchEntry& entry : entries) ++next[entry.key >> 56];
    bounds[0] = 0;
    for (int b = 0; b < 256; ++b) bounds[b + 1] = bounds[b] + next[b];
    for (int b = 0; b < 256; ++b) next[b] = bounds[b];
    for (int b = 0; b < 256; ++b)
        while (next[b] < bounds[b + 1]) {
            MatchEntry item = entries[next[b]];
            for (std::size_t d = item.key >> 56; d != static_cast<std::size_t>(b); d = item.key >> 56)
                std::swap(item, entries[next[d]++]);
            entries[next[b]++] = item;
        }
}

// Both sides read, hashed and sorted, in parts that run at the same time:
// each side in halves, then the buckets of both shared out.
void HashAndSort(Side& before, Side& after) {
    constexpr std::size_t Parts = 4;
    Side* sides[2] = {&before, &after};
    Platform::RunInParts(Parts, [&](std::size_t part) {
        Side& side = *sides[part / 2];
        const std::int64_t recipes = side.records - 1;
        const std::int64_t half = (recipes / 2 / RecordsPerBlock) * RecordsPerBlock;
        if (part % 2 == 0)
            HashRecords(side, 2, 1 + half);
        else
            HashRecords(side, 2 + half, side.records);
    });
    std::array<std::size_t, 257> bounds[2];
    Platform::RunInParts(2, [&](std::size_t part) { Distribute(sides[part]->entries, bounds[part]); });
    Platform::RunInParts(Parts, [&](std::size_t part) {
        for (std::size_t k = part; k < 2 * 256; k += Parts) {
            std::vector<MatchEntry>& entries = sides[k % 2]->entries;
            const std::size_t b = k / 2;
            std::sort(entries.begin() + static_cast<std::ptrdiff_t>(bounds[k % 2][b]),
                      entries.begin() + static_cast<std::ptrdiff_t>(bounds[k % 2][b + 1]));
        }
    });
}

IndexRecord ReadOne(const Side& side, std::int64_t record) {
    IndexRecord result;
    if (Platform::ReadAt(side.file, (record - 1) * RecordSize, result.bytes.data(), RecordSize) != RecordSize)
        throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
    return result;
}

// Reads records of one side in rising record order: a whole block where the
// records asked for come close together, a few where they are far apart, so
// that a second look at scattered records does not read the whole index.
struct SideReader {
    const Side& side;
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(static_cast<std::size_t>(RecordsPerBlock * RecordSize));
    std::int64_t blockFirst = 0, blockCount = 0, last = 0;

    IndexRecord Record(std::int64_t record) {
        const bool near = last > 0 && record - last <= RecordsPerJump;
        last = record;
        if (record < blockFirst || record >= blockFirst + blockCount) {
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
    OpenSide(directory, beforeName, before);
    OpenSide(directory, afterName, after);
    HashAndSort(before, after);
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
