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
// Nothing fails here and nothing is kept from one recipe to the next; the
// record of MakeCategoryRules holds only the settings and the indexed table.
#pragma once

#include <array>
#include <string>

#include "dbfiles/index_record.h"
#include "zapper/category_index.h"
#include "zapper/category_table.h"
#include "zapper/zapper_options.h"

namespace Zapper {

using CategoryValues = std::array<std::string, DbFiles::CategorySlots>;

struct RuleSettings {
    bool RemoveInvalid = false;
    bool ChangeSubset = false;
    bool RemoveDuplicates = false;
    bool AddNone = false;
};

// The four rule settings of the options.
RuleSettings RuleSettingsFrom(const ZapperOptions& options);

// What steps 1 to 3 make of one slot value.
struct SlotOutcome {
    std::string value;
    bool keep = false;
};

struct CategoryRules {
    RuleSettings settings;
    CategoryIndex index;
};

CategoryRules MakeCategoryRules(const CategoryTable& table, const RuleSettings& settings);

CategoryValues ApplyCategoryRules(const CategoryRules& rules, const CategoryValues& values);

// Slot k's value: the first length-byte characters (all 11 above 11).
CategoryValues ReadCategoryValues(const DbFiles::IndexRecord& record);

// Each slot: the value padded with spaces to 11, the length byte its length.
void WriteCategoryValues(DbFiles::IndexRecord& record, const CategoryValues& values);

// "C1,C2,C3,C4,C5", always with four commas.
std::string CategoryList(const CategoryValues& values);

}  // namespace Zapper
