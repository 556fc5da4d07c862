// Locks on directories: a program's claim on the databases it reads or
// rewrites and on its working directory (work files, parameter file).
//
// A lock is flock(2) on a descriptor of the directory itself, opened
// read-only and close-on-exec. No file is created for it, so nothing new
// appears in a database directory. The kernel drops the lock when the
// descriptor is closed: when its owner is destroyed, when the program ends,
// and when it is killed (kill -9 included), so a lock is never left stale.
// Every spelling of a directory (relative, absolute, through a symbolic
// link, in another case, from any working directory) reaches the same
// inode and so the same lock.
//
// Kinds: Shared for a directory that is only read, Exclusive for a database
// that will be rewritten and for a working directory. Shared locks admit one
// another; an exclusive lock admits no other lock. Two descriptors conflict
// even within one process, so a program keeps its locks in one
// DirectoryLocks, which locks each directory once whatever its spellings.
//
// Calling sequence, before anything is created or changed:
//   Platform::DirectoryLocks locks;                  // lives until the end
//   if (LockDirectory(locks, ".\\", LockKind::Exclusive) == LockResult::InUse) ...
//   for each database path:
//       if (LockDirectory(locks, path, kind) == LockResult::InUse) ...  // refuse it
//   ReleaseLocksExcept(locks, {".\\", paths the run works on...});  // the rest let go
//   ... the run ...
//   ReleaseLocks(locks) or the end of the program.
//
// Failures: a lock is never waited for. A directory that another program
// has locked in a conflicting way is LockResult::InUse, a result and not an
// exception, so that the caller can name the database. A directory that
// cannot be opened throws RunTimeError: missing (or not a directory) 76, no
// permission to read it 70; a file system that cannot lock a directory 73.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LockKind { Shared, Exclusive };
enum class LockResult { Taken, InUse };

// The owner of one lock: the directory's descriptor. Move-only; the lock is
// released when the owner is destroyed or given another lock.
struct DirectoryLock {
    int descriptor = -1;
    LockKind kind = LockKind::Shared;
    std::uint64_t device = 0;  // the directory's identity, for telling spellings apart
    std::uint64_t inode = 0;

    DirectoryLock() = default;
    DirectoryLock(DirectoryLock&& other) noexcept;
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock();
    bool IsHeld() const { return descriptor >= 0; }
};

// Locks one directory (a DOS path, "\" at the end or not) into `lock`,
// which releases what it held before. On InUse `lock` holds nothing.
LockResult TryLockDirectory(std::string_view dosDirectory, LockKind kind, DirectoryLock& lock);

// The locks of one program.
struct DirectoryLocks {
    std::vector<DirectoryLock> held;
};

// Locks a directory as one of the program's locks. A directory the set
// already holds is not locked again: a kind no stronger than the one held is
// Taken at once; Exclusive where Shared is held converts the lock. flock
// converts by dropping the shared lock and then taking the exclusive one, so
// a refused conversion (InUse) takes the shared lock back; only when another
// program took the directory in that instant is it no longer held.
LockResult LockDirectory(DirectoryLocks& locks, std::string_view dosDirectory, LockKind kind);

// Releases every lock of the set.
void ReleaseLocks(DirectoryLocks& locks);

// Releases the locks of the set on every directory but those named (in any
// spelling); a named directory the set does not hold stays unlocked, one
// that cannot be opened is passed over. Never throws.
void ReleaseLocksExcept(DirectoryLocks& locks, const std::vector<std::string>& keptDosDirectories);

}  // namespace Platform
