// IndexGenerations: every index a replacement takes out of service is kept
// in the database directory, so that any of them can be put back.
//
// The files, all 8.3 names beside INDEX.MME; none ends in .MME, the
// extension of the recipe manager's own database files:
//   INDEX.ORG              the original: the index the first replacement in
//                          this directory took out of service. Kept until
//                          the user removes it; not counted in keepCount.
//   INDEX.001 - INDEX.999  the numbered generations, one per later
//                          replacement. The newest keepCount are kept, the
//                          older ones deleted. The names go round (INDEX.001
//                          follows INDEX.999); their order is in INDEX.GEN.
//   INDEX.GEN              the catalogue: when and by which program each was
//                          replaced (generation_catalogue.h). INDEX.GNW is
//                          the next catalogue while it is written.
//   INDEX.CPY              a copy while it is made, where there are no hard
//                          links (a Platform::TempFile, committed under its
//                          name once synced).
// Each generation is a whole index (the newest shares its disk blocks with
// INDEX.BAK where there are hard links). A directory copied with `cp -a`
// carries them all.
//
// Every function takes the database directory's handle (platform/
// directory.h), through which each of these files is reached.
//
// Calling sequence inside the replacement (ReplaceIndex does this when it is
// given a GenerationKeeping):
//   signals held; INDEX.BAK made
//   KeptIndex kept = KeepReplacedIndex(directory, keeping);   // INDEX.MME kept, on disk
//   INDEX.NEW renamed over INDEX.MME; the directory synced; signals let go
//   DropOldGenerations(directory, keeping.keepCount);
// or, when the replacement is taken back at its last step (INDEX.MME
// changed by another program meanwhile, index_replace.h):
//   UndoKeptIndex(directory, kept);          // the store as it was before
// and outside it:
//   ListGenerations(directory)               // newest first, the original last
//   RestoreGeneration(directory, number, keeping)
//
// KeepReplacedIndex:
//   - Nothing is kept when INDEX.NEW holds the same bytes as INDEX.MME (a
//     replacement that changes no byte adds no generation), nor when the
//     newest kept index already holds INDEX.MME's bytes (left by a
//     replacement that was killed before its rename); that one's catalogue
//     line then takes this replacement's time and program.
//   - When the directory has no original (no INDEX.ORG and no catalogue line
//     of one), INDEX.MME is kept as INDEX.ORG, first the file, then its line.
//     A user who deletes INDEX.ORG but not INDEX.GEN is not given a new one.
//   - Otherwise a new sequence number is taken (one above every one in the
//     catalogue, skipping a name that is taken by any file; where that might
//     pass MaxSequence, the numbered generations are first numbered anew
//     from the start, each keeping its name and their order), its line is
//     written to the catalogue, and then INDEX.MME is hard-linked under its
//     name (where there are no hard links: copied as INDEX.CPY, synced and
//     renamed); the directory is synced.
// UndoKeptIndex takes back what KeepReplacedIndex did: a numbered
// generation it made is deleted, then INDEX.GEN is put back as it was read
// (or removed when there was none); an original it made goes after its line
// instead, so that a line never claims an original that is not there (a kill
// in between leaves INDEX.ORG without a line: the index that was never
// replaced, which is what the original is).
// DropOldGenerations deletes the numbered generations beyond the newest
// keepCount (clamped to 0 ... MaxKeepCount) and returns their file names,
// newest first (ReplaceIndex adds them, as DOS paths, to keeping.dropped
// when that is set, so that the run can name them); then it writes the catalogue
// without them and without lines whose file is gone. The original and any
// file the catalogue does not name are never deleted. A catalogue line that
// cannot be read names no generation: it is written again as it stands
// (generation_catalogue.h) and counts for no number.
//
// Crash safety: a numbered generation's line is on disk before its file,
// and a file is deleted before its line, so every generation file has its
// line at every instant (a line without its file is passed over and pruned
// later). The kept file is on disk before INDEX.NEW is renamed over
// INDEX.MME. So a kill at any instant leaves INDEX.MME complete, the
// original kept (as INDEX.ORG, or still as INDEX.MME when the first
// replacement did not happen), and every generation but the one being
// deleted; at most it leaves a generation with the bytes of INDEX.MME, which
// the next replacement takes as its own.
//
// Failures throw Platform::RunTimeError. A failure in KeepReplacedIndex
// leaves INDEX.MME unreplaced; a failed copy is deleted, not left to look
// like a generation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/local_time.h"

namespace DbFiles {

inline constexpr int DefaultKeepCount = 5;
inline constexpr int MaxKeepCount = 99;

// What a replacement records of the index it takes out of service.
struct GenerationKeeping {
    std::string program;                  // "velmora", "tazorin"
    int keepCount = DefaultKeepCount;     // numbered generations kept
    Platform::LocalDateTime replacedAt;   // normally LocalDateTimeNow()
    // When set, the DOS path of every generation the replacement drops
    // ("DB\INDEX.001") is added to it.
    std::vector<std::string>* dropped = nullptr;
};

// One kept index, as ListGenerations gives it.
struct KeptGeneration {
    int number = 0;                       // 1 = newest; the original last
    bool original = false;
    std::string fileName;                 // "INDEX.007", "INDEX.ORG"
    bool recorded = false;                // false: no catalogue line (an
                                          // INDEX.ORG only): no date, no program
    Platform::LocalDateTime replacedAt;
    std::string program;
    std::int64_t size = 0;                // bytes
    std::int64_t recipes = 0;             // size / 634 - 1, at least 0
};

// What KeepReplacedIndex changed, for UndoKeptIndex.
struct KeptIndex {
    std::string fileName;                          // the file it made; "" when none
    bool catalogueWritten = false;
    std::optional<std::string> catalogueBefore;    // INDEX.GEN as read (nullopt: none)
};

KeptIndex KeepReplacedIndex(const Platform::Directory& directory, const GenerationKeeping& keeping);
void UndoKeptIndex(const Platform::Directory& directory, const KeptIndex& kept);
std::vector<std::string> DropOldGenerations(const Platform::Directory& directory, int keepCount);

// Removes what a replacement killed in the middle of the store's steps left
// unfinished, INDEX.GNW and INDEX.CPY, for a rewrite that replaces nothing
// (a replacement overwrites them itself). Fails as DeleteFile does.
void RemoveUnfinishedGenerationFiles(const Platform::Directory& directory);

// The kept indexes whose files exist: the numbered ones newest first, then
// the original. Changes nothing.
std::vector<KeptGeneration> ListGenerations(const Platform::Directory& directory);

enum class RestoreOutcome {
    Restored,           // generation `number` is INDEX.MME now
    NoSuchGeneration,   // no generation has that number; nothing changed
    AlreadyInPlace,     // INDEX.MME holds its bytes already; nothing changed
};

// Copies generation `number` (as ListGenerations numbers them) to INDEX.NEW
// (its owner: new_index.h, CopyToNewIndex) and replaces INDEX.MME with it
// through its commit, keeping the index it replaces as the newest
// generation, so that restoring number 1 afterwards undoes the restore. That
// index is recorded as replaced by keeping.program followed by
// " (restore)". When a kept generation holds the bytes of that index
// already (the restore of an index that a restore took out of service: an
// undo), no second copy is made and no line added: that generation stands
// for it, and restoring it undoes the restore. Fails as ReplaceIndex does
// (a missing INDEX.MME is error 53); on a failure the owner removes
// INDEX.NEW.
//
// GenerationNumberOf(directory, fileName) is the number ListGenerations
// gives the file ("INDEX.ORG", "index.004": any case); 0 when none is kept
// under that name.
RestoreOutcome RestoreGeneration(const Platform::Directory& directory, int number, const GenerationKeeping& keeping);

// What a restore did with the index it replaced: the file of the generation
// that holds it now ("" when nothing was restored), and whether that is one
// kept before the restore (no copy made).
struct RestoreReport {
    std::string replacedKeptAs;
    bool keptBefore = false;
};
RestoreOutcome RestoreGeneration(const Platform::Directory& directory, int number, const GenerationKeeping& keeping,
                                 RestoreReport& report);

int GenerationNumberOf(const Platform::Directory& directory, const std::string& fileName);

}  // namespace DbFiles
