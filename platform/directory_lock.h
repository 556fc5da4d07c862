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
// The descriptor a lock is on is the directory's handle (directory.h): the
// one through which every file of the directory is reached afterwards. The
// set hands out a handle for each spelling it locked (LockedDirectory), with
// the DOS path as that spelling names it, so that errors report the path the
// user gave; every spelling of one directory has the lock's identity.
//
// Calling sequence, before anything is created or changed:
//   Platform::DirectoryLocks locks;                  // lives until the end
//   if (LockDirectory(locks, ".\\", LockKind::Exclusive) == LockResult::InUse) ...
//   a path check, which takes no lock:
//       if (TestLock(directory, LockKind::Shared) == LockResult::InUse) ...  // a run holds it
//   at the start of a run, for each database path:
//       if (LockDirectory(locks, path, kind) == LockResult::InUse) ...  // refuse it, or
//       ReleaseLocksExcept(locks, {...}); PauseBeforeNextTry(tries++); ... // wait and try again
//   const Platform::Directory& dir = *LockedDirectory(locks, path);     // the run's handle
//   ... the run ...
//   ReleaseLocks(locks) or the end of the program.
//
// Failures: a lock is never waited for here; a caller that waits tries
// again after PauseBeforeNextTry. A directory that another program
// has locked in a conflicting way is LockResult::InUse, a result and not an
// exception, so that the caller can name the database (lock_holder.h tells
// who holds it). A directory that
// cannot be opened throws RunTimeError without a path: missing (or not a
// directory) 76, no permission to read it 70; a file system that cannot lock
// a directory 73. Opening a directory to lock it does not ask the fault hook
// of host_files.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"

namespace Platform {

enum class LockKind { Shared, Exclusive };
enum class LockResult { Taken, InUse };

// The owner of one lock: the directory's handle, which the lock is on.
// Move-only; the lock is released when the owner is destroyed or given
// another lock.
struct DirectoryLock {
    Directory directory;
    LockKind kind = LockKind::Shared;

    bool IsHeld() const { return directory.IsOpen(); }
};

// Opens a directory to lock it (a DOS path, "\" at the end or not), failing
// as told above.
Directory OpenDirectoryToLock(std::string_view dosDirectory);

// Locks one directory into `lock`, which releases what it held before. On
// InUse `lock` holds nothing.
LockResult TryLockDirectory(std::string_view dosDirectory, LockKind kind, DirectoryLock& lock);
LockResult TryLockDirectory(Directory directory, LockKind kind, DirectoryLock& lock);

// Whether a lock of that kind could be taken on the directory now: the lock
// is taken without waiting and let go at once, on the handle given (one
// that holds no lock of its own: letting go would drop that one too).
// InUse when another descriptor holds the directory in the way.
LockResult TestLock(const Directory& directory, LockKind kind);

// The pause before the next try of a lock that is waited for: 10 ms after
// the first try, doubling to a quarter of a second. A signal that arrives
// ends it early (the caller then looks at InterruptRequested, signals.h).
void PauseBeforeNextTry(int triesSoFar);

// The locks of one program: one per directory, and a handle for every
// spelling that was locked (its own descriptor on the same directory).
struct DirectoryLocks {
    std::vector<DirectoryLock> held;
    std::vector<Directory> spellings;
};

// Locks a directory as one of the program's locks. A directory the set
// already holds is not locked again: a kind no stronger than the one held is
// Taken at once; Exclusive where Shared is held converts the lock. flock
// converts by dropping the shared lock and then taking the exclusive one, so
// a refused conversion (InUse) takes the shared lock back; only when another
// program took the directory in that instant is it no longer held. The form
// with a Directory locks that handle (opened by the caller).
LockResult LockDirectory(DirectoryLocks& locks, std::string_view dosDirectory, LockKind kind);
LockResult LockDirectory(DirectoryLocks& locks, Directory directory, LockKind kind);

// The handle of a directory the set holds, as the spelling dosDirectory
// (compared as text, "\" at the end or not) was locked last; nullptr when
// that spelling was not locked or its directory's lock was let go.
const Directory* LockedDirectory(const DirectoryLocks& locks, std::string_view dosDirectory);

// Releases every lock of the set.
void ReleaseLocks(DirectoryLocks& locks);

// Releases the locks of the set on every directory but those given; a
// directory given that the set does not hold stays unlocked. Never throws.
void ReleaseLocksExcept(DirectoryLocks& locks, const std::vector<const Directory*>& kept);

}  // namespace Platform
