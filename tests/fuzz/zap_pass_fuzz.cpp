// The category zap pass over one database of recipes with category slots of
// any bytes and a category file of any records, with any rule settings: the
// new index holds the header and every recipe in its place, each with the
// categories the literal rules give and every other byte as it was; the old
// index is the backup; the report counts the recipes whose list changed.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"
#include "shell/number_picture.h"
#include "shell/path_table.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "tests/support/literal_category_rules.h"
#include "zapper/category_rules.h"
#include "zapper/category_table.h"
#include "zapper/tazorin_profile.h"
#include "zapper/zap_pass.h"
#include "zapper/zapper_options.h"
#include "zapper/zapper_run_totals.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing INDEX.MME fails the size
// check below instead of passing unseen. Binary mode keeps every byte as it is on disk.
std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Switch(FuzzedDataProvider& input) { return input.ConsumeBool(); }

}  // namespace

// Keeps the old records in memory as well as on disk, runs the pass once, then works out each
// expected record from the copy in memory and compares it with what the pass left in the
// directory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Zapper::ZapperOptions options;
    options.RemoveInvalid = Switch(input);
    options.ChangeSubset = Switch(input);
    options.RemoveDuplicates = Switch(input);
    options.AddNone = Switch(input);
    const int recipes = input.ConsumeIntegralInRange<int>(0, 200);
    // Always less than one whole record, so these bytes after the last recipe never count as a
    // recipe.
    const std::size_t trailing = input.ConsumeIntegralInRange<std::size_t>(0, DbFiles::RecordSize - 1);

    // CATFILE.MME: records of a length byte and 11 name bytes; names are
    // taken from a few words so that recipes hold them, in any case.
    static const char* const words[] = {"Pies", "PIES", "Pie", "Breads", "bread", "None", "Soups", "Main dish"};
    std::string catfile;
    const int entries = input.ConsumeIntegralInRange<int>(0, 20);
    for (int i = 0; i < entries; ++i) {
        std::string name = input.ConsumeBool() ? words[input.ConsumeIntegralInRange<int>(0, 7)] : input.ConsumeRandomLengthString(11);
        std::string record(12, ' ');
        // The length byte either fits the name or is any value from 0 to 255, so it can claim more
        // than the 11 bytes that follow it.
        record[0] = static_cast<char>(input.ConsumeBool() ? name.size() : input.ConsumeIntegral<std::uint8_t>());
        // Replaces as many blanks as it puts in, so the record stays 12 bytes long and a short
        // name keeps its blank padding.
        record.replace(1, std::min<std::size_t>(name.size(), 11), name.substr(0, 11));
        catfile += record;
    }
    if (input.ConsumeBool()) catfile += std::string(12, '\0');

    // Element 0 is the header, so there is one record even with no recipes.
    std::vector<DbFiles::IndexRecord> old(static_cast<std::size_t>(recipes) + 1);
    for (std::size_t r = 0; r < old.size(); ++r) {
        DbFiles::IndexRecord& record = old[r];
        // The record number shifts the whole pattern. With r at most 200 no two records get the
        // same fill, so a recipe written in another's place shows up.
        for (int i = 0; i < DbFiles::RecordSize; ++i) record.bytes[i] = static_cast<std::uint8_t>(i * 13 + r);
        if (r == 0) continue;
        for (int slot = 0; slot < 5; ++slot) {
            // Slot 0 takes bytes 61-72 and slot 4 bytes 109-120, each a length byte and 11 name
            // bytes.
            std::uint8_t* field = record.bytes.data() + 61 + 12 * slot;
            std::string value = input.ConsumeBool() ? words[input.ConsumeIntegralInRange<int>(0, 7)] : input.ConsumeRandomLengthString(11);
            // One slot in four is blanked, yet its length byte may still be random, which gives
            // blank names with a length other than 0.
            if (input.ConsumeIntegralInRange<int>(0, 3) == 0) value.clear();
            // Without this the fill pattern would stand behind a short name.
            std::memset(field + 1, ' ', 11);
            std::memcpy(field + 1, value.data(), std::min<std::size_t>(value.size(), 11));
            field[0] = input.ConsumeBool() ? static_cast<std::uint8_t>(value.size()) : input.ConsumeIntegral<std::uint8_t>();
        }
    }
    std::string oldFile;
    for (const DbFiles::IndexRecord& record : old) oldFile.append(reinterpret_cast<const char*>(record.bytes.data()), DbFiles::RecordSize);
    oldFile.append(trailing, '\x33');

    const std::string database = Fuzz::ScratchHostPath() + "/DB";
    // The fuzzer calls this function many times in one process: an INDEX.BAK or INDEX.NEW left
    // from an earlier input would upset the checks for those files.
    std::filesystem::remove_all(database);
    std::filesystem::create_directory(database);
    Fuzz::WriteScratchFile("DB/INDEX.MME", oldFile);
    Fuzz::WriteScratchFile("DB/CATFILE.MME", catfile);

    // The state keeps only a pointer to the profile, which therefore has to outlive it.
    static const Shell::ProgramProfile profile = Zapper::TazorinProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.settings.paths.OutputPath = Fuzz::ScratchDosPath();
    Shell::PathAt(state.settings.paths, 1, 1) = Fuzz::ScratchDosPath() + "DB\\";
    Zapper::ZapperRunTotals run;
    state.marks.Section = 3100;
    Zapper::RunZapPass(state, options, run);

    const std::vector<std::string> table = Zapper::ParseCategoryTable(catfile).Names;
    const Zapper::RuleSettings settings = Zapper::RuleSettingsFrom(options);
    const std::string newFile = ReadHostFile(database + "/INDEX.MME");
    // The trailing bytes are not carried over: 3 recipes and 10 extra bytes must give exactly 4
    // records. The memcmp below relies on this size.
    FUZZ_REQUIRE(newFile.size() == old.size() * DbFiles::RecordSize);
    // An index that comes out the same byte for byte is not replaced: no backup is made.
    if (newFile == oldFile)
        FUZZ_REQUIRE(!std::filesystem::exists(database + "/INDEX.BAK"));
    else
        FUZZ_REQUIRE(ReadHostFile(database + "/INDEX.BAK") == oldFile);
    FUZZ_REQUIRE(newFile.compare(0, DbFiles::RecordSize, oldFile, 0, DbFiles::RecordSize) == 0);
    std::int64_t changed = 0;
    for (std::size_t r = 1; r < old.size(); ++r) {
        const Zapper::CategoryValues before = Zapper::ReadCategoryValues(old[r]);
        const Zapper::CategoryValues after = TestSupport::LiteralCategoryRules(before, table, settings);
        // Starting from the old record means that bytes the category writer leaves alone are
        // compared with their old values.
        DbFiles::IndexRecord expected = old[r];
        Zapper::WriteCategoryValues(expected, after);
        FUZZ_REQUIRE(std::memcmp(newFile.data() + r * DbFiles::RecordSize, expected.bytes.data(), DbFiles::RecordSize) == 0);
        // Compares the lists, not the bytes: a record whose bytes differ but whose list reads the
        // same is not counted.
        if (Zapper::CategoryList(before) != Zapper::CategoryList(after)) ++changed;
    }
    FUZZ_REQUIRE(run.total == recipes && run.changed == changed);
    const std::string report = ReadHostFile(Fuzz::ScratchHostPath() + "/" + Zapper::ZapReportName);
    const std::string closing = Shell::GroupDigits(changed) + " recipes had their categories zapped.\r\n";
    // The size test comes first because the unsigned subtraction would wrap on a shorter report.
    FUZZ_REQUIRE(report.size() >= closing.size() && report.compare(report.size() - closing.size(), closing.size(), closing) == 0);
    FUZZ_REQUIRE(!std::filesystem::exists(database + "/INDEX.NEW"));
    return 0;
}
