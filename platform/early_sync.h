// Early flushes of a file that is being written, so that its final fsync
// has little left to do.
//
// Calling sequence:
//   EarlySync early = StartEarlySync();      // never fails; may be inactive
//   ... WriteAll(file, ...) a large part ...
//   RequestEarlySync(early, file);           // flush what is written so far
//   ... more writes and requests ...
//   FinishEarlySync(early);                  // waits for the flush in progress
//   SyncFile(file);                          // the real fsync, always needed
//
// A request starts a flush of the file's data (fdatasync) that the kernel
// carries out while the program goes on; at most one is in progress, and a
// request made while one is still running does nothing. An early flush only
// shortens the final SyncFile: it never stands in for it, and the file is
// not safe on disk until SyncFile has returned.
//
// Failure: an early flush that fails is fatal like a failed fsync (its error
// may not be reported again by a later fsync): the next RequestEarlySync or
// FinishEarlySync throws RunTimeError with the error's number. Where the
// kernel offers no asynchronous flush, EarlySync is inactive and every call
// does nothing. The EarlySync must not outlive the file: its destruction
// waits for a flush in progress.
#pragma once

#include <cstdint>

#include "platform/host_files.h"

namespace Platform {

struct EarlySync {
    std::uint64_t context = 0;  // the kernel's asynchronous I/O context; 0 when inactive
    bool inProgress = false;

    EarlySync() = default;
    EarlySync(EarlySync&& other) noexcept;
    EarlySync& operator=(EarlySync&& other) noexcept;
    EarlySync(const EarlySync&) = delete;
    EarlySync& operator=(const EarlySync&) = delete;
    ~EarlySync();
};

EarlySync StartEarlySync();
void RequestEarlySync(EarlySync& early, const File& file);
void FinishEarlySync(EarlySync& early);

}  // namespace Platform
