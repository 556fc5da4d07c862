// Directory: a directory opened once, the handle through which every file
// operation in it goes.
//
// OpenDirectory(dosPath) resolves the DOS path once (ResolveDosPath) and
// opens the directory read-only; from then on every open, look, link,
// rename, removal and sync of a file in it is the *at call on that
// descriptor with the file's name, so the directory's path is never looked
// up again and a rename of the directory (or of one above it) during the run
// cannot send a later step into another directory. Its device and inode are
// the one test of "the same directory": every spelling of one directory
// (relative or absolute, in another case, through "..", through a symbolic
// link) opens the same inode.
//
// Names inside it: NameOnDisk(dir, name) is the spelling of the entry that
// `name` stands for. The names of the programs are DOS names (INDEX.MME):
// the directory is listed and the one entry equal to the name without
// regard to case is taken, so that an operation goes to that entry under
// its own spelling (also where the file system ignores case, so that a
// rename over index.mme leaves the name index.mme). Two such entries
// (INDEX.MME and index.mme) are RunTimeError 75 with cause TwoNames, naming
// both: the name stands for neither. A name found nowhere keeps its
// spelling, so a new file is created as asked. The operations below take
// names as the programs spell them (INDEX.MME) and find the entry through
// NameOnDisk.
//
// Calling sequence:
//   Platform::Directory dir = Platform::OpenDirectory(".\\DESSERTS\\");
//   Platform::File index = Platform::OpenFileIn(dir, "INDEX.MME", OpenMode::Read);
//   ... RenameIn(dir, "INDEX.NEW", "INDEX.MME"); SyncDirectory(dir);
//
// The directory locks (directory_lock.h) hold such a handle, and the
// programs reach a database's files through the one its lock holds.
//
// Failures throw RunTimeError as the path forms of host_files.h do, with
// the DOS path dir.dosPath + name: a missing directory is 76 at
// OpenDirectory, a missing file 53, refused access 70, a full disk 61. The
// fault hook of host_files.h is asked with the host path dir.hostPath + "/"
// + name (the name alone for the current directory), as the path forms ask.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_identity.h"
#include "platform/host_files.h"

namespace Platform {

struct Directory {
    int descriptor = -1;
    std::string dosPath;   // as the caller named it, ending in "\" ("" for OpenCurrentDirectory)
    std::string hostPath;  // as resolved when it was opened ("." for the current directory)
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    Directory() = default;
    Directory(Directory&& other) noexcept;
    Directory& operator=(Directory&& other) noexcept;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    ~Directory();
    bool IsOpen() const { return descriptor >= 0; }
};

// Opens the directory a DOS path names ("\" at the end or not). A missing
// directory, or a file in its place, is error 76; one that may not be read,
// 70; a name of it that stands for two entries, 75 (TwoNames). match: how
// its names are matched (host_files.h); with Exact, dosDirectory is the
// path as the user spelled it, and dosPath its DOS form ("../db" is
// "..\DB\"), which names it in reports.
Directory OpenDirectory(std::string_view dosDirectory, NameMatch match = NameMatch::Dos);

// The current directory, where the programs keep their own files (the
// parameter file, the work files): dosPath is empty, so its files are named
// as the programs name them there, by their names alone ("TMP001.TXT"), and
// hostPath is ".". Opening it asks no fault hook: the program holds the
// current directory from its start (its lock), and this is one more
// descriptor on it. One that may not be read is 70.
Directory OpenCurrentDirectory();
// OpenDirectory without asking the fault hook, for the directory locks and
// the test of "the same directory", which only take hold of what a path
// names; its failures name no path.
Directory OpenDirectoryUnasked(std::string_view dosDirectory, NameMatch match = NameMatch::Dos);

// A second handle on the same directory (its own descriptor).
Directory DuplicateDirectory(const Directory& directory);
// A second handle on `held`, a handle the program holds on its current
// directory (the working directory's lock), named as OpenCurrentDirectory
// names it: the files in it by their names alone.
Directory CurrentDirectoryFrom(const Directory& held);

// The same directory: the same device and inode.
bool SameDirectory(const Directory& first, const Directory& second);

// The spelling on disk of the entry `name` stands for (see above).
std::string NameOnDisk(const Directory& directory, std::string_view name);

// The DOS path and the host path of a name in the directory, for reports and
// the fault hook.
std::string DosPathIn(const Directory& directory, std::string_view name);
std::string HostPathIn(const Directory& directory, std::string_view nameOnDisk);

// OpenFile of host_files.h, in the directory: the same modes, the same
// refusals (only regular files; CreateTruncate removes what stands under the
// name and creates exclusively, never through a link).
File OpenFileIn(const Directory& directory, std::string_view name, OpenMode mode);

// An unnamed scratch file in the directory (see OpenScratchFileBeside).
File OpenScratchFileIn(const Directory& directory);

// Size of an existing file; -1 when there is none (or it is a directory).
std::int64_t FileSizeIn(const Directory& directory, std::string_view name);

// The file a name stands for, through links or not (see file_identity.h).
FileIdentity IdentityIn(const Directory& directory, std::string_view name, Links links);

// Removes a file; a missing one is error 53 / is passed over (returns false).
void DeleteFileIn(const Directory& directory, std::string_view name);
bool DeleteFileInIfExists(const Directory& directory, std::string_view name);
// Removes every entry equal to the name without regard to case (each a file:
// a directory among them is error 75); returns how many it removed.
int DeleteEverySpellingIn(const Directory& directory, std::string_view name);

// renameat(2) within the directory: replaces the target in one step. The
// target keeps the spelling it has on disk when it exists: the rename names
// the entry by that spelling.
void RenameIn(const Directory& directory, std::string_view from, std::string_view to);

// linkat(2) within the directory; false (no throw) where the file system has
// no hard links (EPERM, EOPNOTSUPP, EXDEV, EMLINK).
bool LinkIn(const Directory& directory, std::string_view from, std::string_view to);

// fsync of the directory, after renames, links and removals in it.
void SyncDirectory(const Directory& directory);

// The checks of host_files.h, in the directory: ReadableFileLength of a
// file in it, and CheckDirectoryTakesNewFile of the directory itself. They
// ask the fault hook as the path forms do.
std::int64_t ReadableFileLengthIn(const Directory& directory, std::string_view name);
void CheckDirectoryTakesNewFile(const Directory& directory);

// CopyFile of host_files.h, in the directory: `to` created as CreateTruncate
// creates, the bytes of `from` copied, synced and closed.
void CopyFileIn(const Directory& directory, std::string_view from, std::string_view to);

// Every byte of an open file, from its file position on, written to another.
void CopyContents(const File& source, const File& target);

// CopyOwnerAndMode of file_identity.h, in the directory.
void CopyOwnerAndModeIn(const Directory& directory, std::string_view from, std::string_view to);

}  // namespace Platform
