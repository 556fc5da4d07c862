// A read-only mapping of a file, for reading many small pieces of it (index
// records) without a system call each, while keeping what the mapping holds
// in memory within a bound.
//
// Calling sequence:
//   Platform::File file = Platform::OpenFile(path, Platform::OpenMode::Read);
//   Platform::MappedFile map = Platform::MapFile(file, options);
//   Platform::CopyMapped(map, offset, buffer, size);     // any number of times
//   Platform::UnmapFile(map);                            // or let it go
// MapFile keeps a descriptor of its own: the File may be closed after it.
// The bytes are those of the file as it is while it is read; the length is
// the file's length when it was mapped.
//
// Options:
//   access     Sequential (offsets mostly rising) or Random: told to the
//              kernel (madvise), which reads ahead or not accordingly.
//   window     0 maps the whole file at once; otherwise at most about that
//              many bytes are mapped at a time, and a piece outside them
//              moves the window to it (the old window's pages leave memory).
//   residentLimit
//              0 for no bound; otherwise the pages the mapping may hold in
//              memory (they count in the process's resident set). Sequential
//              access drops the pages behind the piece read last once more
//              than that lies behind it; random access drops all of them
//              once the pieces read since the last drop could have filled
//              it. A dropped page stays in the page cache and comes back at
//              the cost of a page fault.
//
// Cost on Linux: each page fault maps the whole folio the page cache holds
// the page in (up to 2 MiB for a file written in large blocks), so the bound
// is charged 2 MiB for each random piece. Random pieces within a tight bound
// therefore cost a fault each and are slower than pread; sequential reading
// and random reading without a bound are what a mapping is fast at.
//
// Failures throw RunTimeError with the message-table number of the errno
// (ErrorNumberForErrno): a file that cannot be mapped, for instance one
// opened for writing only (70). A piece past the mapped length is error 62.
// When reading the mapping fails underneath (the file was shortened by
// another program, or the disk failed: the kernel sends SIGBUS), the page
// reads as zeros and the call that read it throws: 62 when the file is now
// shorter, else 57. The SIGBUS handler this needs is installed by MapFile
// (other SIGBUS are passed to the handler that was there before) and only
// pages of live mappings are mended so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host_files.h"

namespace Platform {

enum class MapAccess { Sequential, Random };

struct MapOptions {
    MapAccess access = MapAccess::Sequential;
    std::int64_t window = 0;
    std::int64_t residentLimit = 0;
};

struct MappedFile {
    int descriptor = -1;
    std::string hostPath;
    std::int64_t length = 0;             // the file's length when mapped
    MapOptions options;
    const std::uint8_t* base = nullptr;  // the mapped window, or nullptr
    std::int64_t windowStart = 0;        // file offset of base (a page boundary)
    std::int64_t windowLength = 0;
    std::int64_t keptFrom = 0;           // sequential: pages before this offset are dropped
    std::int64_t charged = 0;            // random: bytes charged since the last drop
    int failedNumber = 0;                // the error of a page that failed; then every call throws it
    int guard = -1;                      // slot of the SIGBUS guard (16 mappings at once are guarded)

    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();
};

MappedFile MapFile(const File& file, const MapOptions& options);

// Copies size bytes from offset into buffer.
void CopyMapped(MappedFile& map, std::int64_t offset, void* buffer, std::size_t size);

// The bytes at offset, valid until the next call on the map. Call
// CheckMapped after reading them: bytes of a page that failed read as zeros.
const std::uint8_t* MappedBytes(MappedFile& map, std::int64_t offset, std::size_t size);

// Throws when a page of the mapping failed since the last check.
void CheckMapped(MappedFile& map);

// Drops every page the mapping holds from memory now.
void DropMappedPages(MappedFile& map);

// Unmaps and closes its descriptor; never throws.
void UnmapFile(MappedFile& map);

// The size of a page and of the largest folio a fault may map, in bytes.
std::int64_t PageSize();
inline constexpr std::int64_t LargestFolio = std::int64_t{2} << 20;

}  // namespace Platform
