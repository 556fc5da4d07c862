// Zapper::ApplyCategoryRules and Zapper::ApplySlotRules (the indexed rules,
// with strings and in place with the cache of outcomes) on any table, recipe
// values and settings against the rule steps done literally, entry by entry. Names
// come either from a few letters, so that they contain each other often, or
// from any bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_require.h"
#include "tests/support/literal_category_rules.h"
#include "zapper/category_rules.h"

namespace {

std::string Name(FuzzedDataProvider& input, bool fewLetters, std::size_t minimum) {
    static const std::string letters = std::string("abAB c") + "\x82";
    std::size_t length = input.ConsumeIntegralInRange<std::size_t>(minimum, 11);
    std::string name;
    for (std::size_t i = 0; i < length; ++i) {
        auto byte = input.ConsumeIntegral<std::uint8_t>();
        name += fewLetters ? letters[byte % letters.size()] : static_cast<char>(byte);
    }
    return name;
}

// A value: empty, a fresh name, or a table entry as it is or with its case
// changed, a letter added or the first one dropped.
std::string Value(FuzzedDataProvider& input, bool fewLetters, const std::vector<std::string>& table) {
    int pick = input.ConsumeIntegralInRange<int>(0, 3);
    if (pick == 0) return {};
    if (pick == 1 || table.empty()) return Name(input, fewLetters, 1);
    std::string value = table[input.ConsumeIntegralInRange<std::size_t>(0, table.size() - 1)];
    if (pick == 3) {
        int change = input.ConsumeIntegralInRange<int>(0, 2);
        if (change == 0) {
            for (char& c : value)
                if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && input.ConsumeBool()) c = static_cast<char>(c ^ 0x20);
        } else if (change == 1 && value.size() < 11) {
            value += Name(input, fewLetters, 1).substr(0, 1);
        } else if (value.size() > 1) {
            value.erase(0, 1);
        }
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    auto bits = input.ConsumeIntegral<std::uint8_t>();
    Zapper::RuleSettings settings{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    const bool fewLetters = (bits & 16) == 0;

    std::vector<std::string> table;
    int entries = input.ConsumeIntegralInRange<int>(0, 150);
    for (int i = 0; i < entries; ++i) {
        if (!table.empty() && input.ConsumeIntegralInRange<int>(0, 3) == 0)
            table.push_back(Value(input, fewLetters, table).empty() ? table.back() : Value(input, fewLetters, table));
        else
            table.push_back(Name(input, fewLetters, 1));
        if (table.back().empty()) table.back() = "a";
    }
    Zapper::CategoryRules rules = Zapper::MakeCategoryRules(Zapper::CategoryTable{table}, settings);

    while (input.remaining_bytes() > 0) {
        Zapper::CategoryValues recipe;
        for (std::string& value : recipe) value = Value(input, fewLetters, table);
        const Zapper::CategoryValues expected = TestSupport::LiteralCategoryRules(recipe, table, settings);
        FUZZ_REQUIRE(Zapper::ApplyCategoryRules(rules, recipe) == expected);
        Zapper::SlotValues slots;
        for (std::size_t k = 0; k < slots.size(); ++k) {
            slots[k].length = static_cast<std::uint8_t>(recipe[k].size());
            std::copy(recipe[k].begin(), recipe[k].end(), slots[k].bytes.begin());
        }
        const Zapper::SlotValues inPlace = Zapper::ApplySlotRules(rules, slots);
        for (std::size_t k = 0; k < slots.size(); ++k) FUZZ_REQUIRE(inPlace[k].View() == expected[k]);
    }
    return 0;
}
