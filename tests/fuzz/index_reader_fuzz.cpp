// The index reader on indexes of any length (a partial last record too) read
// in any order: every record comes back as the bytes at its place in the
// file, a number outside 1..count is error 63, and the record accessors read
// the fields as the record layout places them.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dbfiles/index_file.h"
#include "dbfiles/index_record.h"
#include "platform/run_time_error.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

constexpr int MaxRecords = 2100;  // past two read-ahead blocks of 1024
const char* const Spellings[] = {"INDEX.MME", "index.mme", "Index.Mme"};

void CheckFields(const DbFiles::IndexRecord& record) {
    const std::uint8_t* b = record.bytes.data();
    std::size_t titleLength = b[0] > 60 ? 60 : b[0];
    FUZZ_REQUIRE(DbFiles::TitleOf(record) == std::string(reinterpret_cast<const char*>(b + 1), titleLength));
    for (int slot = 1; slot <= DbFiles::CategorySlots; ++slot) {
        const std::uint8_t* field = b + 61 + 12 * (slot - 1);
        std::size_t length = field[0] > 11 ? 11 : field[0];
        FUZZ_REQUIRE(DbFiles::CategoryOf(record, slot) == std::string(reinterpret_cast<const char*>(field + 1), length));
    }
    auto mark = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[121] | (b[122] << 8)));
    FUZZ_REQUIRE(DbFiles::DeletionMark(record) == mark);
    FUZZ_REQUIRE(DbFiles::IsFlaggedForDeletion(record) == (mark >= 30000));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int count = input.ConsumeIntegralInRange<int>(0, MaxRecords);
    const int trailing = input.ConsumeIntegralInRange<int>(0, DbFiles::RecordSize - 1);
    const char* spelling = Spellings[input.ConsumeIntegralInRange<int>(0, 2)];
    std::vector<std::uint8_t> pattern = input.ConsumeBytes<std::uint8_t>(DbFiles::RecordSize);
    pattern.resize(DbFiles::RecordSize, 0x5A);

    // Every record is the pattern with its own number in bytes 300-303 (past
    // the fields), so a record read from the wrong place shows.
    std::string file(static_cast<std::size_t>(count) * DbFiles::RecordSize + static_cast<std::size_t>(trailing), '\0');
    for (std::size_t at = 0; at < file.size(); at += DbFiles::RecordSize) {
        std::size_t length = std::min<std::size_t>(DbFiles::RecordSize, file.size() - at);
        std::memcpy(file.data() + at, pattern.data(), length);
        auto record = static_cast<std::uint32_t>(at / DbFiles::RecordSize + 1);
        if (length == DbFiles::RecordSize) std::memcpy(file.data() + at + 300, &record, sizeof record);
    }
    for (const char* name : Spellings) std::filesystem::remove(Fuzz::ScratchHostPath() + "/" + name);
    Fuzz::WriteScratchFile(spelling, file);

    FUZZ_REQUIRE(DbFiles::IndexSize(Platform::OpenDirectory(Fuzz::ScratchDosPath())) == static_cast<std::int64_t>(file.size()));
    DbFiles::IndexReader reader = DbFiles::OpenIndexForReading(Platform::OpenDirectory(Fuzz::ScratchDosPath()));
    FUZZ_REQUIRE(reader.recordCount == count);

    std::int64_t next = 1;
    while (input.remaining_bytes() > 0) {
        std::int64_t number = next;
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: break;                                                                   // on from the last
        case 1: number = input.ConsumeIntegralInRange<std::int64_t>(-1, count + 2); break;  // a jump anywhere
        case 2: number = next - 1 - input.ConsumeIntegralInRange<int>(0, 3); break;      // a step back
        case 3: number = next + input.ConsumeIntegralInRange<int>(0, 1100); break;      // a leap ahead
        }
        if (number < 1 || number > count) {
            bool refused = false;
            try {
                DbFiles::ReadRecord(reader, number);
            } catch (const Platform::RunTimeError& error) {
                refused = error.number == 63;
            }
            FUZZ_REQUIRE(refused);
            continue;
        }
        DbFiles::IndexRecord record = DbFiles::ReadRecord(reader, number);
        FUZZ_REQUIRE(std::memcmp(record.bytes.data(), file.data() + (number - 1) * DbFiles::RecordSize,
                            DbFiles::RecordSize) == 0);
        CheckFields(record);
        next = number + 1;
    }
    DbFiles::CloseIndex(reader);
    return 0;
}
