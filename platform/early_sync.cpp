#include "platform/early_sync.h"

#include <linux/aio_abi.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/run_time_error.h"

namespace Platform {

namespace {

// Waits for the flush in progress (or only looks, when wait is false);
// throws its error. True when none is in progress any more.
bool Collect(EarlySync& early, bool wait) {
    if (!early.inProgress) return true;
    for (;;) {
        io_event event{};
        timespec noTime{0, 0};
        long got = ::syscall(SYS_io_getevents, early.context, 1L, 1L, &event, wait ? nullptr : &noTime);
        if (got < 0 && errno == EINTR) {
            if (wait) continue;
            return false;
        }
        if (got < 0) {
            // The context itself failed: nothing more is known of the flush.
            early.inProgress = false;
            throw RunTimeError(ErrorNumberForErrno(errno));
        }
        if (got == 0) return false;
        early.inProgress = false;
        if (event.res < 0) throw RunTimeError(ErrorNumberForErrno(static_cast<int>(-event.res)));
        return true;
    }
}

}  // namespace

EarlySync::EarlySync(EarlySync&& other) noexcept : context(other.context), inProgress(other.inProgress) {
    other.context = 0;
    other.inProgress = false;
}

EarlySync& EarlySync::operator=(EarlySync&& other) noexcept {
    if (this != &other) {
        if (context) ::syscall(SYS_io_destroy, context);
        context = other.context;
        inProgress = other.inProgress;
        other.context = 0;
        other.inProgress = false;
    }
    return *this;
}

// io_destroy waits for a flush in progress.
EarlySync::~EarlySync() {
    if (context) ::syscall(SYS_io_destroy, context);
}

EarlySync StartEarlySync() {
    EarlySync early;
    aio_context_t context = 0;
    if (::syscall(SYS_io_setup, 1, &context) == 0) early.context = context;
    return early;
}

void RequestEarlySync(EarlySync& early, const File& file) {
    if (!early.context || !file.IsOpen()) return;
    if (!Collect(early, false)) return;
    iocb request;
    std::memset(&request, 0, sizeof request);
    request.aio_fildes = static_cast<std::uint32_t>(file.descriptor);
    request.aio_lio_opcode = IOCB_CMD_FDSYNC;
    iocb* requests[1] = {&request};
    // A kernel that cannot flush this file asynchronously refuses the
    // request: the final fsync then does all of the work.
    if (::syscall(SYS_io_submit, early.context, 1L, requests) == 1) early.inProgress = true;
}

void FinishEarlySync(EarlySync& early) { Collect(early, true); }

}  // namespace Platform
