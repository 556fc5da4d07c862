// The category rules: the five category values of a recipe checked against
// the database's category table.
//
// Calling sequence, per database:
//   CategoryRules rules = MakeCategoryRules(table, RuleSettingsFrom(options));
//   for every recipe:
//     CategoryValues before = ReadCategoryValues(record);
//     CategoryValues after = ApplyCategoryRules(rules, before);
//     WriteCategoryValues(record, after);
//     changed = CategoryList(before) != CategoryList(after);
// or, with no allocation per recipe, on values held in place (rules not
// const: it remembers the outcome of each value it has worked out):
//     SlotValues before = ReadSlotValues(record);
//     SlotValues after = ApplySlotRules(rules, before);
//     WriteSlotValues(record, after);
//     changed = !SameCategoryList(before, after);
//     if (changed) AppendCategoryList(line, before) ...   // into a reused buffer
// Several threads may share one CategoryRules when each passes a
// SlotOutcomeCache of its own: ApplySlotRules(rules, cache, before).
// Both give the same values; the string forms are made from the slot forms.
//
// The rules, in this order, for every recipe:
//  1. every slot starts unmarked;
//  2. for each table entry in table order: RemoveInvalid marks a slot equal
//     to the entry (case counts); ChangeSubset gives a non-empty slot the
//     entry's name, and marks it, when one contains the other in upper case.
//     A replaced value is what later entries compare with, so a slot ends
//     with the last entry of such a chain;
//  3. without RemoveInvalid every slot counts as marked;
//  4. RemoveDuplicates unmarks a slot equal to any lower slot;
//  5. unmarked slots are emptied;  6. the values move left over empty slots;
//  7. AddNone gives a recipe left with no value the category "None".
// Nothing fails here. What one recipe leaves behind is only the cache of
// single-value outcomes of ApplySlotRules (steps 1 to 3 for one value depend
// on the value and the table alone), so no recipe's result depends on another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/index_record.h"
#include "zapper/category_index.h"
#include "zapper/category_table.h"
#include "zapper/zapper_options.h"

namespace Zapper {

using CategoryValues = std::array<std::string, DbFiles::CategorySlots>;

// One slot's value held in place: up to 11 bytes and their count. The bytes
// after the count are zero.
struct SlotValue {
    std::uint8_t length = 0;
    std::array<char, DbFiles::CategoryWidth> bytes{};
    std::string_view View() const { return {bytes.data(), length}; }
    bool operator==(const SlotValue& other) const { return View() == other.View(); }
};
using SlotValues = std::array<SlotValue, DbFiles::CategorySlots>;

// The longest category list: five values of 11 and four commas.
inline constexpr std::size_t CategoryListLimit = DbFiles::CategorySlots * (DbFiles::CategoryWidth + 1) - 1;

struct RuleSettings {
    bool RemoveInvalid = false;
    bool ChangeSubset = false;
    bool RemoveDuplicates = false;
    bool AddNone = false;
};

// The four rule settings of the options.
RuleSettings RuleSettingsFrom(const ZapperOptions& options);

// Outcomes of steps 1 to 3 for single values: a slot per hash of the value,
// the latest value of that hash kept (1,024 slots, about 24 KB).
struct SlotOutcomeCache {
    struct Slot {
        std::uint64_t low = 0;   // the value's bytes and count; both 0: free
        std::uint64_t high = 0;
        int outcome = 0;         // an entry whose name the slot takes, or Unchanged / Dropped
    };
    std::vector<Slot> slots;
};

struct CategoryRules {
    RuleSettings settings;
    CategoryIndex index;
    SlotOutcomeCache cache;
};

CategoryRules MakeCategoryRules(const CategoryTable& table, const RuleSettings& settings);

// Values of at most 11 bytes each, as ReadCategoryValues gives them.
CategoryValues ApplyCategoryRules(const CategoryRules& rules, const CategoryValues& values);

// The same rules on values held in place; allocates nothing. Keeps the
// outcome of every value in rules.cache for the values that come back.
SlotValues ApplySlotRules(CategoryRules& rules, const SlotValues& values);

// The same with the outcomes kept in a cache of the caller's, the rules only
// read: threads that share the rules each give a cache of their own.
SlotValues ApplySlotRules(const CategoryRules& rules, SlotOutcomeCache& cache, const SlotValues& values);

// Slot k's value: the first length-byte characters (all 11 above 11).
CategoryValues ReadCategoryValues(const DbFiles::IndexRecord& record);

// Each slot: the value padded with spaces to 11, the length byte its length.
void WriteCategoryValues(DbFiles::IndexRecord& record, const CategoryValues& values);

// "C1,C2,C3,C4,C5", always with four commas.
std::string CategoryList(const CategoryValues& values);

// The slot forms of the above: read and written as ReadCategoryValues and
// WriteCategoryValues do.
SlotValues ReadSlotValues(const DbFiles::IndexRecord& record);
void WriteSlotValues(DbFiles::IndexRecord& record, const SlotValues& values);

// The category list of the values into out (CategoryListLimit bytes at
// least); returns its length.
std::size_t FormatCategoryList(const SlotValues& values, char* out);

// Appends the category list to text (no allocation once text has room).
void AppendCategoryList(std::string& text, const SlotValues& values);

// True when both give the same category list. Not the same as equal values:
// {"a,", "b"} and {"a", ",b"} give the same list.
bool SameCategoryList(const SlotValues& a, const SlotValues& b);

}  // namespace Zapper
