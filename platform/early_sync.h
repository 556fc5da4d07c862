// Early flushes of a file that is being written, so that its final fsync
// has little left to do.
//
// Calling sequence:
//   EarlySync early = StartEarlySync();      // never fails
//   ... WriteAll(file, ...) a large part ...
//   RequestEarlySync(early, file);           // start writing back what is written so far
//   ... more writes and requests ...
//   FinishEarlySync(early);                  // the end of the early flushes
//   SyncFile(file);                          // the real fsync, always needed
//
// A request starts the kernel's writeback of every dirty page of the file
// (sync_file_range with SYNC_FILE_RANGE_WRITE) and returns without waiting
// for it; the writeback goes on while the program writes the next part. It
// neither waits for pages already under writeback nor flushes the file's
// metadata, so an early flush only shortens the final SyncFile: it never
// stands in for it, and the file is not safe on disk until SyncFile has
// returned. FinishEarlySync leaves nothing to wait for; it marks where the
// requests end.
//
// Failure: a request that fails (EIO, ENOSPC, ...) throws RunTimeError with
// the error's number and the file's DOS path, as a failed fsync does. A file
// that cannot be flushed this way (a pipe, a file system or kernel without
// the call) makes EarlySync inactive: from then on every request does
// nothing and the final fsync does it all. A default-constructed EarlySync is
// inactive; so is a request for a file that is not open.
#pragma once

#include "platform/host_files.h"

namespace Platform {

struct EarlySync {
    bool active = false;
};

EarlySync StartEarlySync();
void RequestEarlySync(EarlySync& early, const File& file);
void FinishEarlySync(EarlySync& early);

}  // namespace Platform
