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
// carries out while the program goes on (through an io_uring queue; no
// thread of the program runs it); at most one is in progress, and a request
// made while one is still running does nothing. An early flush only shortens
// the final SyncFile: it never stands in for it, and the file is not safe on
// disk until SyncFile has returned.
//
// Failure: an early flush that fails is fatal like a failed fsync (its error
// may not be reported again by a later fsync): the next RequestEarlySync or
// FinishEarlySync throws RunTimeError with the error's number. Where the
// kernel offers no asynchronous flush, EarlySync is inactive and every call
// does nothing. An EarlySync dropped with a flush in progress leaves that
// flush to finish on its own (the file may be closed and deleted meanwhile).
#pragma once

#include <memory>

#include "platform/host_files.h"

namespace Platform {

struct EarlySyncQueue;  // the kernel's submission and completion queues
struct EarlySyncQueueCloser {
    void operator()(EarlySyncQueue* queue) const;
};

struct EarlySync {
    std::unique_ptr<EarlySyncQueue, EarlySyncQueueCloser> queue;  // null when inactive
    bool inProgress = false;
};

EarlySync StartEarlySync();
void RequestEarlySync(EarlySync& early, const File& file);
void FinishEarlySync(EarlySync& early);

}  // namespace Platform
