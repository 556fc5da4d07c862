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
//
// Given what the rewrite read, the replacement is taken back when that file
// is no longer INDEX.MME right before the rename, or was written to before
// the look after it: INDEX.MME is then the file as the other program left it.
#include <cstdint>

#include "dbfiles/index_replace.h"

#include <vector>

#include "dbfiles/index_as_read.h"
#include "dbfiles/index_generations.h"
#include "platform/directory.h"
#include "platform/file_identity.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"

namespace DbFiles {

namespace {

constexpr const char* IndexName = "INDEX.MME";
constexpr const char* BackupName = "INDEX.BAK";
constexpr const char* NewIndexName = "INDEX.NEW";

// Removes every file named INDEX.BAK whatever its case.
void RemoveBackups(const Platform::Directory& directory) { Platform::DeleteEverySpellingIn(directory, BackupName); }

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

[[noreturn]] void FailChanged(const Platform::Directory& directory) {
    throw Platform::RunTimeError(Platform::ErrorPathFileAccess, Platform::DosPathIn(directory, IndexName),
                                 Platform::FailureCause::ChangedDuringRun);
}

// The backup made from an index that is not replaced after all: the live
// index itself (a hard link to it) or a copy of an index never taken out of
// service. Neither is a backup.
void DropBackup(const Platform::Directory& directory) {
    if (Platform::DeleteFileInIfExists(directory, BackupName)) Platform::SyncDirectory(directory);
}

// After the rename: the file the reader holds is put back as INDEX.MME and
// the run's index goes. Where INDEX.BAK is that file (a hard link), it is
// renamed back in one step, so that whatever writes to it meanwhile writes
// to INDEX.MME; elsewhere its bytes are copied from the reader as INDEX.NEW,
// synced and renamed over INDEX.MME, and the copied backup removed.
void PutBackRead(const Platform::Directory& directory, const IndexAsRead& read) {
    const Platform::FileIdentity held = Platform::IdentityOf(*read.file);
    const Platform::FileIdentity backup = Platform::IdentityIn(directory, BackupName, Platform::Links::DoNotFollow);
    if (backup.kind == Platform::FileKind::Regular && backup.device == held.device && backup.inode == held.inode) {
        Platform::RenameIn(directory, BackupName, IndexName);
        Platform::SyncDirectory(directory);
        return;
    }
    Platform::TempFile copy = Platform::CreateTempFile(directory, NewIndexName);
    std::vector<char> block(1 << 20);
    std::int64_t at = 0;
    for (std::size_t got; (got = Platform::ReadAt(*read.file, at, block.data(), block.size())) > 0;) {
        Platform::WriteAll(copy.file, block.data(), got);
        at += static_cast<std::int64_t>(got);
    }
    Platform::CopyOwnerAndModeIn(directory, IndexName, copy.name);
    Platform::CommitTempFile(copy, IndexName);
    DropBackup(directory);
}

}  // namespace

void ReplaceIndex(const Platform::Directory& directory, Platform::TempFile& fresh, const GenerationKeeping* keeping,
                  IndexAsRead* read) {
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
        KeptIndex kept;
        if (keeping) kept = KeepReplacedIndex(directory, *keeping);
        // The last look before the rename; the owner of INDEX.NEW removes it.
        if (read && !StillNamedIndex(directory, *read)) {
            UndoKeptIndex(directory, kept);
            DropBackup(directory);
            FailChanged(directory);
        }
        Platform::RenameIn(directory, fresh.name, IndexName);
        Platform::ReleaseTempFile(fresh);
        Platform::SyncDirectory(directory);
        // Written to in place up to now, through a descriptor opened before
        // the rename: the edit is only in the file renamed away.
        if (read && !StillAsRead(*read)) {
            PutBackRead(directory, *read);
            UndoKeptIndex(directory, kept);
            FailChanged(directory);
        }
        if (read) Platform::CloseFile(*read->file);
    }

    if (Platform::FileSizeIn(directory, IndexName) != newSize ||
        Platform::FileSizeIn(directory, BackupName) != oldSize || Platform::FileSizeIn(directory, NewIndexName) >= 0)
        throw Platform::RunTimeError(Platform::ErrorPathFileAccess);
    if (!keeping) return;
    for (const std::string& name : DropOldGenerations(directory, keeping->keepCount))
        if (keeping->dropped) keeping->dropped->push_back(Platform::DosPathIn(directory, name));
}

}  // namespace DbFiles
