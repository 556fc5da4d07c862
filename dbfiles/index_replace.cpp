// ReplaceIndex: INDEX.NEW becomes INDEX.MME, the previous INDEX.MME becomes
// INDEX.BAK, and a complete INDEX.MME is in place at every instant.
//
// The steps: the one backup (every spelling of INDEX.BAK) is removed; the
// index is hard-linked as INDEX.BAK (copied and synced where there are no
// hard links); INDEX.NEW is renamed over INDEX.MME in one atomic step, onto
// the name the index has on disk; the directory is synced. Then the result is
// checked. No two renames: between them there would be no INDEX.MME at all.
// The new index gets the permission bits, and where the process may the
// owner and group, of the one it replaces, before it is put in place.
#include <cstdint>

#include "dbfiles/index_generations.h"
#include "dbfiles/index_replace.h"
#include "platform/directory.h"
#include "platform/file_identity.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"

namespace DbFiles {

namespace {

constexpr const char* IndexName = "INDEX.MME";
constexpr const char* BackupName = "INDEX.BAK";
constexpr const char* NewIndexName = "INDEX.NEW";

// More spellings of one name than this in one directory is not believable.
constexpr int MaxBackupSpellings = 64;

// Removes every file named INDEX.BAK whatever its case.
void RemoveBackups(const Platform::Directory& directory) {
    for (int i = 0; i < MaxBackupSpellings; ++i) {
        if (Platform::FileSizeIn(directory, BackupName) < 0) return;
        Platform::DeleteFileIn(directory, BackupName);
    }
    throw Platform::RunTimeError(Platform::ErrorPathFileAccess);
}

// Where there are no hard links: the index copied and synced as the backup;
// a copy that fails is removed rather than left looking like a backup.
void CopyBackup(const Platform::Directory& directory) {
    try {
        Platform::CopyFileIn(directory, IndexName, BackupName);
        Platform::CopyOwnerAndModeIn(directory, IndexName, BackupName);
    } catch (const Platform::RunTimeError&) {
        try {
            Platform::DeleteFileInIfExists(directory, BackupName);
        } catch (const Platform::RunTimeError&) {
        }
        throw;
    }
}

}  // namespace

void ReplaceIndex(const Platform::Directory& directory, Platform::TempFile& fresh, const GenerationKeeping* keeping) {
    if (!fresh.live) throw Platform::RunTimeError(Platform::ErrorFileNotFound);
    const std::int64_t newSize = Platform::FileSizeIn(directory, fresh.name);
    if (newSize < 0) throw Platform::RunTimeError(Platform::ErrorFileNotFound);
    const std::int64_t oldSize = Platform::FileSizeIn(directory, IndexName);
    if (oldSize < 0) throw Platform::RunTimeError(Platform::ErrorFileNotFound);
    // An INDEX.MME that is a symbolic link is not replaced: the rename would
    // put the new index in place of the link, and the backup would be a link
    // to the live index. Refused before anything changes; the owner of
    // INDEX.NEW removes it.
    if (Platform::IdentityIn(directory, IndexName, Platform::Links::DoNotFollow).kind ==
        Platform::FileKind::SymbolicLink)
        throw Platform::RunTimeError(Platform::ErrorPathFileAccess);
    Platform::CopyOwnerAndModeIn(directory, IndexName, fresh.name);

    {
        // Signals wait until the new index is in place and the directory synced.
        Platform::SignalsHeld held;
        RemoveBackups(directory);
        if (!Platform::LinkIn(directory, IndexName, BackupName)) CopyBackup(directory);
        if (keeping) KeepReplacedIndex(directory, *keeping);
        Platform::RenameIn(directory, fresh.name, IndexName);
        Platform::ReleaseTempFile(fresh);
        Platform::SyncDirectory(directory);
    }

    if (Platform::FileSizeIn(directory, IndexName) != newSize ||
        Platform::FileSizeIn(directory, BackupName) != oldSize || Platform::FileSizeIn(directory, NewIndexName) >= 0)
        throw Platform::RunTimeError(Platform::ErrorPathFileAccess);
    if (keeping) DropOldGenerations(directory, keeping->keepCount);
}

}  // namespace DbFiles
