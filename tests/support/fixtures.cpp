/*
 * Builds index and category files byte by byte and reads index files back. Records start as seeded
 * random bytes; MakeRecord then lays the title, five category slots and the deletion mark over
 * them, while a header stays random. The header is simply the first record of a list, which the
 * caller must put there before IndexBytes or WriteIndex joins the records. ReadIndex cuts such a
 * file into records again.
 */
#include "tests/support/fixtures.h"

#include <filesystem>
#include <random>

#include "tests/support/scratch_directory.h"

namespace TestSupport {

namespace {

// One draw per byte, of which the low eight bits are kept. The same seed gives the same bytes
// everywhere, as the standard fixes the sequence of mt19937.
void FillRandom(DbFiles::IndexRecord& record, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (auto& byte : record.bytes) byte = static_cast<std::uint8_t>(random());
}

}  // namespace

DbFiles::IndexRecord MakeRecord(const std::string& title, const std::vector<std::string>& categories,
                                std::int16_t deletionMark, std::uint32_t seed) {
    DbFiles::IndexRecord record;
    FillRandom(record, seed);
    // A longer title is cut to the 60 bytes after its length byte; behind a shorter one the random
    // bytes stay.
    std::string field = title.substr(0, 60);
    record.bytes[0] = static_cast<std::uint8_t>(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) record.bytes[1 + i] = static_cast<std::uint8_t>(field[i]);
    for (int slot = 1; slot <= 5; ++slot) {
        // Slot 1 starts at 61 and slot 5 at 109, ending at byte 120, right before the mark.
        // Categories after the fifth are ignored.
        int offset = 61 + 12 * (slot - 1);
        if (slot <= static_cast<int>(categories.size())) {
            std::string name = categories[slot - 1].substr(0, 11);
            record.bytes[offset] = static_cast<std::uint8_t>(name.size());
            for (std::size_t i = 0; i < name.size(); ++i)
                record.bytes[offset + 1 + i] = static_cast<std::uint8_t>(name[i]);
        } else {
            // Only the length is cleared; the 11 name bytes stay random, so a reader has to go by
            // the length.
            record.bytes[offset] = 0;
        }
    }
    // Stored low byte first: 1 becomes 01 00 and -1 becomes FF FF.
    auto mark = static_cast<std::uint16_t>(deletionMark);
    record.bytes[121] = static_cast<std::uint8_t>(mark & 0xFF);
    record.bytes[122] = static_cast<std::uint8_t>(mark >> 8);
    return record;
}

DbFiles::IndexRecord MakeHeader(std::uint32_t seed) {
    DbFiles::IndexRecord record;
    FillRandom(record, seed);
    return record;
}

void WriteIndex(const std::string& hostDirectory, const std::vector<DbFiles::IndexRecord>& records,
                std::size_t trailingBytes, const std::string& fileName) {
    std::filesystem::create_directories(hostDirectory);
    std::string bytes;
    bytes.reserve(records.size() * DbFiles::RecordSize + trailingBytes);
    for (const auto& record : records) bytes.append(reinterpret_cast<const char*>(record.bytes.data()), DbFiles::RecordSize);
    // Fewer than RecordSize bytes make a partial record, which ReadIndex drops; a full RecordSize
    // would count as one more record.
    bytes.append(trailingBytes, 'x');
    WriteWholeFile(hostDirectory + "/" + fileName, bytes);
}

void WriteCategoryFile(const std::string& hostDirectory, const std::vector<std::string>& names) {
    std::filesystem::create_directories(hostDirectory);
    std::string bytes;
    for (const auto& name : names) {
        std::string field = name.substr(0, 11);
        // Written before the padding, or it would always be 11: "Soups" becomes the byte 5, the
        // name and six blanks.
        bytes += static_cast<char>(field.size());
        field.resize(11, ' ');
        bytes += field;
    }
    WriteWholeFile(hostDirectory + "/CATFILE.MME", bytes);
}

// Returns recipes + 1 records. With seed 7 the header uses 7, "Dish 0" 8 and "Dish 1" 9, so their
// filler differs.
std::vector<DbFiles::IndexRecord> NumberedDishes(int recipes, std::uint32_t seed) {
    std::vector<DbFiles::IndexRecord> records{MakeHeader(seed)};
    for (int i = 0; i < recipes; ++i)
        records.push_back(MakeRecord("Dish " + std::to_string(i), {"Soups"}, 0, seed + 1 + static_cast<std::uint32_t>(i)));
    return records;
}

std::string IndexBytes(const std::vector<DbFiles::IndexRecord>& records) {
    std::string bytes;
    for (const DbFiles::IndexRecord& record : records)
        bytes.append(reinterpret_cast<const char*>(record.bytes.data()), DbFiles::RecordSize);
    return bytes;
}

std::vector<DbFiles::IndexRecord> ReadIndex(const std::string& hostPath) {
    std::string bytes = ReadWholeFile(hostPath);
    // The division rounds down, which drops a partial record; a missing file reads as empty and
    // gives no records.
    std::vector<DbFiles::IndexRecord> records(bytes.size() / DbFiles::RecordSize);
    for (std::size_t i = 0; i < records.size(); ++i)
        for (int b = 0; b < DbFiles::RecordSize; ++b)
            records[i].bytes[b] = static_cast<std::uint8_t>(bytes[i * DbFiles::RecordSize + b]);
    return records;
}

// Read on the first call and kept for the rest of the run. The path is built on RECIPE_SOURCE_DIR
// because a ScratchDirectory changes the current directory.
const std::vector<SampleRecipe>& SampleRecipes() {
    static const std::vector<SampleRecipe> recipes =
        SampleData::ReadSampleRecipes(std::string(RECIPE_SOURCE_DIR) + "/tests/data/recipes_sample.tsv");
    return recipes;
}

const std::vector<std::string>& SampleCategories() {
    static const std::vector<std::string> names =
        SampleData::ReadSampleCategories(std::string(RECIPE_SOURCE_DIR) + "/tests/data/categories.tsv");
    return names;
}

}  // namespace TestSupport
