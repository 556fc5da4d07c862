// The category rules on a whole index record of any bytes, as the zap pass
// applies them: the values read as the length bytes say, the rules as done
// literally, the values written back into their slots, and every byte outside
// the five category slots carried through unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/support/literal_category_rules.h"
#include "zapper/category_rules.h"

namespace {

constexpr int FirstSlotByte = 61;
constexpr int LastSlotByte = 61 + 5 * 12 - 1;

std::string SlotText(const DbFiles::IndexRecord& record, int slot) {
    const std::uint8_t* field = record.bytes.data() + FirstSlotByte + 12 * (slot - 1);
    return std::string(reinterpret_cast<const char*>(field + 1), field[0] > 11 ? 11 : field[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    DbFiles::IndexRecord record;
    std::vector<std::uint8_t> raw = input.ConsumeBytes<std::uint8_t>(DbFiles::RecordSize);
    if (!raw.empty()) std::memcpy(record.bytes.data(), raw.data(), raw.size());
    auto bits = input.ConsumeIntegral<std::uint8_t>();
    Zapper::RuleSettings settings{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};

    const Zapper::CategoryValues before = Zapper::ReadCategoryValues(record);
    for (int slot = 1; slot <= 5; ++slot) FUZZ_REQUIRE(before[slot - 1] == SlotText(record, slot));

    // The table: the record's own values (case changed or cut at times) and
    // names of any bytes.
    std::vector<std::string> table;
    int entries = input.ConsumeIntegralInRange<int>(0, 12);
    for (int i = 0; i < entries; ++i) {
        std::string name;
        if (input.ConsumeBool()) {
            name = before[input.ConsumeIntegralInRange<int>(0, 4)];
            if (input.ConsumeBool() && name.size() > 1) name.resize(input.ConsumeIntegralInRange<std::size_t>(1, name.size()));
            if (input.ConsumeBool())
                for (char& c : name)
                    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
        } else {
            name = input.ConsumeRandomLengthString(11);
        }
        if (name.empty()) name = "None";
        table.push_back(name);
    }

    const Zapper::CategoryRules rules = Zapper::MakeCategoryRules(Zapper::CategoryTable{table}, settings);
    const Zapper::CategoryValues after = Zapper::ApplyCategoryRules(rules, before);
    FUZZ_REQUIRE(after == TestSupport::LiteralCategoryRules(before, table, settings));

    DbFiles::IndexRecord written = record;
    Zapper::WriteCategoryValues(written, after);
    for (int i = 0; i < DbFiles::RecordSize; ++i)
        if (i < FirstSlotByte || i > LastSlotByte) FUZZ_REQUIRE(written.bytes[i] == record.bytes[i]);
    FUZZ_REQUIRE(Zapper::ReadCategoryValues(written) == after);
    for (int slot = 1; slot <= 5; ++slot) {
        const std::uint8_t* field = written.bytes.data() + FirstSlotByte + 12 * (slot - 1);
        const std::string& value = after[slot - 1];
        FUZZ_REQUIRE(field[0] == value.size());
        for (std::size_t i = value.size(); i < 11; ++i) FUZZ_REQUIRE(field[1 + i] == ' ');
    }
    // The report's list: the five values with a comma between each two.
    std::string list = after[0] + "," + after[1] + "," + after[2] + "," + after[3] + "," + after[4];
    FUZZ_REQUIRE(Zapper::CategoryList(after) == list);
    return 0;
}
