// CategoryIndex: a category table prepared for the subset rule, so that a
// category value finds the table entries that match it without a scan of the
// whole table.
//
// Two names match when, both in upper case (a-z to A-Z only), one occurs
// somewhere inside the other. The subset rule compares a slot with every entry
// in table order and takes the entry's name whenever it matches, so the value
// that a slot ends with is found in two steps:
//   FirstMatch(index, value)  - the lowest entry that matches the value;
//   ChainEnd(index, entry)    - the entry the slot ends with once it holds the
//                               name of that entry: from there every later entry
//                               that matches the current name takes over.
// Both are exact replays of the entry-by-entry comparison.
//
// Calling sequence: BuildCategoryIndex(table) once per database; then any
// number of lookups, none of which allocates. Names and values are at most
// 11 bytes (the width of a table record and of a recipe's category slot);
// bytes of a longer name are not looked at.
//
// What is kept, all in proportion to the table (under 200 bytes a name):
//  - the upper-cased names, 16 bytes apart;
//  - gram lists: every byte pair and byte triple of every upper-cased name,
//    hashed to a bucket that lists, in increasing order, the entries holding
//    a gram of that bucket. An entry whose name holds a value holds all of
//    its pairs and triples, so the entries worth comparing with a value are
//    those of its least-filled bucket;
//  - first lists: the same with only the first three bytes (or fewer, for a
//    shorter name) of each name, for the names that begin at a given byte of
//    a value, and a bit map of those first bytes' hashes (16 bits a name) to
//    pass over most starts without a look at the lists;
//  - for every byte, the lowest entry whose name holds it;
//  - every entry's chain end, worked out from the last entry back.
// Building costs a few steps per byte of the table and, per entry, one walk
// of a short list: a table of 2,000 names takes a fraction of a millisecond.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zapper/category_table.h"

namespace Zapper {

// Buckets of entry numbers: bucket b lists entries[first[b]] up to
// entries[first[b + 1]], increasing (an entry may be listed twice).
struct EntryBuckets {
    std::vector<int> first;
    std::vector<int> entries;
    int shift = 64;  // a gram's bucket: its hash >> shift
};

struct CategoryIndex {
    int count = 0;
    std::vector<std::string> names;       // as in the table
    std::vector<char> upperBytes;         // entry * 16: the upper-cased name, zero-filled
    std::vector<std::uint8_t> lengths;    // entry: the length of its name
    std::uint16_t lengthMask = 0;         // bit n: some name is n bytes long

    EntryBuckets grams;                   // every pair and triple of every name
    EntryBuckets firsts;                  // the first one to three bytes of each name
    std::vector<std::uint64_t> firstFilter;  // a bit for the hash of each name's first bytes
    int firstFilterShift = 64;
    int lowestHolding[256] = {};          // byte -> the lowest entry whose upper name holds it, or NoEntry
    int lowestEmpty = 0;                  // the lowest entry with an empty name, or NoEntry

    // Entry -> the entry its chain of replacements ends with.
    std::vector<int> chainEnd;
};

inline constexpr int NoEntry = 1 << 30;

CategoryIndex BuildCategoryIndex(const CategoryTable& table);

// The lowest entry that matches the upper-cased value; -1 when none does. The
// value must not be empty.
int FirstMatch(const CategoryIndex& index, std::string_view upperValue);

// The entry a slot ends with after taking the name of entry `entry`.
int ChainEnd(const CategoryIndex& index, int entry);

// True when the table holds the value exactly (case counts).
bool HoldsExactly(const CategoryIndex& index, std::string_view value);

}  // namespace Zapper
