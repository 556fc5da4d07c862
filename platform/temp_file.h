// TempFile: the one owner of a temporary file, from its creation to its
// commit under its final name or its removal.
//
// Every file the programs write under a name of their own before it takes
// its place or goes (INDEX.NEW, INDEX.GNW, INDEX.CPY, the parameter file's
// temporary, the work files TMP001.TXT and TMP001.SRT, the sort's run files)
// is a TempFile. What a failure leaves is decided here and nowhere else:
//   - The file is created new, exclusively, never through a link
//     (O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC, in a Directory). What stood under
//     the name (left by a killed run, or planted) is removed first; a
//     directory under the name is error 75.
//   - While it lives it is on the cleanup list of signals.h, so an ending on
//     any signal, a second Ctrl+C too, removes it.
//   - A TempFile that goes away uncommitted (a failure, an interrupt
//     unwinding the pass, a run that ends) is closed and removed; the
//     destructor never throws.
//   - Commit: the file is synced and closed, renamed over its final name,
//     taken off the cleanup list, and the directory is synced. Once
//     committed (or released, or moved from) the owner removes nothing.
//
// Calling sequence:
//   Platform::TempFile temp = Platform::CreateTempFile(dir, "INDEX.GNW");
//   Platform::WriteAll(temp.file, ...);
//   Platform::CommitTempFile(temp, "INDEX.GEN");     // or let it go: removed
// A caller that renames the file itself (the index replacement, which keeps
// INDEX.BAK first) calls ReleaseTempFile right after its own rename.
//
// Failures throw RunTimeError as the calls of directory.h do (a full disk
// 61, refused access 70). A failed commit before the rename leaves the file
// to the owner, which removes it; a failed directory sync after the rename
// throws with the file already in place.
#pragma once

#include <string>
#include <string_view>

#include "platform/directory.h"
#include "platform/host_files.h"

namespace Platform {

struct TempFile {
    File file;                     // open for reading and writing until the commit
    int directoryDescriptor = -1;  // its own handle on the directory
    std::string directoryDosPath;  // for reports
    std::string directoryHostPath;
    std::string name;              // its name in the directory
    int cleanupSlot = -1;
    bool live = false;             // the file is this owner's to remove

    TempFile() = default;
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // Closes and removes a file not committed; never throws.
    ~TempFile();
};

// Creates directory/name new and empty (see above), open for reading and
// writing.
TempFile CreateTempFile(const Directory& directory, std::string_view name);

// What the fault hook of host_files.h is asked about the directory's sync
// of a commit: the directory, as SyncDirectory asks; or the final name, the
// entry the sync makes durable, as the rename is asked about, for a file
// whose every failure its caller tells by the file's name (the parameter
// file, whose failed save a run absorbs).
enum class SyncAskedAs { Directory, FinalName };

// Syncs and closes the file (when still open), renames it over finalName
// (the spelling on disk of an existing one), and syncs the directory.
void CommitTempFile(TempFile& temp, std::string_view finalName, SyncAskedAs asked = SyncAskedAs::Directory);

// Renames the file, uncommitted and unsynced, over newName in its directory
// (what stood there is replaced, as a create would remove it); the owner
// keeps it, under the new name, on the cleanup list throughout. For a work
// file that is already what the next step would write under that name.
void RenameTempFile(TempFile& temp, std::string_view newName);

// Closes the file now and reports a failed close; the file stays this
// owner's (to commit or remove).
void CloseTempFile(TempFile& temp);

// The file was renamed or removed by the caller: take it off the list, and
// remove nothing later.
void ReleaseTempFile(TempFile& temp);

// Closes and removes the file now; a failed removal throws, and the owner
// then still tries again when it goes.
void DiscardTempFile(TempFile& temp);

// Whether the file is one of this directory (the same device and inode).
bool TempFileIn(const TempFile& temp, const Directory& directory);

// held takes over replacement, a file created since under the same name in
// the same directory: CreateTempFile removed the file held, so held is
// released and never removes the new one. A file held elsewhere or under
// another name is removed as its owner goes.
void TakeOverTempFile(TempFile& held, TempFile&& replacement);

}  // namespace Platform
