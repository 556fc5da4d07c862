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
// number of lookups. Building costs one pass over every substring of every
// name (at most 66 per name of 11 characters).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zapper/category_table.h"

namespace Zapper {

struct CategoryIndex {
    std::vector<std::string> names;       // as in the table
    std::vector<std::string> upperNames;  // the same, upper-cased
    std::unordered_set<std::string> exactNames;
    // Upper-cased name -> the entries with that name, increasing.
    std::unordered_map<std::string, std::vector<int>> entriesByName;
    // Every substring of an upper-cased name -> the entries holding it, increasing.
    std::unordered_map<std::string, std::vector<int>> entriesBySubstring;
    // Entry -> the entry its chain of replacements ends with.
    std::vector<int> chainEnd;

    // A matching automaton over the upper-cased names: fed a value byte by
    // byte, the state after each byte tells the lowest entry whose whole
    // name ends there. Bytes that occur in no name share class 0.
    std::vector<int> byteClass;      // 256 entries
    int classCount = 1;
    std::vector<int> transitions;    // state * classCount + class -> state
    std::vector<int> lowestEnding;   // state -> lowest entry ending there, or NoEntry
};

inline constexpr int NoEntry = 1 << 30;

CategoryIndex BuildCategoryIndex(const CategoryTable& table);

// The lowest entry after `after` (-1: from the start) that matches the
// upper-cased value; -1 when none does. The value must not be empty.
int FirstMatch(const CategoryIndex& index, std::string_view upperValue, int after = -1);

// The entry a slot ends with after taking the name of entry `entry`.
int ChainEnd(const CategoryIndex& index, int entry);

// True when the table holds the value exactly (case counts).
bool HoldsExactly(const CategoryIndex& index, const std::string& value);

}  // namespace Zapper
