// The sorted rewrite of a whole database on recipes with titles of any bytes
// (line feeds, NULs, length bytes above 60 or counting blanks), a partial
// last record and any filter settings: the new index holds the header and
// every old recipe exactly once, in the order of their work lines, with only
// the title field and its length byte changed (to the filtered title, line
// feeds included); the old index is the backup;
// no INDEX.NEW or TMP001.TXT is left.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dbfiles/index_record.h"
#include "shell/path_table.h"
#include "sorter/rewrite_index.h"
#include "sorter/sorter_options.h"
#include "sorter/title_filter.h"
#include "sorter/velmora_profile.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

constexpr int StampAt = 300;  // past every field: tells the records apart

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Switch(FuzzedDataProvider& input) { return input.ConsumeBool(); }

// The new title field: the filtered title cut and padded, every byte kept.
std::string NewTitle(const std::string& storedTitle, const Sorter::SorterOptions& options) {
    std::string title = Sorter::FilterTitle(storedTitle, options).substr(0, 60);
    title.resize(60, ' ');
    return title;
}

// The 60 title columns of a work line, which decide the order: the new
// title with a line feed written as a space.
std::string WorkTitle(const std::string& storedTitle, const Sorter::SorterOptions& options) {
    std::string title = NewTitle(storedTitle, options);
    std::replace(title.begin(), title.end(), '\n', ' ');
    return title;
}

// Runs the rewrite with the scratch directory as the current directory, where
// the work files go, and comes back.
void RewriteInScratch(Shell::ProgramState& state) {
    static const std::string previous = std::filesystem::current_path().string();
    FUZZ_REQUIRE(::chdir(Fuzz::ScratchHostPath().c_str()) == 0);
    Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\DB\\"));
    FUZZ_REQUIRE(::chdir(previous.c_str()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Sorter::SorterOptions options;
    options.ExpandAmpersand = Switch(input);
    options.CompressAnd = Switch(input);
    options.TildeToComma = Switch(input);
    options.SqueezeSpaces = Switch(input);
    options.FilterCharacters = input.ConsumeRandomLengthString(15);
    options.FilterCharacters.resize(15, ' ');
    const int recipes = input.ConsumeIntegralInRange<int>(0, 300);
    const std::size_t trailing = input.ConsumeIntegralInRange<std::size_t>(0, DbFiles::RecordSize - 1);

    std::vector<DbFiles::IndexRecord> old(static_cast<std::size_t>(recipes) + 1);
    for (std::size_t r = 0; r < old.size(); ++r) {
        DbFiles::IndexRecord& record = old[r];
        for (int i = 0; i < DbFiles::RecordSize; ++i) record.bytes[i] = static_cast<std::uint8_t>(i * 7 + r);
        auto number = static_cast<std::uint32_t>(r + 1);
        std::memcpy(record.bytes.data() + StampAt, &number, sizeof number);
        if (r == 0) continue;  // the header: bytes as they are
        std::string title = input.ConsumeRandomLengthString(60);
        std::memset(record.bytes.data() + 1, ' ', 60);
        if (!title.empty()) std::memcpy(record.bytes.data() + 1, title.data(), title.size());
        record.bytes[0] = input.ConsumeBool() ? static_cast<std::uint8_t>(title.size()) : input.ConsumeIntegral<std::uint8_t>();
    }
    std::string oldFile;
    for (const DbFiles::IndexRecord& record : old) oldFile.append(reinterpret_cast<const char*>(record.bytes.data()), DbFiles::RecordSize);
    oldFile.append(trailing, '\x5A');

    const std::string database = Fuzz::ScratchHostPath() + "/DB";
    std::filesystem::remove_all(database);
    std::filesystem::remove(Fuzz::ScratchHostPath() + "/TMP001.SRT");
    std::filesystem::create_directory(database);
    Fuzz::WriteScratchFile("DB/INDEX.MME", oldFile);

    static const Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.settings.optionValues = Sorter::ValuesOf(options);
    state.settings.paths.OutputPath = ".\\";
    RewriteInScratch(state);

    // The order: key and title compared as bytes, then the old record number.
    std::vector<std::pair<std::string, std::size_t>> lines;
    for (std::size_t r = 1; r < old.size(); ++r) {
        std::string title = WorkTitle(DbFiles::TitleOf(old[r]), options);
        lines.push_back({Shell::UpperCase(title) + title, r});
    }
    std::sort(lines.begin(), lines.end());

    const std::string newFile = ReadHostFile(database + "/INDEX.MME");
    FUZZ_REQUIRE(newFile.size() == old.size() * DbFiles::RecordSize);
    // An index that comes out the same byte for byte is not replaced: no backup is made.
    if (newFile == oldFile)
        FUZZ_REQUIRE(!std::filesystem::exists(database + "/INDEX.BAK"));
    else
        FUZZ_REQUIRE(ReadHostFile(database + "/INDEX.BAK") == oldFile);
    FUZZ_REQUIRE(newFile.compare(0, DbFiles::RecordSize, oldFile, 0, DbFiles::RecordSize) == 0);
    for (std::size_t k = 1; k < old.size(); ++k) {
        const char* record = newFile.data() + k * DbFiles::RecordSize;
        const std::size_t from = lines[k - 1].second;
        const char* source = reinterpret_cast<const char*>(old[from].bytes.data());
        FUZZ_REQUIRE(std::memcmp(record + 61, source + 61, DbFiles::RecordSize - 61) == 0);
        const std::string title = NewTitle(DbFiles::TitleOf(old[from]), options);
        FUZZ_REQUIRE(std::memcmp(record + 1, title.data(), 60) == 0);
        const std::size_t length = title.find_last_not_of(' ') == std::string::npos ? 0 : title.find_last_not_of(' ') + 1;
        FUZZ_REQUIRE(static_cast<std::uint8_t>(record[0]) == length);
    }
    FUZZ_REQUIRE(!std::filesystem::exists(database + "/INDEX.NEW"));
    FUZZ_REQUIRE(!std::filesystem::exists(Fuzz::ScratchHostPath() + "/TMP001.TXT"));
    return 0;
}
