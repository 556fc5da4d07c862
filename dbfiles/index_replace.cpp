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
#include <string>

#include "dbfiles/index_generations.h"
#include "dbfiles/index_replace.h"
#include "platform/file_identity.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"

namespace DbFiles {

namespace {

// More spellings of one name than this in one directory is not believable.
constexpr int MaxBackupSpellings = 64;

// Removes every file named INDEX.BAK whatever its case.
void RemoveBackups(const std::string& backup) {
    for (int i = 0; i < MaxBackupSpellings; ++i) {
        if (Platform::FileSizeIfExists(backup) < 0) return;
        Platform::DeleteFile(backup);
    }
    throw Platform::RunTimeError(Platform::ErrorPathFileAccess);
}

// Where there are no hard links: the index copied and synced as the backup;
// a copy that fails is removed rather than left looking like a backup.
void CopyBackup(const std::string& index, const std::string& backup) {
    try {
        Platform::CopyFile(index, backup);
        Platform::CopyOwnerAndMode(index, backup);
    } catch (const Platform::RunTimeError&) {
        try {
            Platform::DeleteFileIfExists(backup);
        } catch (const Platform::RunTimeError&) {
        }
        throw;
    }
}

}  // namespace

void ReplaceIndex(std::string_view directory, const GenerationKeeping* keeping) {
    const std::string index = Platform::DosJoin(directory, "INDEX.MME");
    const std::string fresh = Platform::DosJoin(directory, "INDEX.NEW");
    const std::string backup = Platform::DosJoin(directory, "INDEX.BAK");

    if (!Platform::DirectoryExists(directory)) throw Platform::RunTimeError(Platform::ErrorPathNotFound);
    const std::int64_t newSize = Platform::FileSizeIfExists(fresh);
    if (newSize < 0) throw Platform::RunTimeError(Platform::ErrorFileNotFound);
    const std::int64_t oldSize = Platform::FileSizeIfExists(index);
    if (oldSize < 0) throw Platform::RunTimeError(Platform::ErrorFileNotFound);
    // An INDEX.MME that is a symbolic link is not replaced: the rename would
    // put the new index in place of the link, and the backup would be a link
    // to the live index. Refused before anything changes; INDEX.NEW dropped.
    if (Platform::IsSymbolicLink(index)) {
        Platform::DeleteFileIfExists(fresh);
        throw Platform::RunTimeError(Platform::ErrorPathFileAccess);
    }
    Platform::CopyOwnerAndMode(index, fresh);

    {
        // Signals wait until the new index is in place and the directory synced.
        Platform::SignalsHeld held;
        RemoveBackups(backup);
        if (!Platform::LinkFile(index, backup)) CopyBackup(index, backup);
        if (keeping) KeepReplacedIndex(directory, *keeping);
        Platform::RenameFile(fresh, index);
        Platform::SyncDirectory(directory);
    }

    if (Platform::FileSizeIfExists(index) != newSize || Platform::FileSizeIfExists(backup) != oldSize ||
        Platform::FileSizeIfExists(fresh) >= 0)
        throw Platform::RunTimeError(Platform::ErrorPathFileAccess);
    if (keeping) DropOldGenerations(directory, keeping->keepCount);
}

}  // namespace DbFiles
