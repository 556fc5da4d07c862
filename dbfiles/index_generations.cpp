#include "dbfiles/index_generations.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "dbfiles/generation_catalogue.h"
#include "dbfiles/index_file.h"
#include "dbfiles/index_record.h"
#include "dbfiles/index_replace.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"

namespace DbFiles {

namespace {

constexpr std::size_t CompareBlock = 1 << 20;
constexpr const char* CopyName = "INDEX.CPY";

std::string FileIn(std::string_view directory, std::string_view name) { return Platform::DosJoin(directory, name); }

// True when both files exist and hold the same bytes.
bool SameBytes(const std::string& first, const std::string& second) {
    const std::int64_t size = Platform::FileSizeIfExists(first);
    if (size < 0 || size != Platform::FileSizeIfExists(second)) return false;
    Platform::File one = Platform::OpenFile(first, Platform::OpenMode::Read);
    Platform::File two = Platform::OpenFile(second, Platform::OpenMode::Read);
    std::vector<char> oneBytes(CompareBlock), twoBytes(CompareBlock);
    bool same = true;
    for (std::int64_t offset = 0; same && offset < size; offset += static_cast<std::int64_t>(CompareBlock)) {
        const std::size_t got = Platform::ReadAt(one, offset, oneBytes.data(), oneBytes.size());
        same = got > 0 && Platform::ReadAt(two, offset, twoBytes.data(), got) == got &&
               std::memcmp(oneBytes.data(), twoBytes.data(), got) == 0;
    }
    Platform::CloseFile(two);
    Platform::CloseFile(one);
    return same;
}

// The index kept under another name: a hard link, or where there are none a
// copy, made and synced as INDEX.CPY and then renamed, so that the name never
// stands for a part of the index. A copy that fails is removed.
void KeepUnder(std::string_view directory, const std::string& index, const std::string& kept) {
    if (Platform::LinkFile(index, kept)) return;
    const std::string copy = FileIn(directory, CopyName);
    try {
        Platform::CopyFile(index, copy);
        Platform::RenameFile(copy, kept);
    } catch (const Platform::RunTimeError&) {
        try {
            Platform::DeleteFileIfExists(copy);
        } catch (const Platform::RunTimeError&) {
        }
        throw;
    }
}

struct Catalogue {
    std::vector<CatalogueEntry> lines;       // as read
    std::optional<CatalogueEntry> original;  // its line, whether or not INDEX.ORG is there
    std::vector<CatalogueEntry> numbered;    // lines whose files exist, newest first
    std::vector<std::int64_t> sizes;         // of those files
    long long highestSequence = 0;           // of every line read
};

// The catalogue as it stands: a sequence given twice counts once (its last
// line), a file claimed by two sequences goes to the newer one, and lines
// whose files are gone are left out.
Catalogue ReadKept(std::string_view directory) {
    Catalogue catalogue;
    catalogue.lines = ReadCatalogue(directory);
    std::map<long long, CatalogueEntry> bySequence;
    for (const CatalogueEntry& entry : catalogue.lines) {
        catalogue.highestSequence = std::max(catalogue.highestSequence, entry.sequence);
        if (entry.sequence == OriginalSequence) catalogue.original = entry;
        else bySequence[entry.sequence] = entry;
    }
    std::set<std::string> claimed;
    for (auto it = bySequence.rbegin(); it != bySequence.rend(); ++it) {
        const std::string name = GenerationFileName(it->first);
        if (!claimed.insert(name).second) continue;
        const std::int64_t size = Platform::FileSizeIfExists(FileIn(directory, name));
        if (size < 0) continue;
        catalogue.numbered.push_back(it->second);
        catalogue.sizes.push_back(size);
    }
    return catalogue;
}

// The lines to write: the original's first, then the numbered ones oldest first.
std::vector<CatalogueEntry> LinesOf(const std::optional<CatalogueEntry>& original,
                                    const std::vector<CatalogueEntry>& newestFirst) {
    std::vector<CatalogueEntry> lines;
    if (original) lines.push_back(*original);
    lines.insert(lines.end(), newestFirst.rbegin(), newestFirst.rend());
    return lines;
}

std::int64_t RecipesIn(std::int64_t size) { return std::max<std::int64_t>(0, size / RecordSize - 1); }

}  // namespace

void KeepReplacedIndex(std::string_view directory, const GenerationKeeping& keeping) {
    const std::string index = FileIn(directory, "INDEX.MME");
    const std::string original = FileIn(directory, OriginalName);
    if (SameBytes(FileIn(directory, "INDEX.NEW"), index)) return;

    Catalogue catalogue = ReadKept(directory);
    const bool originalThere = Platform::FileSizeIfExists(original) >= 0;
    CatalogueEntry now{OriginalSequence, keeping.replacedAt, keeping.program};

    if (!originalThere && !catalogue.original) {
        // The first replacement here: the file first, so that a line never
        // claims an original that is not there. The catalogue's directory
        // sync puts the link on disk.
        KeepUnder(directory, index, original);
        WriteCatalogue(directory, LinesOf(now, catalogue.numbered));
        return;
    }

    // Kept already: a replacement killed before its rename left the newest
    // kept index with these bytes (or the very same file).
    if (!catalogue.numbered.empty()) {
        if (SameBytes(FileIn(directory, GenerationFileName(catalogue.numbered.front().sequence)), index)) {
            now.sequence = catalogue.numbered.front().sequence;
            catalogue.numbered.front() = now;
            WriteCatalogue(directory, LinesOf(catalogue.original, catalogue.numbered));
            return;
        }
    } else if (originalThere && SameBytes(original, index)) {
        if (!catalogue.original) WriteCatalogue(directory, LinesOf(now, catalogue.numbered));
        return;
    }

    // A new numbered generation: its line on disk before its file.
    now.sequence = catalogue.highestSequence + 1;
    for (int tried = 1; Platform::FileSizeIfExists(FileIn(directory, GenerationFileName(now.sequence))) >= 0; ++tried) {
        if (tried >= GenerationNameCount) throw Platform::RunTimeError(Platform::ErrorPathFileAccess);
        ++now.sequence;
    }
    catalogue.numbered.insert(catalogue.numbered.begin(), now);
    WriteCatalogue(directory, LinesOf(catalogue.original, catalogue.numbered));
    KeepUnder(directory, index, FileIn(directory, GenerationFileName(now.sequence)));
    Platform::SyncDirectory(directory);
}

void RemoveUnfinishedGenerationFiles(std::string_view directory) {
    for (const char* name : {NewCatalogueName, CopyName}) {
        const std::string path = FileIn(directory, name);
        if (Platform::FileSizeIfExists(path) >= 0) Platform::DeleteFile(path);
    }
}

void DropOldGenerations(std::string_view directory, int keepCount) {
    Catalogue catalogue = ReadKept(directory);
    if (catalogue.lines.empty()) return;
    const std::size_t kept = static_cast<std::size_t>(std::clamp(keepCount, 0, MaxKeepCount));
    // The files first: a line without its file is harmless, a file without
    // its line would be kept for ever.
    for (std::size_t i = kept; i < catalogue.numbered.size(); ++i)
        Platform::DeleteFileIfExists(FileIn(directory, GenerationFileName(catalogue.numbered[i].sequence)));
    if (catalogue.numbered.size() > kept) catalogue.numbered.resize(kept);
    const std::vector<CatalogueEntry> remaining = LinesOf(catalogue.original, catalogue.numbered);
    if (remaining != catalogue.lines) WriteCatalogue(directory, remaining);
}

std::vector<KeptGeneration> ListGenerations(std::string_view directory) {
    const Catalogue catalogue = ReadKept(directory);
    std::vector<KeptGeneration> generations;
    for (std::size_t i = 0; i < catalogue.numbered.size(); ++i) {
        const CatalogueEntry& entry = catalogue.numbered[i];
        KeptGeneration generation;
        generation.fileName = GenerationFileName(entry.sequence);
        generation.recorded = true;
        generation.replacedAt = entry.replacedAt;
        generation.program = entry.program;
        generation.size = catalogue.sizes[i];
        generations.push_back(generation);
    }
    const std::int64_t originalSize = Platform::FileSizeIfExists(FileIn(directory, OriginalName));
    if (originalSize >= 0) {
        KeptGeneration generation;
        generation.original = true;
        generation.fileName = OriginalName;
        generation.recorded = catalogue.original.has_value();
        if (catalogue.original) {
            generation.replacedAt = catalogue.original->replacedAt;
            generation.program = catalogue.original->program;
        }
        generation.size = originalSize;
        generations.push_back(generation);
    }
    for (std::size_t i = 0; i < generations.size(); ++i) {
        generations[i].number = static_cast<int>(i) + 1;
        generations[i].recipes = RecipesIn(generations[i].size);
    }
    return generations;
}

RestoreOutcome RestoreGeneration(std::string_view directory, int number, const GenerationKeeping& keeping) {
    const std::vector<KeptGeneration> generations = ListGenerations(directory);
    if (number < 1 || static_cast<std::size_t>(number) > generations.size()) return RestoreOutcome::NoSuchGeneration;
    const std::string kept = FileIn(directory, generations[static_cast<std::size_t>(number) - 1].fileName);
    const std::string index = FileIn(directory, "INDEX.MME");
    const std::string fresh = FileIn(directory, "INDEX.NEW");
    if (Platform::FileSizeIfExists(index) < 0) throw Platform::RunTimeError(Platform::ErrorFileNotFound);
    if (SameBytes(kept, index)) return RestoreOutcome::AlreadyInPlace;

    GenerationKeeping restoring = keeping;
    restoring.program = keeping.program + " (restore)";
    try {
        Platform::CopyFile(kept, fresh);
        ReplaceIndex(directory, &restoring);
    } catch (const Platform::RunTimeError&) {
        try {
            Platform::DeleteFileIfExists(fresh);
        } catch (const Platform::RunTimeError&) {
        }
        throw;
    }
    return RestoreOutcome::Restored;
}

}  // namespace DbFiles
