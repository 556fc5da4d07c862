#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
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
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        if (errno == EBADF || errno == EOPNOTSUPP) errno = ENOLCK;
        throw RunTimeError(ErrorNumberForErrno(errno));
    }
}

// The directory opened read-only; its device and inode.
DirectoryLock OpenDirectory(std::string_view dosDirectory) {
    std::string hostPath = ResolveDosPath(dosDirectory);
    if (hostPath.empty()) hostPath = ".";
    DirectoryLock lock;
    lock.descriptor = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.descriptor < 0) {
        // The directory itself is missing: the path, not a file, is not found.
        throw RunTimeError(ErrorNumberForErrno(errno, true));
    }
    struct stat info;
    if (::fstat(lock.descriptor, &info) != 0) throw RunTimeError(ErrorNumberForErrno(errno));
    lock.device = static_cast<std::uint64_t>(info.st_dev);
    lock.inode = static_cast<std::uint64_t>(info.st_ino);
    return lock;
}

}  // namespace

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : descriptor(other.descriptor), kind(other.kind), device(other.device), inode(other.inode) {
    other.descriptor = -1;
}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        if (descriptor >= 0) ::close(descriptor);
        descriptor = other.descriptor;
        kind = other.kind;
        device = other.device;
        inode = other.inode;
        other.descriptor = -1;
    }
    return *this;
}

DirectoryLock::~DirectoryLock() {
    if (descriptor >= 0) ::close(descriptor);
}

LockResult TryLockDirectory(std::string_view dosDirectory, LockKind kind, DirectoryLock& lock) {
    lock = DirectoryLock();
    DirectoryLock opened = OpenDirectory(dosDirectory);
    if (!Flock(opened.descriptor, kind)) return LockResult::InUse;
    opened.kind = kind;
    lock = std::move(opened);
    return LockResult::Taken;
}

LockResult LockDirectory(DirectoryLocks& locks, std::string_view dosDirectory, LockKind kind) {
    DirectoryLock opened = OpenDirectory(dosDirectory);
    for (std::size_t i = 0; i < locks.held.size(); ++i) {
        DirectoryLock& held = locks.held[i];
        if (held.device != opened.device || held.inode != opened.inode) continue;
        if (held.kind == LockKind::Exclusive || kind == LockKind::Shared) return LockResult::Taken;
        if (Flock(held.descriptor, LockKind::Exclusive)) {
            held.kind = LockKind::Exclusive;
            return LockResult::Taken;
        }
        if (!Flock(held.descriptor, LockKind::Shared)) locks.held.erase(locks.held.begin() + static_cast<long>(i));
        return LockResult::InUse;
    }
    if (!Flock(opened.descriptor, kind)) return LockResult::InUse;
    opened.kind = kind;
    locks.held.push_back(std::move(opened));
    return LockResult::Taken;
}

void ReleaseLocks(DirectoryLocks& locks) { locks.held.clear(); }

void ReleaseLocksExcept(DirectoryLocks& locks, const std::vector<std::string>& keptDosDirectories) {
    std::set<std::pair<std::uint64_t, std::uint64_t>> kept;
    for (const std::string& directory : keptDosDirectories) {
        try {
            const DirectoryLock opened = OpenDirectory(directory);
            kept.insert({opened.device, opened.inode});
        } catch (const RunTimeError&) {
            // A directory that cannot be opened holds no lock of the set.
        }
    }
    std::erase_if(locks.held, [&kept](const DirectoryLock& held) { return !kept.contains({held.device, held.inode}); });
}

}  // namespace Platform
