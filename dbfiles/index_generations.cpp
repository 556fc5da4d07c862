#include "dbfiles/index_generations.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "dbfiles/generation_catalogue.h"
#include "dbfiles/index_file.h"
#include "dbfiles/index_record.h"
#include "dbfiles/new_index.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/temp_file.h"

namespace DbFiles {

namespace {

constexpr std::size_t CompareBlock = 1 << 20;
constexpr const char* CopyName = "INDEX.CPY";

constexpr const char* IndexName = "INDEX.MME";

// True when both files of the directory exist and hold the same bytes.
bool SameBytes(const Platform::Directory& directory, const std::string& first, const std::string& second) {
    const std::int64_t size = Platform::FileSizeIn(directory, first);
    if (size < 0 || size != Platform::FileSizeIn(directory, second)) return false;
    Platform::File one = Platform::OpenFileIn(directory, first, Platform::OpenMode::Read);
    Platform::File two = Platform::OpenFileIn(directory, second, Platform::OpenMode::Read);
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
// copy, made and synced as INDEX.CPY and then committed under the name, so
// that the name never stands for a part of the index. A copy that fails is
// removed by its owner.
void KeepUnder(const Platform::Directory& directory, const std::string& kept) {
    if (Platform::LinkIn(directory, IndexName, kept)) return;
    Platform::TempFile copy = Platform::CreateTempFile(directory, CopyName);
    Platform::File index = Platform::OpenFileIn(directory, IndexName, Platform::OpenMode::Read);
    Platform::CopyContents(index, copy.file);
    Platform::CloseFile(index);
    Platform::CommitTempFile(copy, kept);
}

struct Catalogue {
    std::vector<CatalogueEntry> lines;       // as read
    std::vector<UnreadLine> unread;          // written again as they stand
    std::optional<CatalogueEntry> original;  // its line, whether or not INDEX.ORG is there
    std::vector<CatalogueEntry> numbered;    // lines whose files exist, newest first
    std::vector<std::int64_t> sizes;         // of those files
    long long highestSequence = 0;           // of every line read
};

// The catalogue as it stands: a sequence given twice counts once (its last
// line), a file claimed by two sequences goes to the newer one, and lines
// whose files are gone are left out.
Catalogue ReadKept(const Platform::Directory& directory) {
    Catalogue catalogue;
    CatalogueLines read = ReadCatalogueLines(directory);
    catalogue.lines = std::move(read.entries);
    catalogue.unread = std::move(read.unread);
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
        const std::int64_t size = Platform::FileSizeIn(directory, name);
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

// Sequences so high that the next might pass MaxSequence (only a catalogue
// written by hand comes there): the numbered generations are numbered anew
// from the start, each keeping its name (its sequence modulo 999) and all
// their order.
void NumberFromTheStart(Catalogue& catalogue) {
    long long previous = OriginalSequence;
    for (auto it = catalogue.numbered.rbegin(); it != catalogue.numbered.rend(); ++it) {
        long long sequence = (it->sequence - 1) % GenerationNameCount + 1;
        if (sequence <= previous) sequence += ((previous - sequence) / GenerationNameCount + 1) * GenerationNameCount;
        it->sequence = previous = sequence;
    }
    catalogue.highestSequence = previous;
}

std::int64_t RecipesIn(std::int64_t size) { return std::max<std::int64_t>(0, size / RecordSize - 1); }

}  // namespace

KeptIndex KeepReplacedIndex(const Platform::Directory& directory, const GenerationKeeping& keeping) {
    KeptIndex kept;
    if (SameBytes(directory, "INDEX.NEW", IndexName)) return kept;

    kept.catalogueBefore = ReadCatalogueText(directory);
    Catalogue catalogue = ReadKept(directory);
    const bool originalThere = Platform::FileSizeIn(directory, OriginalName) >= 0;
    CatalogueEntry now{OriginalSequence, keeping.replacedAt, keeping.program};
    const auto write = [&](const std::optional<CatalogueEntry>& original) {
        kept.catalogueWritten = true;
        WriteCatalogue(directory, LinesOf(original, catalogue.numbered), catalogue.unread);
    };

    if (!originalThere && !catalogue.original) {
        // The first replacement here: the file first, so that a line never
        // claims an original that is not there. The catalogue's directory
        // sync puts the link on disk.
        KeepUnder(directory, OriginalName);
        kept.fileName = OriginalName;
        write(now);
        return kept;
    }

    // Kept already: a replacement killed before its rename left the newest
    // kept index with these bytes (or the very same file).
    if (!catalogue.numbered.empty()) {
        if (SameBytes(directory, GenerationFileName(catalogue.numbered.front().sequence), IndexName)) {
            now.sequence = catalogue.numbered.front().sequence;
            catalogue.numbered.front() = now;
            write(catalogue.original);
            return kept;
        }
    } else if (originalThere && SameBytes(directory, OriginalName, IndexName)) {
        if (!catalogue.original) write(now);
        return kept;
    }

    // A new numbered generation: its line on disk before its file.
    if (catalogue.highestSequence > MaxSequence - GenerationNameCount) NumberFromTheStart(catalogue);
    now.sequence = catalogue.highestSequence + 1;
    for (int tried = 1; Platform::FileSizeIn(directory, GenerationFileName(now.sequence)) >= 0; ++tried) {
        if (tried >= GenerationNameCount) throw Platform::RunTimeError(Platform::ErrorPathFileAccess);
        ++now.sequence;
    }
    catalogue.numbered.insert(catalogue.numbered.begin(), now);
    write(catalogue.original);
    KeepUnder(directory, GenerationFileName(now.sequence));
    kept.fileName = GenerationFileName(now.sequence);
    Platform::SyncDirectory(directory);
    return kept;
}

void UndoKeptIndex(const Platform::Directory& directory, const KeptIndex& kept) {
    const bool original = kept.fileName == OriginalName;
    if (!kept.fileName.empty() && !original) Platform::DeleteFileInIfExists(directory, kept.fileName);
    if (kept.catalogueWritten) PutBackCatalogueText(directory, kept.catalogueBefore);
    if (original) Platform::DeleteFileInIfExists(directory, kept.fileName);
    if (!kept.fileName.empty()) Platform::SyncDirectory(directory);
}

void RemoveUnfinishedGenerationFiles(const Platform::Directory& directory) {
    for (const char* name : {NewCatalogueName, CopyName})
        if (Platform::FileSizeIn(directory, name) >= 0) Platform::DeleteFileIn(directory, name);
}

std::vector<std::string> DropOldGenerations(const Platform::Directory& directory, int keepCount) {
    std::vector<std::string> dropped;
    Catalogue catalogue = ReadKept(directory);
    if (catalogue.lines.empty()) return dropped;
    const std::size_t kept = static_cast<std::size_t>(std::clamp(keepCount, 0, MaxKeepCount));
    // The files first: a line without its file is harmless, a file without
    // its line would be kept for ever.
    for (std::size_t i = kept; i < catalogue.numbered.size(); ++i) {
        const std::string name = GenerationFileName(catalogue.numbered[i].sequence);
        if (Platform::DeleteFileInIfExists(directory, name)) dropped.push_back(name);
    }
    if (catalogue.numbered.size() > kept) catalogue.numbered.resize(kept);
    const std::vector<CatalogueEntry> remaining = LinesOf(catalogue.original, catalogue.numbered);
    if (remaining != catalogue.lines) WriteCatalogue(directory, remaining, catalogue.unread);
    return dropped;
}

std::vector<KeptGeneration> ListGenerations(const Platform::Directory& directory) {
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
    const std::int64_t originalSize = Platform::FileSizeIn(directory, OriginalName);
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

RestoreOutcome RestoreGeneration(const Platform::Directory& directory, int number, const GenerationKeeping& keeping) {
    RestoreReport report;
    return RestoreGeneration(directory, number, keeping, report);
}

RestoreOutcome RestoreGeneration(const Platform::Directory& directory, int number, const GenerationKeeping& keeping,
                                 RestoreReport& report) {
    const std::vector<KeptGeneration> generations = ListGenerations(directory);
    if (number < 1 || static_cast<std::size_t>(number) > generations.size()) return RestoreOutcome::NoSuchGeneration;
    const std::string kept = generations[static_cast<std::size_t>(number) - 1].fileName;
    if (Platform::FileSizeIn(directory, IndexName) < 0) throw Platform::RunTimeError(Platform::ErrorFileNotFound);
    if (SameBytes(directory, kept, IndexName)) return RestoreOutcome::AlreadyInPlace;

    // The index being replaced may be kept already (a restore took it out
    // of service before): that generation stands for it, and the
    // replacement keeps nothing new.
    report = {};
    for (const KeptGeneration& generation : generations)
        if (SameBytes(directory, generation.fileName, IndexName)) {
            report = {generation.fileName, true};
            break;
        }
    GenerationKeeping restoring = keeping;
    restoring.program = keeping.program + " (restore)";
    NewIndex fresh = CopyToNewIndex(directory, kept);
    CommitNewIndex(fresh, report.keptBefore ? nullptr : &restoring);
    if (report.keptBefore) {
        // Nothing added, but the store is held to keepCount all the same.
        for (const std::string& name : DropOldGenerations(directory, keeping.keepCount)) {
            if (keeping.dropped) keeping.dropped->push_back(Platform::DosPathIn(directory, name));
            if (name == report.replacedKeptAs) report = {};
        }
    } else if (keeping.keepCount > 0) {
        const std::vector<KeptGeneration> now = ListGenerations(directory);
        if (!now.empty() && !now.front().original) report.replacedKeptAs = now.front().fileName;
    }
    return RestoreOutcome::Restored;
}

int GenerationNumberOf(const Platform::Directory& directory, const std::string& fileName) {
    std::string wanted = fileName;
    for (char& c : wanted)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const KeptGeneration& generation : ListGenerations(directory))
        if (generation.fileName == wanted) return generation.number;
    return 0;
}

}  // namespace DbFiles
