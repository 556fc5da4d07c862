/*
 * Builds the databases the fault tests run over and works out, as byte strings, the results to
 * compare with. WriteCollection() draws recipes from seeded generators, so a test can rebuild its
 * collection for each failing call and compare that run with a clean one. Every path is relative,
 * so the caller's current directory decides where the files land. SortedByTitle(), Zapped() and
 * TitleList() take whole indexes as bytes, split them with RecordsOf(), and treat record 0 as the
 * header, which is never sorted, changed or listed. The remaining functions describe differences
 * or read back what a run left on disk.
 */
#include "tests/faults/fault_collection.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <random>
#include <tuple>

#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace FaultTest {

namespace {

using DbFiles::IndexRecord;
using DbFiles::RecordSize;

// Changes ASCII letters only, whatever the locale, so the sort keys made from it do not vary
// between machines.
std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Also cuts: text longer than width loses its end, which keeps fixed-width fields and columns in
// place.
std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Text of nothing but spaces becomes empty: find_last_not_of then returns npos, and npos + 1 wraps
// to 0.
std::string WithoutTrailingSpaces(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// "##,###": right-aligned in six columns, a comma between thousands; from
// 100000 on, too wide for that, six plain digits.
std::string GroupedNumber(std::int64_t number) {
    std::string digits = std::to_string(number);
    if (number > 99999) return digits;
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is still to come: 1234 gets one
        // before the 2 and is then padded to " 1,234".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped.size() < 6 ? std::string(6 - grouped.size(), ' ') + grouped : grouped;
}

// The categories of a recipe: from a wider set than the table, with empty
// ones, repeats and names the table does not hold.
std::vector<std::string> SomeCategories(std::mt19937& random, const std::vector<std::string>& names) {
    std::vector<std::string> categories;
    int count = std::uniform_int_distribution<int>(0, 5)(random);
    for (int i = 0; i < count; ++i) {
        int pick = std::uniform_int_distribution<int>(0, 9)(random);
        // A repeat needs an earlier category; on an empty list a pick of 0 falls through to an
        // ordinary name.
        if (pick == 0 && !categories.empty()) categories.push_back(categories.front());  // a repeat
        else if (pick == 1) categories.push_back("Xq" + std::to_string(i));              // in no table
        else categories.push_back(names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(random)]);
    }
    return categories;
}

// Recipe i lands in records[i] because the header takes index 0. The "Apple Pie" pair needs at
// least nine recipes, so the small indexes made for backups and generations lack it.
std::vector<IndexRecord> MakeIndex(int recipes, std::uint32_t seed, const std::vector<std::string>& names) {
    const auto& sample = TestSupport::SampleRecipes();
    std::mt19937 random(seed);
    std::vector<IndexRecord> records = {TestSupport::MakeHeader(seed)};
    for (int i = 1; i <= recipes; ++i) {
        // The title is drawn even when a rule below replaces it, so those rules do not shift the
        // random sequence for later recipes.
        std::string title = sample[std::uniform_int_distribution<std::size_t>(0, sample.size() - 1)(random)].title;
        // Recipes 8 and 9 (records 9 and 10) share a title, so do others
        // further on; some titles differ only in case.
        if (i == 8 || i == 9) title = "Apple Pie";
        else if (i % 11 == 0) title = DbFiles::TitleOf(records[static_cast<std::size_t>(i / 2)]);
        else if (i % 13 == 0) title = UpperCase(title);
        // The largest mark is 30000 + 2766 = 32766, which still fits in 16 bits; recipe 17 gets
        // 30017 and recipe 19 gets -5.
        std::int16_t mark = i % 17 == 0 ? static_cast<std::int16_t>(30000 + i % 2767) : (i % 19 == 0 ? -5 : 0);
        records.push_back(TestSupport::MakeRecord(title, SomeCategories(random, names), mark, seed * 1000 + i));
    }
    return records;
}

}  // namespace

std::string BytesOf(const std::vector<IndexRecord>& records) {
    std::string bytes;
    for (const auto& record : records) bytes.append(reinterpret_cast<const char*>(record.bytes.data()), RecordSize);
    return bytes;
}

std::vector<IndexRecord> RecordsOf(const std::string& bytes) {
    std::vector<IndexRecord> records(bytes.size() / RecordSize);
    for (std::size_t i = 0; i < records.size(); ++i)
        std::copy(bytes.begin() + static_cast<long>(i * RecordSize),
                  bytes.begin() + static_cast<long>((i + 1) * RecordSize), records[i].bytes.begin());
    return records;
}

// Each index has its own seed offset (100 per database, 999 for the stale backup, 2000 plus the
// sequence for generations), so the contents are drawn independently. The generator here only
// shuffles the category tables.
std::vector<Database> WriteCollection(int recipesPerDatabase, std::uint32_t seed) {
    const auto& all = TestSupport::SampleCategories();
    std::vector<std::string> names(all.begin(), all.begin() + std::min<std::size_t>(all.size(), 40));
    names.push_back("None");
    std::vector<Database> databases = {{"DB1\\", "DB1", "INDEX.MME", {}},
                                       {"DB2\\", "DB2", "INDEX.MME", {}},
                                       {"DB3\\", "Db3", "index.mme", {}}};
    std::mt19937 random(seed);
    for (std::size_t d = 0; d < databases.size(); ++d) {
        Database& database = databases[d];
        // Recipes draw from all of names but the table takes just the first 25, so some real
        // categories are invalid too. names must hold at least 25 entries.
        std::vector<std::string> table(names.begin(), names.begin() + 25);
        std::shuffle(table.begin(), table.end(), random);
        if (d == 1) table.push_back("None");
        database.categoryTable = table;
        // The sizes differ by seven recipes: 110 gives 110, 117 and 124.
        TestSupport::WriteIndex(database.hostDirectory,
                                MakeIndex(recipesPerDatabase + static_cast<int>(d) * 7, seed + 100 * d, names), 0,
                                database.indexName);
        TestSupport::WriteCategoryFile(database.hostDirectory, table);
    }
    TestSupport::WriteWholeFile(databases[1].BackupPath(), BytesOf(MakeIndex(5, seed + 999, names)));
    // Kept generations as earlier runs left them: small whole indexes.
    auto keep = [&](Database& database, const std::vector<long long>& sequences) {
        std::string catalogue;
        for (long long sequence : sequences) {
            char name[16];
            if (sequence == 0) std::snprintf(name, sizeof name, "INDEX.ORG");
            else std::snprintf(name, sizeof name, "INDEX.%03lld", (sequence - 1) % 999 + 1);
            TestSupport::WriteWholeFile(database.hostDirectory + "/" + name,
                                        BytesOf(MakeIndex(3 + static_cast<int>(sequence % 7), seed + 2000 + static_cast<std::uint32_t>(sequence), names)));
            // The day is 1 + sequence % 9, from 1 to 9, so the fixed "0" before it always makes a
            // two-digit day.
            catalogue += std::to_string(sequence) + " " + name + " 2023-11-0" + std::to_string(1 + sequence % 9) +
                         " 08:15:00 " + (sequence % 2 ? "tazorin" : "velmora") + "\r\n";
        }
        TestSupport::WriteWholeFile(database.hostDirectory + "/INDEX.GEN", catalogue);
        database.keptBefore = true;
    };
    keep(databases[1], {0, 1, 2, 3, 4, 5});
    keep(databases[2], {0, 998, 999});
    return databases;
}

// Recipes flagged for deletion stay in the result. An index without a single whole record comes
// back as it is.
std::string SortedByTitle(const std::string& index) {
    std::vector<IndexRecord> records = RecordsOf(index);
    if (records.empty()) return index;
    using Key = std::tuple<std::string, std::string>;
    std::vector<std::pair<Key, std::size_t>> order;
    for (std::size_t r = 1; r < records.size(); ++r) {
        // Padding before comparing gives titles that differ only in trailing spaces the same key;
        // the record number in the pair then decides, so no two entries are equal and std::sort
        // needs no stability.
        std::string title = Padded(DbFiles::TitleOf(records[r]), 60);
        order.push_back({{UpperCase(title), title}, r});
    }
    std::sort(order.begin(), order.end());
    std::vector<IndexRecord> sorted = {records[0]};
    for (const auto& [key, r] : order) {
        IndexRecord record = records[r];
        const std::string& title = std::get<1>(key);
        std::copy(title.begin(), title.end(), record.bytes.begin() + 1);
        record.bytes[0] = static_cast<std::uint8_t>(WithoutTrailingSpaces(title).size());
        sorted.push_back(record);
    }
    return BytesOf(sorted);
}

// Valid names close up towards slot 1 in their old order: "", "Pies", "Xq2", "Pies" becomes "Pies"
// and four empty slots. Names are compared exactly, case included.
std::string Zapped(const std::string& index, const std::vector<std::string>& table) {
    std::vector<IndexRecord> records = RecordsOf(index);
    for (std::size_t r = 1; r < records.size(); ++r) {
        std::vector<std::string> kept;
        std::vector<std::string> seen;
        for (int slot = 1; slot <= 5; ++slot) {
            std::string name = DbFiles::CategoryOf(records[r], slot);
            bool repeat = std::find(seen.begin(), seen.end(), name) != seen.end();
            seen.push_back(name);
            bool valid = std::find(table.begin(), table.end(), name) != table.end();
            if (!name.empty() && valid && !repeat) kept.push_back(name);
        }
        // "None" is written even when the table lacks it. A stored "None" is dropped by such a
        // table, but comes back here if nothing else was kept.
        if (kept.empty()) kept.push_back("None");
        for (int slot = 1; slot <= 5; ++slot) {
            std::string name = slot <= static_cast<int>(kept.size()) ? kept[slot - 1] : "";
            // A slot is a length byte and 11 characters: slot 1 starts at byte 61, slot 5 at 109.
            // The unused characters are overwritten with spaces, so nothing of an old name
            // remains.
            std::size_t offset = 61 + 12 * (slot - 1);
            records[r].bytes[offset] = static_cast<std::uint8_t>(name.size());
            std::string field = Padded(name, 11);
            std::copy(field.begin(), field.end(), records[r].bytes.begin() + static_cast<long>(offset) + 1);
        }
    }
    return BytesOf(records);
}

// indexes runs parallel to databases and must have an entry for each.
std::string TitleList(const std::vector<Database>& databases, const std::vector<std::string>& indexes) {
    std::vector<std::string> lines;
    for (std::size_t d = 0; d < databases.size(); ++d) {
        std::vector<IndexRecord> records = RecordsOf(indexes[d]);
        for (std::size_t r = 1; r < records.size(); ++r) {
            if (DbFiles::IsFlaggedForDeletion(records[r])) continue;
            std::string title = DbFiles::TitleOf(records[r]);
            // Columns: upper-case title 0-59, title 60-119, number 120-125, four spaces, path from
            // 130. Sorting whole lines thus orders by title without case, then exact title, number
            // and path. The number is the record's index, so the first recipe is 1.
            lines.push_back(Padded(UpperCase(title), 60) + Padded(title, 60) + GroupedNumber(static_cast<std::int64_t>(r)) +
                            "    " + databases[d].dosPath);
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string text = Padded("Title", 61) + "Number Database\r\n" + Padded("-----", 61) + "------ --------\r\n\r\n";
    // The upper-case title served only as the sort key and is left out.
    for (const auto& line : lines) text += line.substr(60, 60) + " " + line.substr(120, 6) + " " + line.substr(130) + "\r\n";
    return text;
}

std::string FirstDifference(const std::string& actual, const std::string& expected) {
    if (actual == expected) return "";
    if (actual.size() != expected.size())
        return std::to_string(actual.size()) + " bytes where " + std::to_string(expected.size()) + " were expected";
    // The sizes are equal and the contents are not, so the loop stops before the end. The record
    // reported counts from 1, the byte within it from 0.
    std::size_t at = 0;
    while (actual[at] == expected[at]) ++at;
    return "record " + std::to_string(at / RecordSize + 1) + " differs at byte " + std::to_string(at % RecordSize);
}

std::string FirstLineDifference(const std::string& actual, const std::string& expected) {
    if (actual == expected) return "";
    std::size_t at = 0, line = 1;
    // When one text is the start of the other, this stops at the shorter one's end, and that line
    // is reported.
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        if (actual[at] == '\n') ++line;
        ++at;
    }
    auto lineAround = [at](const std::string& text) {
        // The search starts before the differing character, because that may itself be the newline
        // ending the line. Both texts agree up to there, so the line starts at the same place in
        // each.
        std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
        start = start == std::string::npos ? 0 : start + 1;
        return text.substr(start, text.find('\n', start) - start);
    };
    return "line " + std::to_string(line) + ": \"" + lineAround(actual) + "\" where \"" + lineAround(expected) +
           "\" was expected";
}

void WriteParameterFile(const std::string& fileName, const std::vector<std::string>& options,
                        const std::string& outputPath, const std::vector<Database>& databases) {
    std::string text;
    for (const auto& value : options) text += value + "\r\n";
    text += outputPath + "\r\n";
    // Unused path lines are written empty: three databases leave 87 of them. Databases beyond the
    // 90th are not written.
    for (std::size_t i = 0; i < 90; ++i) text += (i < databases.size() ? databases[i].dosPath : std::string()) + "\r\n";
    TestSupport::WriteWholeFile(fileName, text);
}

std::vector<CatalogueLine> ReadCatalogueLines(const std::string& hostDirectory) {
    std::vector<CatalogueLine> lines;
    std::istringstream text(TestSupport::ReadWholeFile(hostDirectory + "/INDEX.GEN"));
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        CatalogueLine entry;
        std::string date, time;
        // Lines without a number, a name and two more words are skipped. The rest of the line is
        // the program, which may contain spaces or be empty.
        if (!(words >> entry.sequence >> entry.fileName >> date >> time)) continue;
        std::getline(words >> std::ws, entry.program);
        lines.push_back(entry);
    }
    // Lines with the same sequence keep their order in the file.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const CatalogueLine& a, const CatalogueLine& b) { return a.sequence < b.sequence; });
    return lines;
}

bool IsGenerationName(const std::string& fileName) {
    if (fileName == "INDEX.ORG") return true;
    // The length is checked first, so characters 6 to 8 exist when they are read. The casts matter
    // because isdigit is undefined for negative char values.
    return fileName.size() == 9 && fileName.rfind("INDEX.", 0) == 0 && std::isdigit(static_cast<unsigned char>(fileName[6])) &&
           std::isdigit(static_cast<unsigned char>(fileName[7])) && std::isdigit(static_cast<unsigned char>(fileName[8])) &&
           fileName != "INDEX.000";
}

bool IsGenerationStoreName(const std::string& fileName) {
    return IsGenerationName(fileName) || fileName == "INDEX.GEN" || fileName == "INDEX.GNW" || fileName == "INDEX.CPY";
}

// Directories are left out, so an empty one left behind does not show.
std::vector<std::string> Listing() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        if (!entry.is_directory()) names.push_back(std::filesystem::relative(entry.path(), ".").string());
    // Directory iteration has no fixed order; two listings can be compared only once sorted.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace FaultTest
