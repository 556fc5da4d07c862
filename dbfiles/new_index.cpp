/*
 * Gathers records in a buffer, compares each block with the old index and then appends it to
 * INDEX.NEW, while the owned flag decides whether the destructor removes the file. WriteRecord
 * goes through the buffer and WriteRecords past it, but both call CompareWritten before WriteAll,
 * so bytesWritten gives the block's offset in both files. FinishNewIndex must come before
 * SameAsIndex, CommitNewIndex or DiscardNewIndex: it settles the comparison and closes the file,
 * which the last two refuse to find open.
 */
#include "dbfiles/new_index.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dbfiles/index_replace.h"
#include "platform/run_time_error.h"

namespace DbFiles {

namespace {

// Records written per system call.
constexpr std::size_t RecordsPerBlock = 1024;
// Bytes of the index read per comparison step.
constexpr std::size_t CompareBlock = 64 * 1024;

std::string NewIndexName(std::string_view directory) { return Platform::DosJoin(directory, "INDEX.NEW"); }

// Closes and removes the owned INDEX.NEW; the owner keeps nothing. Runs in
// destructors, also while a failure unwinds: it never throws.
void RemoveOwnedFile(NewIndex& index) noexcept {
    if (!index.owned) return;
    index.owned = false;
    index.buffer.clear();
    // Closing and deleting have separate try blocks so that a failed close does not prevent the
    // removal.
    try {
        Platform::CloseFile(index.file);
    } catch (...) {
    }
    try {
        Platform::DeleteFileIfExists(NewIndexName(index.directory));
    } catch (...) {
    }
}

void RequireOpen(const NewIndex& index) {
    if (!index.owned || !index.file.IsOpen()) throw Platform::RunTimeError(Platform::ErrorInternal);
}

// Compares bytes about to be written at the end of INDEX.NEW with the
// index at the same place; the first difference ends the comparison.
void CompareWritten(NewIndex& index, const void* bytes, std::size_t size) {
    const std::int64_t at = index.bytesWritten;
    index.bytesWritten += static_cast<std::int64_t>(size);
    if (!index.comparedIndex) return;
    // Growing past the old length is already a difference, so nothing is read. With an old index
    // of 3 records (1902 bytes), a fourth record brings the count to 2536 and ends the comparison.
    if (index.bytesWritten > index.indexLength) {
        index.comparedIndex = nullptr;
        return;
    }
    index.compareBuffer.resize(CompareBlock);
    const auto* written = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t done = 0; done < size;) {
        // A full buffer of 649,216 bytes takes nine steps of 65,536 and a last one of 59,392.
        const std::size_t step = std::min(CompareBlock, size - done);
        const std::size_t got =
            Platform::ReadAt(*index.comparedIndex, at + static_cast<std::int64_t>(done), index.compareBuffer.data(), step);
        // A short read counts as a difference too, since the old index then lacks bytes at this
        // place.
        if (got != step || std::memcmp(index.compareBuffer.data(), written + done, step) != 0) {
            index.comparedIndex = nullptr;
            return;
        }
        done += step;
    }
}

void FlushRecords(NewIndex& index) {
    if (index.buffer.empty()) return;
    CompareWritten(index, index.buffer.data(), index.buffer.size());
    Platform::WriteAll(index.file, index.buffer.data(), index.buffer.size());
    index.buffer.clear();
}

}  // namespace

// Clearing the source's owned flag keeps its destructor from deleting the file that now belongs
// here. The comparedIndex pointer still refers to the caller's File, which must stay where it is.
NewIndex::NewIndex(NewIndex&& other) noexcept
    : file(std::move(other.file)),
      directory(std::move(other.directory)),
      recordsWritten(other.recordsWritten),
      buffer(std::move(other.buffer)),
      owned(std::exchange(other.owned, false)),
      comparedIndex(std::exchange(other.comparedIndex, nullptr)),
      indexLength(other.indexLength),
      bytesWritten(other.bytesWritten),
      sameAsIndex(other.sameAsIndex),
      compareBuffer(std::move(other.compareBuffer)) {}

NewIndex& NewIndex::operator=(NewIndex&& other) noexcept {
    if (this != &other) {
        // Runs before directory is overwritten, because the path to remove is built from it.
        RemoveOwnedFile(*this);
        file = std::move(other.file);
        directory = std::move(other.directory);
        recordsWritten = other.recordsWritten;
        buffer = std::move(other.buffer);
        owned = std::exchange(other.owned, false);
        comparedIndex = std::exchange(other.comparedIndex, nullptr);
        indexLength = other.indexLength;
        bytesWritten = other.bytesWritten;
        sameAsIndex = other.sameAsIndex;
        compareBuffer = std::move(other.compareBuffer);
    }
    return *this;
}

NewIndex::~NewIndex() { RemoveOwnedFile(*this); }

NewIndex OpenNewIndex(std::string_view directory) {
    NewIndex index;
    index.directory = std::string(directory);
    index.file = Platform::OpenFile(NewIndexName(directory), Platform::OpenMode::CreateTruncate);
    // Set only once the file is open, so a failed create removes nothing.
    index.owned = true;
    index.buffer.reserve(RecordsPerBlock * RecordSize);
    return index;
}

void WriteRecord(NewIndex& index, const IndexRecord& record) {
    RequireOpen(index);
    index.buffer.insert(index.buffer.end(), record.bytes.begin(), record.bytes.end());
    ++index.recordsWritten;
    // The limit of 1024 records equals the capacity reserved in OpenNewIndex, so the buffer is
    // written out before it would have to grow.
    if (index.buffer.size() >= RecordsPerBlock * RecordSize) FlushRecords(index);
}

void WriteRecords(NewIndex& index, const IndexRecord* records, std::size_t count) {
    // The array goes to disk as raw bytes, so padding inside IndexRecord would shift every later
    // record.
    static_assert(sizeof(IndexRecord) == RecordSize, "records lie back to back");
    RequireOpen(index);
    FlushRecords(index);
    CompareWritten(index, records, count * sizeof(IndexRecord));
    Platform::WriteAll(index.file, records, count * sizeof(IndexRecord));
    index.recordsWritten += static_cast<std::int64_t>(count);
}

void CompareWithIndex(NewIndex& newIndex, const Platform::File& index) {
    RequireOpen(newIndex);
    if (newIndex.bytesWritten > 0 || !newIndex.buffer.empty()) throw Platform::RunTimeError(Platform::ErrorInternal);
    newIndex.comparedIndex = &index;
    newIndex.indexLength = Platform::FileLength(index);
}

void FinishNewIndex(NewIndex& index) {
    RequireOpen(index);
    FlushRecords(index);
    // Matching bytes alone do not suffice: 1268 bytes written against an index of 1902 may all
    // match, yet a record is missing. Without a comparison the result is false.
    index.sameAsIndex = index.comparedIndex != nullptr && index.bytesWritten == index.indexLength;
    index.comparedIndex = nullptr;
    index.compareBuffer = {};
    Platform::SyncFile(index.file);
    std::int64_t length = Platform::FileLength(index.file);
    Platform::CloseFile(index.file);
    // Thrown after the close with owned still set, so the destructor removes the file of wrong
    // length.
    if (length != index.recordsWritten * RecordSize) throw Platform::RunTimeError(Platform::ErrorDeviceIo);
}

bool SameAsIndex(const NewIndex& index) { return index.sameAsIndex; }

void CommitNewIndex(NewIndex& index, const GenerationKeeping* keeping) {
    if (!index.owned || index.file.IsOpen()) throw Platform::RunTimeError(Platform::ErrorInternal);
    ReplaceIndex(index.directory, keeping);
    // Given up only after ReplaceIndex returns; if it throws, the destructor still removes an
    // INDEX.NEW that was not renamed.
    index.owned = false;
}

void DiscardNewIndex(NewIndex& index) {
    if (!index.owned || index.file.IsOpen()) throw Platform::RunTimeError(Platform::ErrorInternal);
    Platform::DeleteFile(NewIndexName(index.directory));
    index.owned = false;
}

}  // namespace DbFiles
