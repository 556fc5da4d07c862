#include "platform/batched_reads.h"

#include <fcntl.h>
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host_calls.h"

namespace Platform {

namespace {

std::atomic<bool> ringsRefused{false};

int SetUpRing(unsigned entries, io_uring_params& params) {
    return static_cast<int>(::syscall(__NR_io_uring_setup, entries, &params));
}

int EnterRing(int ring, unsigned toSubmit, unsigned toWaitFor) {
    return static_cast<int>(
        ::syscall(__NR_io_uring_enter, ring, toSubmit, toWaitFor, IORING_ENTER_GETEVENTS, nullptr, 0));
}

void* MapRing(int ring, std::size_t bytes, off_t offset) {
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring, offset);
    return memory == MAP_FAILED ? nullptr : memory;
}

}  // namespace

// The rings shared with the kernel: submission queue (its index array and
// entries) and completion queue, as io_uring_setup(2) lays them out.
struct BatchedRing {
    int descriptor = -1;
    bool fixedFile = false;  // the file is registered as fixed file 0
    bool broken = false;     // a failed io_uring_enter: the pieces go to ReadAt from then on
    void* submissionRing = nullptr;
    std::size_t submissionRingBytes = 0;
    void* completionRing = nullptr;  // the same mapping as submissionRing where the kernel shares one
    std::size_t completionRingBytes = 0;
    io_uring_sqe* entries = nullptr;
    std::size_t entriesBytes = 0;
    unsigned entryCount = 0;

    unsigned* submissionHead = nullptr;
    unsigned* submissionTail = nullptr;
    unsigned submissionMask = 0;
    unsigned* submissionArray = nullptr;
    unsigned* completionHead = nullptr;
    unsigned* completionTail = nullptr;
    unsigned completionMask = 0;
    io_uring_cqe* completions = nullptr;

    BatchedRing() = default;
    BatchedRing(const BatchedRing&) = delete;
    BatchedRing& operator=(const BatchedRing&) = delete;
    ~BatchedRing() {
        if (entries) ::munmap(entries, entriesBytes);
        if (completionRing && completionRing != submissionRing) ::munmap(completionRing, completionRingBytes);
        if (submissionRing) ::munmap(submissionRing, submissionRingBytes);
        if (descriptor >= 0) ::close(descriptor);
    }
};

namespace {

// A ring for reads of `file`, or null where the host refuses one.
std::unique_ptr<BatchedRing> OpenRing(const File& file) {
    if (ringsRefused.load()) return nullptr;
    io_uring_params params{};
    // Completions are posted as the reads finish inside the submitting call;
    // no other thread needs to be interrupted for them.
    params.flags = IORING_SETUP_COOP_TASKRUN;
    int descriptor = SetUpRing(static_cast<unsigned>(MostPiecesAtOnce), params);
    if (descriptor < 0 && errno == EINVAL) {
        params = io_uring_params{};
        descriptor = SetUpRing(static_cast<unsigned>(MostPiecesAtOnce), params);
    }
    if (descriptor < 0) return nullptr;
    auto ring = std::make_unique<BatchedRing>();
    ring->descriptor = descriptor;
    ring->submissionRingBytes = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    ring->completionRingBytes = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    const bool oneMapping = (params.features & IORING_FEAT_SINGLE_MMAP) != 0;
    if (oneMapping) {
        ring->submissionRingBytes = std::max(ring->submissionRingBytes, ring->completionRingBytes);
        ring->completionRingBytes = ring->submissionRingBytes;
    }
    ring->submissionRing = MapRing(descriptor, ring->submissionRingBytes, IORING_OFF_SQ_RING);
    if (!ring->submissionRing) return nullptr;
    ring->completionRing = oneMapping ? ring->submissionRing
                                      : MapRing(descriptor, ring->completionRingBytes, IORING_OFF_CQ_RING);
    if (!ring->completionRing) return nullptr;
    ring->entriesBytes = params.sq_entries * sizeof(io_uring_sqe);
    ring->entries = static_cast<io_uring_sqe*>(MapRing(descriptor, ring->entriesBytes, IORING_OFF_SQES));
    if (!ring->entries) return nullptr;
    ring->entryCount = params.sq_entries;

    char* submission = static_cast<char*>(ring->submissionRing);
    ring->submissionHead = reinterpret_cast<unsigned*>(submission + params.sq_off.head);
    ring->submissionTail = reinterpret_cast<unsigned*>(submission + params.sq_off.tail);
    ring->submissionMask = *reinterpret_cast<unsigned*>(submission + params.sq_off.ring_mask);
    ring->submissionArray = reinterpret_cast<unsigned*>(submission + params.sq_off.array);
    char* completion = static_cast<char*>(ring->completionRing);
    ring->completionHead = reinterpret_cast<unsigned*>(completion + params.cq_off.head);
    ring->completionTail = reinterpret_cast<unsigned*>(completion + params.cq_off.tail);
    ring->completionMask = *reinterpret_cast<unsigned*>(completion + params.cq_off.ring_mask);
    ring->completions = reinterpret_cast<io_uring_cqe*>(completion + params.cq_off.cqes);

    // A registered file is taken hold of once, not at every read.
    int fileDescriptor = file.descriptor;
    ring->fixedFile =
        ::syscall(__NR_io_uring_register, descriptor, IORING_REGISTER_FILES, &fileDescriptor, 1) == 0;
    return ring;
}

// Reads pieces[0, count) (count at most the ring's entries) through the
// ring, each piece's result in got, its error (a positive errno) in
// errors[i]. Throws only where the hook refuses a read, before any is
// started; every read started is over when it returns.
void ReadThroughRing(BatchedRing& ring, const File& file, ReadPiece* pieces, std::size_t count, int* errors) {
    for (std::size_t i = 0; i < count; ++i)
        if (!HostCalls::Allowed(FileCall::Read, file.hostPath)) HostCalls::Fail(errno, file.hostPath, file.dosPath);

    const unsigned tail = *ring.submissionTail;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned slot = (tail + static_cast<unsigned>(i)) & ring.submissionMask;
        io_uring_sqe& entry = ring.entries[slot];
        std::memset(&entry, 0, sizeof entry);
        entry.opcode = IORING_OP_READ;
        entry.fd = ring.fixedFile ? 0 : file.descriptor;
        entry.flags = ring.fixedFile ? IOSQE_FIXED_FILE : 0;
        entry.off = static_cast<std::uint64_t>(pieces[i].offset);
        entry.addr = reinterpret_cast<std::uint64_t>(pieces[i].destination);
        entry.len = static_cast<std::uint32_t>(pieces[i].length);
        entry.user_data = i;
        ring.submissionArray[slot] = slot;
        pieces[i].got = 0;
        errors[i] = 0;
    }
    __atomic_store_n(ring.submissionTail, tail + static_cast<unsigned>(count), __ATOMIC_RELEASE);

    std::size_t completed = 0;
    auto reap = [&] {
        unsigned head = *ring.completionHead;
        const unsigned completionTail = __atomic_load_n(ring.completionTail, __ATOMIC_ACQUIRE);
        for (; head != completionTail; ++head, ++completed) {
            const io_uring_cqe& done = ring.completions[head & ring.completionMask];
            const std::size_t i = static_cast<std::size_t>(done.user_data);
            if (done.res < 0) errors[i] = -done.res;
            else pieces[i].got = static_cast<std::size_t>(done.res);
        }
        __atomic_store_n(ring.completionHead, head, __ATOMIC_RELEASE);
    };
    auto passing = [](int error) { return error == EINTR || error == EAGAIN || error == EBUSY; };
    while (completed < count) {
        const unsigned submitted = __atomic_load_n(ring.submissionHead, __ATOMIC_ACQUIRE) - tail;
        // The kernel waits only once it took every entry given.
        const unsigned waitFor = static_cast<unsigned>(count - completed);
        if (EnterRing(ring.descriptor, static_cast<unsigned>(count) - submitted, waitFor) < 0 && !passing(errno)) {
            const int error = errno;
            // The reads the kernel took may still be writing into the
            // caller's memory: every one is waited for before the failure
            // goes on, and the ring is not used again.
            ring.broken = true;
            const unsigned taken = __atomic_load_n(ring.submissionHead, __ATOMIC_ACQUIRE) - tail;
            reap();
            while (completed < taken) {
                if (EnterRing(ring.descriptor, 0, static_cast<unsigned>(taken - completed)) < 0 && !passing(errno))
                    std::abort();  // reads still running into memory about to be reused
                reap();
            }
            HostCalls::Fail(error, file.hostPath, file.dosPath);
        }
        reap();
    }
}

}  // namespace

BatchedReader::BatchedReader() = default;
BatchedReader::BatchedReader(BatchedReader&& other) noexcept = default;
BatchedReader& BatchedReader::operator=(BatchedReader&& other) noexcept = default;
BatchedReader::~BatchedReader() = default;

File ReopenForReading(const Directory& directory, const File& held) {
    File own;
    if (!directory.IsOpen() || !held.IsOpen()) return own;
    const std::string::size_type slash = held.hostPath.rfind('/');
    const std::string name = slash == std::string::npos ? held.hostPath : held.hostPath.substr(slash + 1);
    if (name.empty()) return own;
    const int descriptor = ::openat(directory.descriptor, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return own;
    struct stat opened;
    struct stat kept;
    if (::fstat(descriptor, &opened) != 0 || ::fstat(held.descriptor, &kept) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_dev != kept.st_dev || opened.st_ino != kept.st_ino) {
        ::close(descriptor);
        return own;
    }
    own.descriptor = descriptor;
    own.hostPath = held.hostPath;
    own.dosPath = held.dosPath;
    return own;
}

BatchedReader StartBatchedReads(const File& file) {
    BatchedReader reader;
    reader.file = &file;
    reader.ring = OpenRing(file);
    return reader;
}

bool ReadsInLists(const BatchedReader& reader) { return reader.ring != nullptr; }

void SetBatchedReadsRefused(bool refused) { ringsRefused.store(refused); }

std::size_t ReadPieces(BatchedReader& reader, ReadPiece* pieces, std::size_t count) {
    const File& file = *reader.file;
    if (!reader.ring || reader.ring->broken) {
        for (std::size_t i = 0; i < count; ++i) {
            pieces[i].got = ReadAt(file, pieces[i].offset, pieces[i].destination, pieces[i].length);
            if (pieces[i].got < pieces[i].length) return i;
        }
        return count;
    }
    int errors[MostPiecesAtOnce];
    const std::size_t most = std::min<std::size_t>(MostPiecesAtOnce, reader.ring->entryCount);
    for (std::size_t first = 0; first < count; first += most) {
        const std::size_t now = std::min(most, count - first);
        ReadThroughRing(*reader.ring, file, pieces + first, now, errors);
        // The results are taken in order, as reads one after another would
        // meet them: an interrupted or cut-short read is read on by ReadAt.
        for (std::size_t i = first; i < first + now; ++i) {
            ReadPiece& piece = pieces[i];
            const int error = errors[i - first];
            if (error != 0 && error != EINTR && error != EAGAIN && error != ECANCELED)
                HostCalls::Fail(error, file.hostPath, file.dosPath);
            if (piece.got == 0 && error == 0 && piece.length > 0) return i;  // the end of the file
            if (piece.got < piece.length)
                piece.got += ReadAt(file, piece.offset + static_cast<std::int64_t>(piece.got),
                                    static_cast<char*>(piece.destination) + piece.got, piece.length - piece.got);
            if (piece.got < piece.length) return i;
        }
    }
    return count;
}

}  // namespace Platform
