#include "zapper/category_rules.h"

#include <algorithm>
#include <cstring>

namespace Zapper {

namespace {

constexpr int Slots = DbFiles::CategorySlots;
constexpr int CategoryLengthOffset = 61;
constexpr int CategoryRecordWidth = DbFiles::CategoryWidth + 1;

SlotValue SlotOf(std::string_view text) {
    SlotValue value;
    value.length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), DbFiles::CategoryWidth));
    std::memcpy(value.bytes.data(), text.data(), value.length);
    return value;
}

// Steps 1 to 3 for one slot value, as a number: an entry whose name the slot
// takes (and keeps), or one of these two for a value that stays as it is.
constexpr int Unchanged = -1;  // kept, with its own value
constexpr int Dropped = -2;    // kept only when RemoveInvalid is off

int OutcomeOf(const CategoryRules& rules, const SlotValue& value) {
    if (rules.settings.ChangeSubset) {
        char upper[DbFiles::CategoryWidth];
        for (int i = 0; i < value.length; ++i) {
            const char c = value.bytes[i];
            upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        const int first = FirstMatch(rules.index, std::string_view(upper, value.length));
        if (first >= 0) return ChainEnd(rules.index, first);
    }
    // An entry equal to the value would have matched the subset rule above.
    return rules.settings.RemoveInvalid && HoldsExactly(rules.index, value.View()) ? Unchanged : Dropped;
}

constexpr int CacheBits = 10;
constexpr std::size_t CacheSlots = std::size_t{1} << CacheBits;

// The outcome from the cache, worked out and kept there when missing.
int CachedOutcome(const CategoryRules& rules, SlotOutcomeCache& cache, const SlotValue& value) {
    // The value's bytes only (whatever follows them), and its length.
    char bytes[16] = {};
    std::memcpy(bytes, value.bytes.data(), value.length);
    std::uint64_t low = 0, high = 0;
    std::memcpy(&low, bytes, 8);
    std::memcpy(&high, bytes + 8, 8);
    high |= static_cast<std::uint64_t>(value.length) << 56;
    const std::uint64_t mixed = (low ^ (high * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
    SlotOutcomeCache::Slot& slot = cache.slots[static_cast<std::size_t>(mixed >> (64 - CacheBits))];
    if (slot.low == low && slot.high == high) return slot.outcome;
    slot = {low, high, OutcomeOf(rules, value)};
    return slot.outcome;
}

// Steps 1 to 7 on the values; outcome(value) gives steps 1 to 3 of a
// non-empty value.
template <typename Outcome>
SlotValues ApplyWith(const CategoryRules& rules, const SlotValues& values, Outcome outcome) {
    const RuleSettings& settings = rules.settings;
    SlotValues result = values;
    bool keep[Slots];

    // Steps 1 to 3: each slot on its own against the whole table.
    for (int k = 0; k < Slots; ++k) {
        if ((!settings.RemoveInvalid && !settings.ChangeSubset) || result[k].length == 0) {
            keep[k] = !settings.RemoveInvalid;
            continue;
        }
        const int found = outcome(result[k]);
        if (found >= 0) result[k] = SlotOf(rules.index.names[found]);
        keep[k] = found != Dropped || !settings.RemoveInvalid;
    }

    // Step 4: a slot equal to a lower slot loses its value.
    if (settings.RemoveDuplicates)
        for (int k = Slots - 1; k >= 1; --k)
            for (int lower = k - 1; lower >= 0; --lower)
                if (result[k] == result[lower]) keep[k] = false;

    // Steps 5 and 6: empty the unmarked slots and close the gaps.
    SlotValues shifted;
    int next = 0;
    for (int k = 0; k < Slots; ++k)
        if (keep[k] && result[k].length != 0) shifted[next++] = result[k];

    // Step 7.
    if (settings.AddNone && next == 0) shifted[0] = SlotOf("None");
    return shifted;
}

}  // namespace

RuleSettings RuleSettingsFrom(const ZapperOptions& options) {
    return RuleSettings{options.RemoveInvalid, options.ChangeSubset, options.RemoveDuplicates, options.AddNone};
}

CategoryRules MakeCategoryRules(const CategoryTable& table, const RuleSettings& settings) {
    CategoryRules rules;
    rules.settings = settings;
    // The index is needed only by the two rules that look at the table.
    if (settings.RemoveInvalid || settings.ChangeSubset) {
        rules.index = BuildCategoryIndex(table);
        rules.cache.slots.assign(CacheSlots, SlotOutcomeCache::Slot{});
    }
    return rules;
}

SlotValues ApplySlotRules(CategoryRules& rules, const SlotValues& values) {
    return ApplySlotRules(rules, rules.cache, values);
}

SlotValues ApplySlotRules(const CategoryRules& rules, SlotOutcomeCache& cache, const SlotValues& values) {
    if (cache.slots.size() != CacheSlots) cache.slots.assign(CacheSlots, SlotOutcomeCache::Slot{});
    return ApplyWith(rules, values,
                     [&rules, &cache](const SlotValue& value) { return CachedOutcome(rules, cache, value); });
}

CategoryValues ApplyCategoryRules(const CategoryRules& rules, const CategoryValues& values) {
    SlotValues slots;
    for (int k = 0; k < Slots; ++k) slots[k] = SlotOf(values[k]);
    const SlotValues after =
        ApplyWith(rules, slots, [&rules](const SlotValue& value) { return OutcomeOf(rules, value); });
    CategoryValues result;
    for (int k = 0; k < Slots; ++k) result[k] = std::string(after[k].View());
    return result;
}

SlotValues ReadSlotValues(const DbFiles::IndexRecord& record) {
    SlotValues values;
    for (int k = 0; k < Slots; ++k) {
        const std::uint8_t* slot = record.bytes.data() + CategoryLengthOffset + CategoryRecordWidth * k;
        values[k].length = std::min<std::uint8_t>(slot[0], DbFiles::CategoryWidth);
        std::memcpy(values[k].bytes.data(), slot + 1, values[k].length);
    }
    return values;
}

void WriteSlotValues(DbFiles::IndexRecord& record, const SlotValues& values) {
    for (int k = 0; k < Slots; ++k) {
        std::uint8_t* slot = record.bytes.data() + CategoryLengthOffset + CategoryRecordWidth * k;
        slot[0] = values[k].length;
        std::memcpy(slot + 1, values[k].bytes.data(), values[k].length);
        std::memset(slot + 1 + values[k].length, ' ', DbFiles::CategoryWidth - values[k].length);
    }
}

CategoryValues ReadCategoryValues(const DbFiles::IndexRecord& record) {
    CategoryValues values;
    for (int k = 0; k < Slots; ++k) values[k] = DbFiles::CategoryOf(record, k + 1);
    return values;
}

void WriteCategoryValues(DbFiles::IndexRecord& record, const CategoryValues& values) {
    for (int k = 0; k < Slots; ++k) DbFiles::SetCategory(record, k + 1, values[k]);
}

std::string CategoryList(const CategoryValues& values) {
    std::string list = values[0];
    for (int k = 1; k < Slots; ++k) {
        list += ',';
        list += values[k];
    }
    return list;
}

std::size_t FormatCategoryList(const SlotValues& values, char* out) {
    std::size_t at = 0;
    for (int k = 0; k < Slots; ++k) {
        if (k > 0) out[at++] = ',';
        std::memcpy(out + at, values[k].bytes.data(), values[k].length);
        at += values[k].length;
    }
    return at;
}

void AppendCategoryList(std::string& text, const SlotValues& values) {
    char list[CategoryListLimit];
    text.append(list, FormatCategoryList(values, list));
}

bool SameCategoryList(const SlotValues& a, const SlotValues& b) {
    char first[CategoryListLimit], second[CategoryListLimit];
    const std::size_t length = FormatCategoryList(a, first);
    return length == FormatCategoryList(b, second) && std::memcmp(first, second, length) == 0;
}

}  // namespace Zapper
