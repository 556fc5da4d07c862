// The rename table on any file a person might write: it is read or refused
// at a line that exists; a table read renames only to names it does not
// rename again, none longer than 11 characters; and applied to five values
// made from the input, it leaves no name it renames, no gap before a value,
// and nothing more to do a second time.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_require.h"
#include "zapper/category_rules.h"
#include "zapper/rename_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Zapper::RenameTableRead read = Zapper::ParseRenameTable(text);
    if (!read.error.empty()) {
        FUZZ_REQUIRE(read.error.rfind("line ", 0) == 0);
        const long line = std::strtol(read.error.c_str() + 5, nullptr, 10);
        std::size_t lines = 1;
        for (char c : text) lines += c == '\n';
        FUZZ_REQUIRE(line >= 1 && static_cast<std::size_t>(line) <= lines);
        FUZZ_REQUIRE(read.table.to.empty());
        return 0;
    }
    for (const auto& [from, to] : read.table.to) {
        FUZZ_REQUIRE(!from.empty() && from.size() <= 11 && !to.empty() && to.size() <= 11);
        FUZZ_REQUIRE(from != to && read.table.to.count(to) == 0);
    }
    // Five values: the names the table renames, in turn, with the input's
    // bytes between them deciding which.
    Zapper::SlotValues values{};
    std::size_t next = 0;
    for (const auto& [from, to] : read.table.to) {
        if (next == values.size()) break;
        const std::string& name = (size > next && (data[next] & 1)) ? to : from;
        values[next].length = static_cast<std::uint8_t>(name.size());
        name.copy(values[next].bytes.data(), name.size());
        ++next;
    }
    Zapper::ApplyRenames(read.table, values);
    bool gap = false;
    for (const Zapper::SlotValue& value : values) {
        if (value.length == 0) {
            gap = true;
            continue;
        }
        FUZZ_REQUIRE(!gap);
        FUZZ_REQUIRE(read.table.to.count(std::string(value.View())) == 0);
    }
    const Zapper::SlotValues once = values;
    FUZZ_REQUIRE(!Zapper::ApplyRenames(read.table, values) && values == once);
    return 0;
}
