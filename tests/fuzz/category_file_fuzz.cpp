// The category file reader on any contents: the table read from a file and
// the one parsed from its bytes both equal the records read plainly one by
// one, and a file of more names than the limit is refused whole. An optional
// run of ordinary records in front moves the input across the limit.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/run_time_error.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "zapper/category_table.h"

namespace {

// Record after record: the length byte, then 11 name bytes (a short last
// record padded with zero bytes); length 0 or the end ends the table.
std::vector<std::string> PlainNames(const std::string& bytes) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at < bytes.size(); at += 12) {
        auto length = static_cast<unsigned char>(bytes[at]);
        if (length == 0) break;
        std::string name = bytes.substr(at + 1, 11);
        name.resize(11, '\0');
        names.push_back(name.substr(0, length > 11 ? 11 : length));
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // A first byte with the top bit set asks for 64 to 191 records of
    // "Breads" fewer than the limit in front: the limit falls in the fuzzed part.
    constexpr int FrontBase = Zapper::CategoryTableLimit - 0xBF;
    if (size > 0 && (data[0] & 0x80)) {
        static const std::string front = [] {
            std::string records;
            for (int k = 0; k < FrontBase + 0x7F; ++k) records.append("\x06" "Breads     ", 12);
            return records;
        }();
        bytes = front.substr(0, 12 * static_cast<std::size_t>(FrontBase + (data[0] & 0x7F))) + bytes.substr(1);
    }
    Fuzz::WriteScratchFile(Zapper::CategoryFileName, bytes);

    const std::vector<std::string> expected = PlainNames(bytes);
    FUZZ_REQUIRE(Zapper::ParseCategoryTable(bytes).Names == expected);
    FUZZ_REQUIRE(Zapper::HasCategoryTable(Platform::OpenDirectory(Fuzz::ScratchDosPath())));
    const Zapper::CategoryTableRead read = Zapper::ReadCategoryTable(Platform::OpenDirectory(Fuzz::ScratchDosPath()));
    if (expected.size() > static_cast<std::size_t>(Zapper::CategoryTableLimit)) {
        FUZZ_REQUIRE(read.tooLarge && read.table.Names.empty());
        bool refused = false;
        try {
            Zapper::LoadCategoryTable(Platform::OpenDirectory(Fuzz::ScratchDosPath()));
        } catch (const Platform::RunTimeError& error) {
            refused = error.number == Zapper::ErrorCategoryTableTooLarge;
        }
        FUZZ_REQUIRE(refused);
    } else {
        FUZZ_REQUIRE(!read.tooLarge && read.table.Names == expected);
        FUZZ_REQUIRE(Zapper::LoadCategoryTable(Platform::OpenDirectory(Fuzz::ScratchDosPath())).Names == expected);
    }
    return 0;
}
