#include "zapper/category_rules.h"

#include "shell/path_table.h"

namespace Zapper {

namespace {

SlotOutcome WorkOutSlot(const CategoryRules& rules, const std::string& value) {
    SlotOutcome outcome{value, false};
    if (value.empty()) return outcome;
    if (rules.settings.ChangeSubset) {
        int first = FirstMatch(rules.index, Shell::UpperCase(value));
        if (first >= 0) {
            outcome.value = rules.index.names[ChainEnd(rules.index, first)];
            outcome.keep = true;
            return outcome;
        }
    }
    // An entry equal to the value would have matched the subset rule above.
    outcome.keep = rules.settings.RemoveInvalid && HoldsExactly(rules.index, value);
    return outcome;
}

}  // namespace

RuleSettings RuleSettingsFrom(const ZapperOptions& options) {
    return RuleSettings{options.RemoveInvalid, options.ChangeSubset, options.RemoveDuplicates, options.AddNone};
}

CategoryRules MakeCategoryRules(const CategoryTable& table, const RuleSettings& settings) {
    CategoryRules rules;
    rules.settings = settings;
    // The index is needed only by the two rules that look at the table.
    if (settings.RemoveInvalid || settings.ChangeSubset) rules.index = BuildCategoryIndex(table);
    return rules;
}

CategoryValues ApplyCategoryRules(const CategoryRules& rules, const CategoryValues& values) {
    const RuleSettings& settings = rules.settings;
    CategoryValues result = values;
    bool keep[DbFiles::CategorySlots];

    // Steps 1 to 3: each slot on its own against the whole table.
    for (int k = 0; k < DbFiles::CategorySlots; ++k) {
        if (!settings.RemoveInvalid && !settings.ChangeSubset) {
            keep[k] = true;
            continue;
        }
        const SlotOutcome outcome = WorkOutSlot(rules, values[k]);
        result[k] = outcome.value;
        keep[k] = outcome.keep || !settings.RemoveInvalid;
    }

    // Step 4: a slot equal to a lower slot loses its value.
    if (settings.RemoveDuplicates)
        for (int k = DbFiles::CategorySlots - 1; k >= 1; --k)
            for (int lower = k - 1; lower >= 0; --lower)
                if (result[k] == result[lower]) keep[k] = false;

    // Steps 5 and 6: empty the unmarked slots and close the gaps.
    CategoryValues shifted;
    int next = 0;
    for (int k = 0; k < DbFiles::CategorySlots; ++k)
        if (keep[k] && !result[k].empty()) shifted[next++] = std::move(result[k]);

    // Step 7.
    if (settings.AddNone && next == 0) shifted[0] = "None";
    return shifted;
}

CategoryValues ReadCategoryValues(const DbFiles::IndexRecord& record) {
    CategoryValues values;
    for (int k = 0; k < DbFiles::CategorySlots; ++k) values[k] = DbFiles::CategoryOf(record, k + 1);
    return values;
}

void WriteCategoryValues(DbFiles::IndexRecord& record, const CategoryValues& values) {
    for (int k = 0; k < DbFiles::CategorySlots; ++k) DbFiles::SetCategory(record, k + 1, values[k]);
}

std::string CategoryList(const CategoryValues& values) {
    std::string list = values[0];
    for (int k = 1; k < DbFiles::CategorySlots; ++k) {
        list += ',';
        list += values[k];
    }
    return list;
}

}  // namespace Zapper
