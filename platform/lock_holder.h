// Who holds a directory's lock: the program and process that another
// program's refusal can name ("in use by velmora (pid 4242)").
//
// The kernel lists every lock in /proc/locks, one a line, with the process
// that took it and the device and inode it is on:
//   1: FLOCK  ADVISORY  WRITE 4242 fe:00:10969234 0 EOF
// (device major and minor in hex, the inode in decimal; a line with "->" is
// a process waiting for that lock, not a holder). The holder's name is its
// /proc/PID/comm.
//
// Calling sequence, after a lock was refused (directory_lock.h):
//   Platform::LockHolder holder = Platform::HolderOfLock(directory, LockKind::Exclusive);
//   if (holder.pid > 0) ... holder.program, holder.pid ...
//
// Failures: none. A holder that cannot be told (no /proc, a process of
// another pid namespace, which the kernel lists as pid 0, one that ended
// meanwhile) is a LockHolder with pid 0; a holder whose name cannot be read
// keeps its pid and an empty program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/directory.h"
#include "platform/directory_lock.h"

namespace Platform {

struct LockHolder {
    int pid = 0;          // 0: not known
    std::string program;  // its name, "" when it cannot be read
};

// The first holder in the text of /proc/locks of a flock(2) lock on the
// device and inode that is in the way of a lock of the kind wanted: any
// holder of an exclusive lock wanted, a holder of an exclusive one
// (WRITE) for a shared lock. pid 0 when there is none. The pid alone: the
// program is not looked for.
LockHolder HolderInLockList(std::string_view locks, std::uint64_t device, std::uint64_t inode, LockKind wanted);

// The same for the directory, from /proc/locks, with the holder's program.
LockHolder HolderOfLock(const Directory& directory, LockKind wanted);

}  // namespace Platform
