/*
 * Starts data flushes that run beside the program, driving a two-entry io_uring through raw system
 * calls. StartEarlySync sets up and maps the queue, RequestEarlySync takes in the previous flush
 * through Collect and then submits one fsync entry, and FinishEarlySync waits in Collect for the
 * last one. The state between calls is the queue pointer and inProgress; a null queue makes
 * requests do nothing. Program and kernel share the ring memory without a lock, so the order of
 * its loads and stores matters.
 */
#include "platform/early_sync.h"

#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/run_time_error.h"

namespace Platform {

// One io_uring of two entries: its descriptor and the three shared mappings.
struct EarlySyncQueue {
    // The -1 and MAP_FAILED defaults mark what has not been acquired yet, so that a half-built
    // queue can be closed.
    int descriptor = -1;
    void* rings = MAP_FAILED;  // submission ring (and completion ring with a single mapping)
    std::size_t ringsSize = 0;
    void* completionRing = MAP_FAILED;  // only when mapped on its own
    std::size_t completionRingSize = 0;
    io_uring_sqe* entries = static_cast<io_uring_sqe*>(MAP_FAILED);
    std::size_t entriesSize = 0;

    // These point into the mappings above and own nothing; they dangle once the queue is closed.
    unsigned* submissionTail = nullptr;
    unsigned* submissionMask = nullptr;
    unsigned* submissionArray = nullptr;
    unsigned* completionHead = nullptr;
    unsigned* completionTail = nullptr;
    unsigned* completionMask = nullptr;
    io_uring_cqe* completions = nullptr;
};

// Releases only what MapQueue got as far as acquiring, so it also serves a setup that failed
// midway.
void EarlySyncQueueCloser::operator()(EarlySyncQueue* queue) const {
    if (queue->entries != MAP_FAILED) ::munmap(queue->entries, queue->entriesSize);
    if (queue->completionRing != MAP_FAILED) ::munmap(queue->completionRing, queue->completionRingSize);
    if (queue->rings != MAP_FAILED) ::munmap(queue->rings, queue->ringsSize);
    // The kernel tears the queue down on its own; a flush in progress finishes.
    if (queue->descriptor >= 0) ::close(queue->descriptor);
    delete queue;
}

namespace {

// The kernel gives its offsets in bytes, hence the addition on a char pointer before the cast.
template <typename T>
T* At(void* base, unsigned offset) {
    return reinterpret_cast<T*>(static_cast<char*>(base) + offset);
}

// On false the mappings made so far stay recorded in queue, for its closer to release.
bool MapQueue(EarlySyncQueue& queue, const io_uring_params& params) {
    // The index array ends the submission ring, so its offset plus its length is the size: at
    // offset 128 with 2 entries, 128 + 2 * 4 = 136 bytes.
    queue.ringsSize = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    std::size_t completionSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    const bool single = (params.features & IORING_FEAT_SINGLE_MMAP) != 0;
    // A single mapping has to cover both rings, so the larger size counts.
    if (single && completionSize > queue.ringsSize) queue.ringsSize = completionSize;
    queue.rings = ::mmap(nullptr, queue.ringsSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                         queue.descriptor, IORING_OFF_SQ_RING);
    if (queue.rings == MAP_FAILED) return false;
    void* completionBase = queue.rings;
    if (!single) {
        queue.completionRingSize = completionSize;
        queue.completionRing = ::mmap(nullptr, completionSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                                      queue.descriptor, IORING_OFF_CQ_RING);
        if (queue.completionRing == MAP_FAILED) return false;
        completionBase = queue.completionRing;
    }
    queue.entriesSize = params.sq_entries * sizeof(io_uring_sqe);
    void* entries = ::mmap(nullptr, queue.entriesSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                           queue.descriptor, IORING_OFF_SQES);
    if (entries == MAP_FAILED) return false;
    queue.entries = static_cast<io_uring_sqe*>(entries);

    queue.submissionTail = At<unsigned>(queue.rings, params.sq_off.tail);
    queue.submissionMask = At<unsigned>(queue.rings, params.sq_off.ring_mask);
    queue.submissionArray = At<unsigned>(queue.rings, params.sq_off.array);
    queue.completionHead = At<unsigned>(completionBase, params.cq_off.head);
    queue.completionTail = At<unsigned>(completionBase, params.cq_off.tail);
    queue.completionMask = At<unsigned>(completionBase, params.cq_off.ring_mask);
    queue.completions = At<io_uring_cqe>(completionBase, params.cq_off.cqes);
    return true;
}

// Returns the number of entries the kernel took, or -1 with errno set.
long Enter(int descriptor, unsigned toSubmit, unsigned minComplete, unsigned flags) {
    return ::syscall(__NR_io_uring_enter, descriptor, toSubmit, minComplete, flags, nullptr, 0);
}

// Takes the result of the flush in progress (waiting for it when wait is
// set) and throws its error. True when none is in progress any more.
bool Collect(EarlySync& early, bool wait) {
    if (!early.inProgress) return true;
    EarlySyncQueue& queue = *early.queue;
    for (;;) {
        unsigned head = *queue.completionHead;
        // The acquire load makes the completion entry visible before it is read below; the head
        // needs none, since only the program moves it.
        unsigned tail = __atomic_load_n(queue.completionTail, __ATOMIC_ACQUIRE);
        if (head != tail) {
            // Head and tail count on without wrapping and the mask picks the slot: with mask 3,
            // head 5 reads slot 1. The result is copied before the new head gives the slot back to
            // the kernel.
            int result = queue.completions[head & *queue.completionMask].res;
            __atomic_store_n(queue.completionHead, head + 1, __ATOMIC_RELEASE);
            // Cleared before any throw, or a later call would wait for a completion already taken.
            early.inProgress = false;
            // A file system that cannot flush this way leaves it to the final fsync.
            if (result == -EINVAL || result == -EOPNOTSUPP) {
                // True can thus come with a null queue, which RequestEarlySync checks for again.
                early.queue.reset();
                return true;
            }
            if (result < 0) throw RunTimeError(ErrorNumberForErrno(-result));
            return true;
        }
        if (!wait) return false;
        if (Enter(queue.descriptor, 0, 1, IORING_ENTER_GETEVENTS) < 0 && errno != EINTR) {
            // The queue itself failed: nothing more is known of the flush.
            int error = errno;
            early.inProgress = false;
            early.queue.reset();
            throw RunTimeError(ErrorNumberForErrno(error));
        }
    }
}

}  // namespace

EarlySync StartEarlySync() {
    EarlySync early;
    io_uring_params params;
    // The kernel refuses a setup whose reserved fields are not zero.
    std::memset(&params, 0, sizeof params);
    int descriptor = static_cast<int>(::syscall(__NR_io_uring_setup, 2, &params));
    if (descriptor < 0) return early;
    std::unique_ptr<EarlySyncQueue, EarlySyncQueueCloser> queue(new EarlySyncQueue);
    // Owned from here on, so the return after a failed mapping closes the descriptor.
    queue->descriptor = descriptor;
    if (!MapQueue(*queue, params)) return early;
    early.queue = std::move(queue);
    return early;
}

void RequestEarlySync(EarlySync& early, const File& file) {
    if (!early.queue || !file.IsOpen()) return;
    if (!Collect(early, false) || !early.queue) return;
    EarlySyncQueue& queue = *early.queue;
    unsigned tail = *queue.submissionTail;
    unsigned index = tail & *queue.submissionMask;
    io_uring_sqe& entry = queue.entries[index];
    // Slots are reused, so fields of an earlier request must not remain.
    std::memset(&entry, 0, sizeof entry);
    entry.opcode = IORING_OP_FSYNC;
    entry.fd = file.descriptor;
    entry.fsync_flags = IORING_FSYNC_DATASYNC;
    queue.submissionArray[index] = index;
    // The release store publishes the entry and its index before the new tail.
    __atomic_store_n(queue.submissionTail, tail + 1, __ATOMIC_RELEASE);
    long submitted;
    do {
        // Submits one entry and waits for none.
        submitted = Enter(queue.descriptor, 1, 0, 0);
    } while (submitted < 0 && errno == EINTR);
    if (submitted == 1) {
        early.inProgress = true;
    } else {
        // Not taken: no early flush from here on; the final fsync does it all.
        early.queue.reset();
    }
}

void FinishEarlySync(EarlySync& early) { Collect(early, true); }

}  // namespace Platform
