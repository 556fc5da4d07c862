// mmap(), madvise() and the SIGBUS guard of MappedFile.
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/run_time_error.h"

namespace Platform {

namespace {

// The windows of live mappings, for the SIGBUS handler. A slot is in use
// while its begin is not 0.
struct GuardedRange {
    volatile std::uintptr_t begin;
    volatile std::uintptr_t end;
    // Set by the handler and cleared when the slot is taken or given back, not when the window
    // moves, so a failure in an earlier window still reaches CheckMapped.
    volatile sig_atomic_t failed;
};
constexpr int GuardSlots = 16;
GuardedRange guarded[GuardSlots];
bool slotTaken[GuardSlots];
struct sigaction previousBusAction;

void PassOn(int signalNumber, siginfo_t* info, void* context) {
    const struct sigaction& previous = previousBusAction;
    // SA_SIGINFO tells which of the two handler members is the valid one, so the flag is looked at
    // before either is called.
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signalNumber, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signalNumber);
        return;
    }
    // The default action: on return the access faults again and ends the program.
    struct sigaction plain;
    std::memset(&plain, 0, sizeof plain);
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signalNumber, &plain, nullptr);
}

// A page of a live mapping that cannot be read becomes a page of zeros, and
// its mapping is marked failed for the reader to throw.
void OnBusError(int signalNumber, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardedRange& range : guarded) {
        // An address outside the live windows is not this guard's business and goes on to PassOn
        // below.
        if (range.begin == 0 || address < range.begin || address >= range.end) continue;
        // With pages of 4096 bytes, a fault at 0x12345 gives page 0x12000. MAP_FIXED then replaces
        // that one page in place, and the interrupted read runs again and finds zeros.
        const std::uintptr_t page = address & ~static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE) - 1);
        void* mended = ::mmap(reinterpret_cast<void*>(page), static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)),
                              PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (mended == MAP_FAILED) break;
        range.failed = 1;
        return;
    }
    PassOn(signalNumber, info, context);
}

// Makes OnBusError the SIGBUS handler, keeping the one before it.
void InstallGuard() {
    struct sigaction current;
    ::sigaction(SIGBUS, nullptr, &current);
    // MapFile comes here for each new map. Saving our own handler as the previous one would make
    // PassOn call OnBusError without end.
    if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError) return;
    previousBusAction = current;
    struct sigaction ours;
    std::memset(&ours, 0, sizeof ours);
    ours.sa_sigaction = OnBusError;
    // SA_NODEFER leaves SIGBUS unblocked while the handler runs, so an earlier handler called by
    // PassOn may leave by a long jump without the signal staying blocked.
    ours.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&ours.sa_mask);
    ::sigaction(SIGBUS, &ours, nullptr);
}

// Returns -1 when all slots are taken. Such a map still works, but a bus error in it goes to
// PassOn and CheckMapped has no flag to look at.
int TakeGuardSlot() {
    for (int slot = 0; slot < GuardSlots; ++slot)
        if (!slotTaken[slot]) {
            slotTaken[slot] = true;
            guarded[slot].begin = 0;
            guarded[slot].failed = 0;
            return slot;
        }
    return -1;
}

void GuardWindow(const MappedFile& map) {
    if (map.guard < 0) return;
    GuardedRange& range = guarded[map.guard];
    // The order matters because a signal can arrive between these stores: begin is 0 while end
    // changes, so the handler does not pair the new begin with the old end.
    range.begin = 0;
    range.end = reinterpret_cast<std::uintptr_t>(map.base) + static_cast<std::uintptr_t>(map.windowLength);
    range.begin = reinterpret_cast<std::uintptr_t>(map.base);
}

std::int64_t RoundDown(std::int64_t value, std::int64_t unit) { return value / unit * unit; }
std::int64_t RoundUp(std::int64_t value, std::int64_t unit) { return (value + unit - 1) / unit * unit; }

void ReleaseWindow(MappedFile& map) {
    // The slot is emptied before munmap, since afterwards the addresses may belong to another
    // mapping, which the handler must not overwrite with zeros.
    if (map.guard >= 0) guarded[map.guard].begin = 0;
    if (map.base != nullptr)
        ::munmap(const_cast<std::uint8_t*>(map.base), static_cast<std::size_t>(map.windowLength));
    map.base = nullptr;
    map.windowLength = 0;
}

// Maps the window that holds [offset, offset + size), all of the file when
// there are no windows.
void MapWindow(MappedFile& map, std::int64_t offset, std::size_t size) {
    const std::int64_t page = PageSize();
    std::int64_t start = 0, end = map.length;
    if (map.options.window > 0) {
        // mmap needs a start on a page boundary. With 4096-byte pages, a window of 10000 and a
        // piece of 100 bytes at 5000 in a long file, start is 4096 and end is 4096 + 12288 =
        // 16384. A piece larger than the window stretches it, and the end of the file cuts it off.
        start = RoundDown(offset, page);
        end = std::min(map.length, std::max(start + RoundUp(map.options.window, page),
                                            offset + static_cast<std::int64_t>(size)));
    }
    // Pointers into the old window die here. If mmap then fails, base stays null and the next
    // Reach tries to map again.
    ReleaseWindow(map);
    void* at = ::mmap(nullptr, static_cast<std::size_t>(end - start), PROT_READ, MAP_SHARED, map.descriptor, start);
    if (at == MAP_FAILED) throw RunTimeError(ErrorNumberForErrno(errno));
    ::madvise(at, static_cast<std::size_t>(end - start),
              map.options.access == MapAccess::Random ? MADV_RANDOM : MADV_SEQUENTIAL);
    map.base = static_cast<const std::uint8_t*>(at);
    map.windowStart = start;
    map.windowLength = end - start;
    map.keptFrom = start;
    map.charged = 0;
    GuardWindow(map);
}

// The start must lie on a page boundary, as windowStart and the rounded offsets do. The range
// stays mapped: a dropped file page is read in again at the next access, so earlier pointers into
// the window remain usable.
void Drop(MappedFile& map, std::int64_t from, std::int64_t to) {
    if (to > from)
        ::madvise(const_cast<std::uint8_t*>(map.base) + (from - map.windowStart), static_cast<std::size_t>(to - from),
                  MADV_DONTNEED);
}

// The piece's address within the window, after the window has been moved
// to it and the pages over the bound dropped.
const std::uint8_t* Reach(MappedFile& map, std::int64_t offset, std::size_t size) {
    CheckMapped(map);
    const auto wanted = static_cast<std::int64_t>(size);
    // Comparing with length - wanted avoids an overflow in offset + wanted. For a length of 100,
    // 20 bytes at 90 fail because 90 > 80.
    if (offset < 0 || wanted > map.length || offset > map.length - wanted) throw RunTimeError(ErrorInputPastEnd);
    // An empty piece gets a valid address even at the end of the file or in an empty file, where
    // nothing is mapped.
    if (size == 0) {
        static const std::uint8_t nothing = 0;
        return &nothing;
    }
    if (map.base == nullptr || offset < map.windowStart || offset + wanted > map.windowStart + map.windowLength)
        MapWindow(map, offset, size);
    const std::int64_t limit = map.options.residentLimit;
    if (limit > 0) {
        if (map.options.access == MapAccess::Sequential) {
            const std::int64_t page = RoundDown(offset, PageSize());
            if (page < map.keptFrom) map.keptFrom = page;  // went back: those pages come in again
            // With a limit of 8192, 4096-byte pages and keptFrom 0, offset 8192 drops nothing.
            // Offset 12300 drops bytes 0 to 12287 and keeps the page at 12288, where the piece
            // starts.
            if (offset - map.keptFrom > limit) {
                Drop(map, map.keptFrom, page);
                map.keptFrom = page;
            }
        } else {
            // One access can bring in more memory than was asked for, so a small piece is charged
            // as a whole LargestFolio. The sum is an estimate: pieces on the same page are charged
            // again each time.
            const std::int64_t charge = std::max(wanted, LargestFolio);
            if (map.charged + charge > limit) {
                Drop(map, map.windowStart, map.windowStart + map.windowLength);
                map.charged = 0;
            }
            map.charged += charge;
        }
    }
    return map.base + (offset - map.windowStart);
}

}  // namespace

std::int64_t PageSize() {
    static const std::int64_t size = ::sysconf(_SC_PAGESIZE);
    return size;
}

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

// The guard slot moves along with the window, whose address does not change, so the handler's
// entry stays right. The source is left with no descriptor, window or slot, and its destructor
// releases nothing. The move constructor also comes through here, so the default member values
// must mean "nothing mapped".
MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this == &other) return *this;
    UnmapFile(*this);
    descriptor = std::exchange(other.descriptor, -1);
    hostPath = std::move(other.hostPath);
    length = other.length;
    options = other.options;
    base = std::exchange(other.base, nullptr);
    windowStart = other.windowStart;
    windowLength = std::exchange(other.windowLength, 0);
    keptFrom = other.keptFrom;
    charged = other.charged;
    failedNumber = std::exchange(other.failedNumber, 0);
    guard = std::exchange(other.guard, -1);
    return *this;
}

MappedFile::~MappedFile() { UnmapFile(*this); }

MappedFile MapFile(const File& file, const MapOptions& options) {
    MappedFile map;
    map.hostPath = file.hostPath;
    map.options = options;
    // The length is taken once; bytes added to the file later are out of reach for this map.
    map.length = FileLength(file);
    // The map owns a duplicate descriptor, so the File may be closed while later windows are still
    // mapped and CheckMapped still asks for the size.
    map.descriptor = ::fcntl(file.descriptor, F_DUPFD_CLOEXEC, 0);
    if (map.descriptor < 0) throw RunTimeError(ErrorNumberForErrno(errno));
    InstallGuard();
    // The slot must be held before the first MapWindow, which enters the window's addresses in it.
    // If that throws, the destructor of map gives back the slot and the descriptor.
    map.guard = TakeGuardSlot();
    // Mapped at once, so that a file that cannot be mapped fails here.
    if (map.length > 0) MapWindow(map, 0, 1);
    return map;
}

void CopyMapped(MappedFile& map, std::int64_t offset, void* buffer, std::size_t size) {
    std::memcpy(buffer, Reach(map, offset, size), size);
    // A page can fail during the copy, after Reach has made its check. The buffer then holds zeros
    // in place of data, and this throw keeps them from being taken as file contents.
    CheckMapped(map);
}

// The pages are read after this returns, so the caller has to call CheckMapped once it has used
// the bytes and before it relies on them. The pointer holds until a later call moves the window or
// the map is released.
const std::uint8_t* MappedBytes(MappedFile& map, std::int64_t offset, std::size_t size) {
    return Reach(map, offset, size);
}

void CheckMapped(MappedFile& map) {
    // A failure is final for the map: later calls throw the same number without looking at the
    // file again.
    if (map.failedNumber != 0) throw RunTimeError(map.failedNumber);
    // The reads before this call happen before the look at the flag.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (map.guard < 0 || guarded[map.guard].failed == 0) return;
    struct stat info;
    // A file cut from 10000 bytes to 4096 after mapping is reported as input past the end; a file
    // that still has its length, or cannot be asked, as a device error.
    const bool shorter = ::fstat(map.descriptor, &info) == 0 && info.st_size < map.length;
    map.failedNumber = shorter ? ErrorInputPastEnd : ErrorDeviceIo;
    throw RunTimeError(map.failedNumber);
}

void DropMappedPages(MappedFile& map) {
    if (map.base == nullptr) return;
    Drop(map, map.windowStart, map.windowStart + map.windowLength);
    map.keptFrom = map.windowStart;
    map.charged = 0;
}

void UnmapFile(MappedFile& map) {
    // The window goes first, while guard still names the slot to empty; after that the slot can be
    // handed to another map. A second call finds nothing left to release.
    ReleaseWindow(map);
    if (map.guard >= 0) {
        guarded[map.guard].failed = 0;
        slotTaken[map.guard] = false;
        map.guard = -1;
    }
    if (map.descriptor >= 0) ::close(map.descriptor);
    map.descriptor = -1;
}

}  // namespace Platform
