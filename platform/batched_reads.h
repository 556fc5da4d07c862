// Many reads of one file at once: a list of pieces (offset, length,
// destination), read with one system call for up to MostPiecesAtOnce of
// them.
//
// The rewrite reads its old records in record order but far apart, one read
// per record or run of near neighbours; a system call for each spent more
// time entering the kernel and taking hold of the descriptor than copying
// the record. A BatchedReader puts the reads of a list into an io_uring
// submission queue and hands them to the kernel together, the file
// registered with the ring, so that no read looks up the descriptor. Where
// the host offers no io_uring (an older kernel, a container or a seccomp
// filter that refuses it), every piece is read by ReadAt, one call each.
//
// Calling sequence:
//   File own = ReopenForReading(directory, held);      // not open: use held
//   BatchedReader reader = StartBatchedReads(own.IsOpen() ? own : held);
//   std::size_t whole = ReadPieces(reader, pieces, count);
//   ... the reader (and own) go out of scope: the ring and descriptor close
//
// ReadPieces reads the pieces in their order as ReadAt reads each: the fault
// hook of host_files.h is asked once for every piece, with the file's host
// path, and again where a piece comes back short and is read on; a read that
// fails throws the RunTimeError ReadAt throws for its errno, naming the
// file. It returns how many pieces, from the first, were read whole; the
// first piece cut short by the end of the file ends the list (got holds what
// it read; the pieces after it are left unread). Every read it handed to
// the kernel is over when it returns or throws, also when the hand-over
// itself fails (its error is then thrown as a read's, and the reader reads
// by ReadAt from then on). One reader is used by one thread at a time;
// different readers of one file may read at once.
//
// ReopenForReading opens the directory's entry of the held file (the last
// name of held.hostPath) again, read only, and keeps it only when it is the
// very file held (device and inode): a descriptor of its own for a thread,
// whose reads then share no reference count with the other threads' reads.
// Anything else (the name gone or replaced, a failed open) gives a File that
// is not open; it asks no fault hook and throws nothing. The new File names
// the held file's paths, so that its errors read as those of held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/directory.h"
#include "platform/host_files.h"

namespace Platform {

inline constexpr std::size_t MostPiecesAtOnce = 128;

struct ReadPiece {
    std::int64_t offset = 0;
    void* destination = nullptr;
    std::size_t length = 0;
    std::size_t got = 0;  // set by ReadPieces
};

struct BatchedRing;  // the io_uring of a reader, where the host gave one

struct BatchedReader {
    const File* file = nullptr;
    std::unique_ptr<BatchedRing> ring;  // null: every piece is read by ReadAt

    BatchedReader();
    BatchedReader(BatchedReader&& other) noexcept;
    BatchedReader& operator=(BatchedReader&& other) noexcept;
    ~BatchedReader();
};

File ReopenForReading(const Directory& directory, const File& held);

// A reader of the open file `file`, which must outlive it.
BatchedReader StartBatchedReads(const File& file);

std::size_t ReadPieces(BatchedReader& reader, ReadPiece* pieces, std::size_t count);

// Whether the reader hands its reads to the kernel in lists (for tests and
// benchmarks).
bool ReadsInLists(const BatchedReader& reader);

// For tests: while set, StartBatchedReads gives readers without a ring, as
// on a host that refuses io_uring. Set while no other thread starts one.
void SetBatchedReadsRefused(bool refused);

}  // namespace Platform
