#include "zapper/category_index.h"

#include <algorithm>
#include <cstring>

namespace Zapper {

namespace {

constexpr int MaxNameLength = 11;
constexpr int Stride = 16;  // bytes per upper-cased name in CategoryIndex::upperBytes

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

const char* UpperName(const CategoryIndex& index, int entry) {
    return index.upperBytes.data() + static_cast<std::size_t>(entry) * Stride;
}

// One to three bytes and their count in one word.
std::uint32_t GramKey(const char* bytes, int size) {
    std::uint32_t key = static_cast<std::uint32_t>(size) << 24;
    for (int i = 0; i < size; ++i) key |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return key;
}

std::size_t BucketOf(const EntryBuckets& buckets, std::uint32_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> buckets.shift);
}

// The bit of a key in a filter of 1 << (64 - shift) bits.
std::size_t FilterBit(std::uint32_t key, int shift) {
    return static_cast<std::size_t>((key * 0xD6E8FEB86659FD93ull) >> shift);
}

bool MayBeFirst(const CategoryIndex& index, std::uint32_t key) {
    const std::size_t bit = FilterBit(key, index.firstFilterShift);
    return (index.firstFilter[bit / 64] >> (bit % 64)) & 1;
}

// The entries of a bucket that are above `after`, in increasing order.
struct Listed {
    const int* from;
    const int* to;
};

Listed EntriesAbove(const EntryBuckets& buckets, std::size_t bucket, int after) {
    const int* from = buckets.entries.data() + buckets.first[bucket];
    const int* to = buckets.entries.data() + buckets.first[bucket + 1];
    if (after >= 0 && from != to && *from <= after) from = std::upper_bound(from, to, after);
    return {from, to};
}

// Sorts the grams of every entry into buckets, at least one bucket for
// every gram: a first pass counts each bucket's grams, a second places the
// entries. eachGram(entry, take) calls take(key) for each gram of the entry.
template <typename EachGram>
void FillBuckets(EntryBuckets& buckets, int entries, std::size_t grams, EachGram eachGram) {
    int bits = 6;
    while ((std::size_t{1} << bits) < grams) ++bits;
    buckets.shift = 64 - bits;
    const std::size_t count = std::size_t{1} << bits;
    buckets.first.assign(count + 1, 0);
    for (int entry = 0; entry < entries; ++entry)
        eachGram(entry, [&](std::uint32_t key) { ++buckets.first[BucketOf(buckets, key) + 1]; });
    for (std::size_t b = 0; b < count; ++b) buckets.first[b + 1] += buckets.first[b];
    buckets.entries.resize(static_cast<std::size_t>(buckets.first[count]));
    // first[b] serves as bucket b's cursor meanwhile, and is put back after.
    for (int entry = 0; entry < entries; ++entry)
        eachGram(entry, [&](std::uint32_t key) {
            buckets.entries[static_cast<std::size_t>(buckets.first[BucketOf(buckets, key)]++)] = entry;
        });
    for (std::size_t b = count; b > 0; --b) buckets.first[b] = buckets.first[b - 1];
    buckets.first[0] = 0;
}

bool Holds(const char* name, int nameLength, const char* value, int valueLength) {
    return std::string_view(name, static_cast<std::size_t>(nameLength))
               .find(std::string_view(value, static_cast<std::size_t>(valueLength))) != std::string_view::npos;
}

// The lowest entry above `after` whose upper-cased name holds the value of 2
// to 11 bytes, or NoEntry: the entries of the least-filled bucket of the
// value's pairs (a value of 2) or triples are compared in turn.
int LowestHolder(const CategoryIndex& index, const char* value, int length, int after) {
    const int size = length == 2 ? 2 : 3;
    std::size_t rarest = 0;
    int fewest = NoEntry;
    for (int start = 0; start + size <= length; ++start) {
        const std::size_t bucket = BucketOf(index.grams, GramKey(value + start, size));
        const int filled = index.grams.first[bucket + 1] - index.grams.first[bucket];
        if (filled == 0) return NoEntry;
        if (filled < fewest) {
            fewest = filled;
            rarest = bucket;
            if (filled == 1) break;
        }
    }
    for (Listed listed = EntriesAbove(index.grams, rarest, after); listed.from != listed.to; ++listed.from) {
        const int entry = *listed.from;
        if (Holds(UpperName(index, entry), index.lengths[entry], value, length)) return entry;
    }
    return NoEntry;
}

// The lowest entry above `after` whose whole upper-cased name occurs inside
// the text, or NoEntry: from each start, the names that begin with its first
// one, two or three bytes. Empty names count from index.lowestEmpty.
int LowestInside(const CategoryIndex& index, const char* text, int length, int after) {
    int best = index.lowestEmpty;
    // The names of a bucket that begin with the size bytes at start.
    auto lookAt = [&](int start, int size, std::uint32_t key) {
        if (!MayBeFirst(index, key)) return;
        const std::size_t bucket = BucketOf(index.firsts, key);
        for (Listed listed = EntriesAbove(index.firsts, bucket, after); listed.from != listed.to; ++listed.from) {
            const int entry = *listed.from;
            if (entry >= best) return;
            const int nameLength = index.lengths[entry];
            if (std::min(nameLength, 3) != size || nameLength > length - start) continue;
            if (std::memcmp(UpperName(index, entry), text + start, static_cast<std::size_t>(nameLength)) == 0) {
                best = entry;
                return;
            }
        }
    };
    // Sizes 1 and 2 list only names of that length, 3 those of 3 or more.
    const bool ones = (index.lengthMask & 0x2) != 0;
    const bool twos = (index.lengthMask & 0x4) != 0;
    const bool longer = (index.lengthMask & ~0xF) != 0 || (index.lengthMask & 0x8) != 0;
    for (int start = 0; start < length; ++start) {
        std::uint32_t bytes = static_cast<unsigned char>(text[start]);
        if (ones) lookAt(start, 1, bytes | 1u << 24);
        if (start + 1 >= length) break;
        bytes |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[start + 1])) << 8;
        if (twos) lookAt(start, 2, bytes | 2u << 24);
        if (!longer || start + 2 >= length) continue;
        bytes |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[start + 2])) << 16;
        lookAt(start, 3, bytes | 3u << 24);
    }
    return best;
}

// LowestHolder for any value of 1 to 11 bytes; a single byte is told by
// index.lowestHolding.
int LowestHolderOfAny(const CategoryIndex& index, const char* value, int length, int after) {
    if (length == 1) return index.lowestHolding[static_cast<unsigned char>(value[0])];
    return LowestHolder(index, value, length, after);
}

}  // namespace

CategoryIndex BuildCategoryIndex(const CategoryTable& table) {
    CategoryIndex index;
    const int count = static_cast<int>(table.Names.size());
    index.count = count;
    index.names = table.Names;
    index.upperBytes.assign(static_cast<std::size_t>(count) * Stride, 0);
    index.lengths.resize(static_cast<std::size_t>(count));

    std::size_t pairsAndTriples = 0;
    for (int entry = 0; entry < count; ++entry) {
        const std::string& name = table.Names[entry];
        const int length = std::min<int>(static_cast<int>(name.size()), MaxNameLength);
        char* upper = index.upperBytes.data() + static_cast<std::size_t>(entry) * Stride;
        for (int i = 0; i < length; ++i) upper[i] = Upper(name[i]);
        index.lengths[entry] = static_cast<std::uint8_t>(length);
        index.lengthMask = static_cast<std::uint16_t>(index.lengthMask | 1u << length);
        pairsAndTriples += static_cast<std::size_t>(std::max(length - 1, 0) + std::max(length - 2, 0));
    }
    FillBuckets(index.grams, count, pairsAndTriples, [&index](int entry, auto take) {
        const char* upper = UpperName(index, entry);
        const int length = index.lengths[entry];
        for (int start = 0; start + 2 <= length; ++start) take(GramKey(upper + start, 2));
        for (int start = 0; start + 3 <= length; ++start) take(GramKey(upper + start, 3));
    });
    FillBuckets(index.firsts, count, static_cast<std::size_t>(count), [&index](int entry, auto take) {
        const int length = index.lengths[entry];
        if (length > 0) take(GramKey(UpperName(index, entry), std::min(length, 3)));
    });
    // About 16 bits a name: a start where no name begins is mostly told at once.
    int filterBits = 9;
    while ((std::size_t{1} << filterBits) < static_cast<std::size_t>(count) * 16) ++filterBits;
    index.firstFilterShift = 64 - filterBits;
    index.firstFilter.assign((std::size_t{1} << filterBits) / 64, 0);
    for (int entry = 0; entry < count; ++entry) {
        const int length = index.lengths[entry];
        if (length == 0) continue;
        const std::size_t bit = FilterBit(GramKey(UpperName(index, entry), std::min(length, 3)), index.firstFilterShift);
        index.firstFilter[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }

    // From the last entry back, so that each entry's chain goes on to one
    // already worked out; lowestHolding and lowestEmpty meanwhile tell the
    // lowest entries after the current one.
    std::fill(std::begin(index.lowestHolding), std::end(index.lowestHolding), NoEntry);
    index.lowestEmpty = NoEntry;
    index.chainEnd.assign(static_cast<std::size_t>(count), 0);
    for (int entry = count - 1; entry >= 0; --entry) {
        const char* upper = UpperName(index, entry);
        const int length = index.lengths[entry];
        // An empty name empties the slot, and an empty slot matches nothing.
        int next = NoEntry;
        if (length > 0)
            next = std::min(LowestHolderOfAny(index, upper, length, entry), LowestInside(index, upper, length, entry));
        index.chainEnd[entry] = next == NoEntry ? entry : index.chainEnd[next];
        if (length == 0) index.lowestEmpty = entry;
        for (int i = 0; i < length; ++i) index.lowestHolding[static_cast<unsigned char>(upper[i])] = entry;
    }
    return index;
}

int FirstMatch(const CategoryIndex& index, std::string_view upperValue) {
    const int length = static_cast<int>(upperValue.size());
    int best = LowestInside(index, upperValue.data(), length, -1);
    // No name is longer than 11 bytes, so none holds a longer value.
    if (length <= MaxNameLength) best = std::min(best, LowestHolderOfAny(index, upperValue.data(), length, -1));
    return best == NoEntry ? -1 : best;
}

int ChainEnd(const CategoryIndex& index, int entry) { return index.chainEnd[entry]; }

bool HoldsExactly(const CategoryIndex& index, std::string_view value) {
    const int length = static_cast<int>(value.size());
    if (length == 0 || length > MaxNameLength || index.count == 0) return false;
    char upper[3];
    const int size = std::min(length, 3);
    for (int i = 0; i < size; ++i) upper[i] = Upper(value[i]);
    const std::size_t bucket = BucketOf(index.firsts, GramKey(upper, size));
    for (Listed listed = EntriesAbove(index.firsts, bucket, -1); listed.from != listed.to; ++listed.from)
        if (index.names[*listed.from] == value) return true;
    return false;
}

}  // namespace Zapper
