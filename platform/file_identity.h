// What a name stands for on the host: which file it is, of what kind, and the
// owner and permissions that a replacement carries over.
//
// FileIdentity is one look at a file: device and inode, size, modification
// time and kind. Two looks that are SameFile() saw the same file with the
// same contents as far as the file system tells: an index the DOS recipe
// manager rewrote or edited in place meanwhile (it knows no lock) differs in
// inode, size or modification time.
//
// Calling sequence of a replacement that must not lose an edit made during
// the run:
//   FileIdentity read = IdentityOf(reader.file);             // when opened
//   ... the new file is written ...
//   if (!SameFile(read, IdentityOf(indexPath, Links::Follow))) -> keep it
//   CopyOwnerAndMode(indexPath, newPath);                    // before the rename
//
// Failures: IdentityOf() of a missing name (or one below a missing
// directory) is a FileIdentity with exists false; other failures of the look
// throw RunTimeError with the file's error number. CopyOwnerAndMode() throws
// the error of a failing look or open, and of a change of owner or mode that
// fails for another reason than the ones it passes over (see there). These
// calls only look or change metadata: the fault hook of host_files.h is not
// asked; SetMetadataFaultHook() fails the changes of owner and mode in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/host_files.h"

struct stat;

namespace Platform {

enum class FileKind { Missing, Regular, Directory, SymbolicLink, Other };
enum class Links { Follow, DoNotFollow };

struct FileIdentity {
    bool exists = false;
    FileKind kind = FileKind::Missing;  // SymbolicLink only from a look that does not follow
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool readOnly = false;  // its owner may not write it: the DOS read-only attribute
};

// The file a DOS path names: through symbolic links (Follow) or the entry
// itself (DoNotFollow).
FileIdentity IdentityOf(std::string_view dosPath, Links links);

// The file an open descriptor holds.
FileIdentity IdentityOf(const File& file);

// What a stat(2) of a file found.
FileIdentity IdentityOfStat(const struct stat& info);

// True when both looks found a file and it is the same inode with the same
// size and modification time.
bool SameFile(const FileIdentity& first, const FileIdentity& second);

// The entry under the name is a symbolic link (dangling or not).
bool IsSymbolicLink(std::string_view dosPath);

// The name reaches a regular file (through symbolic links).
bool IsRegularFile(std::string_view dosPath);

// Gives the file toDosPath (a regular file, not reached through a link) the
// permission bits of fromDosPath and, where the process may, its owner and
// group: the owner only as root, the group where the process belongs to it;
// an owner or group it may not give is left as it is. The owner is changed
// first, because a change of owner clears the set-user-ID bit. Best effort
// where the file system keeps no owners or modes (FAT, also through FUSE):
// a change refused with ENOSYS, EOPNOTSUPP or EPERM is left out, and the
// file keeps the owner and mode that the file system gives it.
void CopyOwnerAndMode(std::string_view fromDosPath, std::string_view toDosPath);

// The step of CopyOwnerAndMode once both files are found: the owner, group
// and permission bits of `source` given to the open file `target`, a regular
// file (anything else is error 75), best effort as above.
void GiveOwnerAndMode(const File& target, const struct stat& source);

// Fault injection for tests: the hook is asked before each change of owner
// (fchown) and of mode (fchmod) that GiveOwnerAndMode makes, and returns 0
// to let it happen or an errno value to fail it. Set while no other thread
// runs; nullptr removes it.
enum class MetadataCall { ChangeOwner, ChangeMode };
void SetMetadataFaultHook(std::function<int(MetadataCall)> hook);

}  // namespace Platform
