// INDEX.GEN of any contents: every line is either read or told as not
// read, in its place; a line read has a sequence from 0 to MaxSequence and
// comes back the same when written and read again; and a replacement over
// such a catalogue keeps the index it replaces as a generation that is
// listed (the newest, or the original), writes no line its reader does not
// read, and gives back every line it could not read as it stood.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/generation_catalogue.h"
#include "dbfiles/index_generations.h"
#include "platform/directory.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

// Catalogues larger than this are not written into files (the directory
// part makes one file per generation named).
constexpr std::size_t MaxFileInput = 4096;

// The lines as the catalogue's reader splits them: LF ends a line, one CR
// before it is dropped; empty lines are nobody's.
std::vector<std::string> PlainLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string line(bytes.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void CheckLines(std::string_view bytes) {
    const std::vector<std::string> lines = PlainLines(bytes);
    const DbFiles::CatalogueLines read = DbFiles::ParseCatalogueText(bytes);
    std::size_t entry = 0, unread = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<DbFiles::CatalogueEntry> parsed = DbFiles::ParseCatalogueLine(lines[i]);
        if (parsed) {
            FUZZ_REQUIRE(entry < read.entries.size() && read.entries[entry] == *parsed);
            ++entry;
            FUZZ_REQUIRE(parsed->sequence >= DbFiles::OriginalSequence && parsed->sequence <= DbFiles::MaxSequence);
            const std::string again = DbFiles::FormatCatalogueLine(*parsed);
            FUZZ_REQUIRE(DbFiles::ParseCatalogueLine(again) == parsed);
            FUZZ_REQUIRE(again.substr(0, again.find(' ')) == lines[i].substr(0, lines[i].find(' ')));
        } else if (!lines[i].empty()) {
            FUZZ_REQUIRE(unread < read.unread.size() && read.unread[unread].text == lines[i] &&
                         read.unread[unread].lineNumber == static_cast<int>(i) + 1);
            ++unread;
        }
    }
    FUZZ_REQUIRE(entry == read.entries.size() && unread == read.unread.size());
}

std::vector<std::string> UnreadTexts(const DbFiles::CatalogueLines& lines) {
    std::vector<std::string> texts;
    for (const DbFiles::UnreadLine& line : lines.unread) texts.push_back(line.text);
    return texts;
}

void CheckReplacement(std::string_view bytes) {
    const std::string& host = Fuzz::ScratchHostPath();
    for (const auto& file : std::filesystem::directory_iterator(host)) std::filesystem::remove_all(file.path());
    Fuzz::WriteScratchFile("INDEX.GEN", bytes);
    Fuzz::WriteScratchFile("INDEX.MME", "the index replaced");
    Fuzz::WriteScratchFile("INDEX.NEW", "the new index");
    const DbFiles::CatalogueLines before = DbFiles::ParseCatalogueText(bytes);
    // Every numbered generation named is there, none with the index's bytes.
    std::set<std::string> named;
    for (const DbFiles::CatalogueEntry& entry : before.entries)
        if (entry.sequence != DbFiles::OriginalSequence) named.insert(DbFiles::GenerationFileName(entry.sequence));
    for (const std::string& name : named) Fuzz::WriteScratchFile(name, "kept before as " + name);

    const Platform::Directory directory = Platform::OpenDirectory(Fuzz::ScratchDosPath());
    const DbFiles::GenerationKeeping keeping{"fuzz", 2, {2024, 3, 9, 18, 30, 5}};
    DbFiles::KeepReplacedIndex(directory, keeping);
    const DbFiles::CatalogueLines after = DbFiles::ReadCatalogueLines(directory);
    FUZZ_REQUIRE(UnreadTexts(after) == UnreadTexts(before));
    const std::vector<DbFiles::KeptGeneration> kept = DbFiles::ListGenerations(directory);
    FUZZ_REQUIRE(!kept.empty());
    bool originalLine = false;
    for (const DbFiles::CatalogueEntry& entry : before.entries) originalLine |= entry.sequence == DbFiles::OriginalSequence;
    const DbFiles::KeptGeneration& newest = originalLine ? kept.front() : kept.back();
    FUZZ_REQUIRE(newest.program == "fuzz" && newest.original == !originalLine);
    FUZZ_REQUIRE(Platform::FileSizeIn(directory, newest.fileName) == 18);

    // Pruned to the newest two: what is listed is what stays.
    DbFiles::DropOldGenerations(directory, keeping.keepCount);
    const std::vector<DbFiles::KeptGeneration> left = DbFiles::ListGenerations(directory);
    FUZZ_REQUIRE(left.size() <= static_cast<std::size_t>(keeping.keepCount) + (kept.back().original ? 1u : 0u));
    FUZZ_REQUIRE(left.front().fileName == kept.front().fileName);
    FUZZ_REQUIRE(UnreadTexts(DbFiles::ReadCatalogueLines(directory)) == UnreadTexts(before));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckLines(bytes);
    if (size <= MaxFileInput) CheckReplacement(bytes);
    return 0;
}
