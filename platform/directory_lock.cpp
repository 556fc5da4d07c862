/*
 * Takes, converts, tests and releases flock locks on directory handles, without ever waiting for
 * another holder. A set keeps two lists in step: held has one entry per directory and carries the
 * locks, spellings has a handle for each path text under which a directory was locked. Entries are
 * matched by device and inode, and a spelling counts while its directory is in held. Callers lock
 * first, then fetch the handle with LockedDirectory.
 */
#include "platform/directory_lock.h"

#include <sys/file.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/host_files.h"
#include "platform/run_time_error.h"

namespace Platform {

namespace {

int FlockOperation(LockKind kind) { return (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB; }

// flock on a descriptor; false when another holder is in the way. A file
// system that cannot lock the directory (EBADF, EOPNOTSUPP on some network
// file systems) is told apart from a missing lock table (ENOLCK) by nothing
// the caller could act on: all of them are error 73.
bool Flock(int descriptor, LockKind kind) {
    for (;;) {
        if (::flock(descriptor, FlockOperation(kind)) == 0) return true;
        // A signal may interrupt the call before it has decided anything, so it is simply made
        // again.
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        if (errno == EBADF || errno == EOPNOTSUPP) errno = ENOLCK;
        throw RunTimeError(ErrorNumberForErrno(errno));
    }
}

bool HeldByTheSet(const DirectoryLocks& locks, const Directory& directory) {
    return std::any_of(locks.held.begin(), locks.held.end(),
                       [&directory](const DirectoryLock& held) { return SameDirectory(held.directory, directory); });
}

// The spelling's handle replaces one kept under the same text.
void RememberSpelling(DirectoryLocks& locks, Directory directory) {
    // The old handle goes first, so one text never leads to two handles, even if the path has
    // since come to name another directory.
    std::erase_if(locks.spellings,
                  [&directory](const Directory& spelling) { return spelling.dosPath == directory.dosPath; });
    locks.spellings.push_back(std::move(directory));
}

}  // namespace

Directory OpenDirectoryToLock(std::string_view dosDirectory) { return OpenDirectoryUnasked(dosDirectory); }

LockResult TryLockDirectory(std::string_view dosDirectory, LockKind kind, DirectoryLock& lock) {
    // Released before the open: if that throws, `lock` is already empty, and an old lock on the
    // same directory cannot refuse the new one.
    lock = DirectoryLock();
    return TryLockDirectory(OpenDirectoryToLock(dosDirectory), kind, lock);
}

LockResult TryLockDirectory(Directory directory, LockKind kind, DirectoryLock& lock) {
    lock = DirectoryLock();
    if (!Flock(directory.descriptor, kind)) return LockResult::InUse;
    lock.directory = std::move(directory);
    lock.kind = kind;
    return LockResult::Taken;
}

LockResult TestLock(const Directory& directory, LockKind kind) {
    if (!Flock(directory.descriptor, kind)) return LockResult::InUse;
    ::flock(directory.descriptor, LOCK_UN);
    return LockResult::Taken;
}

void PauseBeforeNextTry(int triesSoFar) {
    long milliseconds = 10;
    // 0 or 1 tries give 10 ms, 2 give 20, 5 give 160; 6 reach 320, cut to 250 below. Stopping at
    // 250 also keeps a large count from overflowing.
    for (int i = 1; i < triesSoFar && milliseconds < 250; ++i) milliseconds *= 2;
    if (milliseconds > 250) milliseconds = 250;
    const struct timespec pause = {0, milliseconds * 1000000L};
    // Without SA_RESTART a signal's handler ends the sleep with EINTR.
    ::nanosleep(&pause, nullptr);
}

LockResult LockDirectory(DirectoryLocks& locks, std::string_view dosDirectory, LockKind kind) {
    return LockDirectory(locks, OpenDirectoryToLock(dosDirectory), kind);
}

LockResult LockDirectory(DirectoryLocks& locks, Directory directory, LockKind kind) {
    for (std::size_t i = 0; i < locks.held.size(); ++i) {
        DirectoryLock& held = locks.held[i];
        if (!SameDirectory(held.directory, directory)) continue;
        // Exclusive covers both kinds and Shared covers Shared, so the new handle is kept as a
        // spelling without a flock of its own.
        if (held.kind == LockKind::Exclusive || kind == LockKind::Shared) {
            RememberSpelling(locks, std::move(directory));
            return LockResult::Taken;
        }
        // Converts on the descriptor that has the lock; asking through the new handle would
        // collide with the program's own shared lock.
        if (Flock(held.directory.descriptor, LockKind::Exclusive)) {
            held.kind = LockKind::Exclusive;
            RememberSpelling(locks, std::move(directory));
            return LockResult::Taken;
        }
        if (!Flock(held.directory.descriptor, LockKind::Shared)) {
            // The shared lock is lost too, so the entry and its spellings go, and LockedDirectory
            // then returns nullptr. Erasing inside the loop is fine because the function returns
            // right after.
            locks.held.erase(locks.held.begin() + static_cast<long>(i));
            std::erase_if(locks.spellings,
                          [&locks](const Directory& spelling) { return !HeldByTheSet(locks, spelling); });
        }
        return LockResult::InUse;
    }
    if (!Flock(directory.descriptor, kind)) return LockResult::InUse;
    // Two handles are needed, one to carry the lock and one for the spelling, so the second is
    // made before the first is moved away.
    Directory spelling = DuplicateDirectory(directory);
    locks.held.push_back(DirectoryLock{std::move(directory), kind});
    RememberSpelling(locks, std::move(spelling));
    return LockResult::Taken;
}

// The pointer leads into locks.spellings, so it is good only until the set is next changed.
const Directory* LockedDirectory(const DirectoryLocks& locks, std::string_view dosDirectory) {
    std::string asked(dosDirectory);
    // "DB" is looked up as "DB\", while "DB/" and "C:" stay as they are.
    if (asked.empty() || (asked.back() != '\\' && asked.back() != '/' && asked.back() != ':')) asked += '\\';
    for (const Directory& spelling : locks.spellings)
        if (spelling.dosPath == asked && HeldByTheSet(locks, spelling)) return &spelling;
    return nullptr;
}

void ReleaseLocks(DirectoryLocks& locks) {
    locks.spellings.clear();
    locks.held.clear();
}

void ReleaseLocksExcept(DirectoryLocks& locks, const std::vector<const Directory*>& kept) {
    // Null entries in `kept` match nothing. Its pointers may lead into locks.spellings, so that
    // list is pruned last, when `kept` is no longer read.
    std::erase_if(locks.held, [&kept](const DirectoryLock& held) {
        return std::none_of(kept.begin(), kept.end(), [&held](const Directory* directory) {
            return directory && SameDirectory(*directory, held.directory);
        });
    });
    std::erase_if(locks.spellings, [&locks](const Directory& spelling) { return !HeldByTheSet(locks, spelling); });
}

}  // namespace Platform
