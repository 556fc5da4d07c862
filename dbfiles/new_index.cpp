#include "dbfiles/new_index.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dbfiles/index_replace.h"
#include "platform/file_identity.h"
#include "platform/run_time_error.h"

namespace DbFiles {

namespace {

// Records written per system call.
constexpr std::size_t RecordsPerBlock = 1024;
// Bytes of the index read per comparison step, and per step of the copy of
// the unchanged records into an INDEX.NEW created late.
constexpr std::size_t CompareBlock = 1 << 20;

constexpr const char* NewIndexName = "INDEX.NEW";

void RequireOpen(const NewIndex& index) {
    if (index.finished) throw Platform::RunTimeError(Platform::ErrorInternal);
    if (index.counted || index.held) return;
    if (!index.temp.live || !index.temp.file.IsOpen()) throw Platform::RunTimeError(Platform::ErrorInternal);
}

// Compares bytes about to be written at the end of the new index with the
// index at the same place; the first difference ends the comparison.
void CompareWritten(NewIndex& index, const void* bytes, std::size_t size) {
    const std::int64_t at = index.bytesWritten;
    index.bytesWritten += static_cast<std::int64_t>(size);
    if (!index.matching) return;
    if (index.bytesWritten > index.indexLength) {
        index.matching = false;
        return;
    }
    index.compareBuffer.resize(CompareBlock);
    const auto* written = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t done = 0; done < size;) {
        const std::size_t step = std::min(CompareBlock, size - done);
        const std::size_t got =
            Platform::ReadAt(*index.comparedIndex, at + static_cast<std::int64_t>(done), index.compareBuffer.data(), step);
        if (got != step || std::memcmp(index.compareBuffer.data(), written + done, step) != 0) {
            index.matching = false;
            return;
        }
        done += step;
    }
}

// Creates the INDEX.NEW held back so far and copies into it the first
// `length` bytes of the index, which are the bytes written so far that it
// did not yet hold. An index that no longer has them was changed meanwhile.
void CreateHeldIndex(NewIndex& index, std::int64_t length) {
    index.temp = Platform::CreateTempFile(index.directory, NewIndexName);
    index.held = false;
    index.compareBuffer.resize(CompareBlock);
    for (std::int64_t at = 0; at < length;) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::int64_t>(CompareBlock, length - at));
        const std::size_t got = Platform::ReadAt(*index.comparedIndex, at, index.compareBuffer.data(), step);
        if (got != step)
            throw Platform::RunTimeError(Platform::ErrorPathFileAccess, index.comparedIndex->dosPath,
                                         Platform::FailureCause::ChangedDuringRun);
        Platform::WriteAll(index.temp.file, index.compareBuffer.data(), step);
        at += static_cast<std::int64_t>(step);
    }
}

// Bytes of the new index, in the order written: compared, and then written
// to INDEX.NEW, unless it is still held back because they are the index's.
void PutBytes(NewIndex& index, const void* bytes, std::size_t size) {
    const std::int64_t at = index.bytesWritten;
    CompareWritten(index, bytes, size);
    if (index.counted) return;
    if (index.held) {
        if (index.matching) return;
        CreateHeldIndex(index, at);
    }
    Platform::WriteAll(index.temp.file, bytes, size);
}

void FlushRecords(NewIndex& index) {
    if (index.buffer.empty()) return;
    PutBytes(index, index.buffer.data(), index.buffer.size());
    index.buffer.clear();
}

}  // namespace

NewIndex OpenNewIndex(const Platform::Directory& directory) {
    NewIndex index;
    index.directory = Platform::DuplicateDirectory(directory);
    index.temp = Platform::CreateTempFile(directory, NewIndexName);
    index.buffer.reserve(RecordsPerBlock * RecordSize);
    return index;
}

NewIndex OpenDeferredNewIndex(const Platform::Directory& directory) {
    NewIndex index;
    index.directory = Platform::DuplicateDirectory(directory);
    // What a killed run left goes now, as the create would remove it.
    const Platform::FileIdentity standing =
        Platform::IdentityIn(index.directory, NewIndexName, Platform::Links::DoNotFollow);
    if (standing.exists && standing.kind != Platform::FileKind::Directory)
        Platform::DeleteFileInIfExists(index.directory, NewIndexName);
    index.held = true;
    index.buffer.reserve(RecordsPerBlock * RecordSize);
    return index;
}

NewIndex OpenCountedIndex() {
    NewIndex index;
    index.counted = true;
    index.buffer.reserve(RecordsPerBlock * RecordSize);
    return index;
}

NewIndex CopyToNewIndex(const Platform::Directory& directory, std::string_view fileName) {
    NewIndex index;
    index.directory = Platform::DuplicateDirectory(directory);
    index.temp = Platform::CreateTempFile(directory, NewIndexName);
    Platform::File source = Platform::OpenFileIn(directory, fileName, Platform::OpenMode::Read);
    Platform::CopyContents(source, index.temp.file);
    Platform::CloseFile(source);
    Platform::SyncFile(index.temp.file);
    Platform::CloseTempFile(index.temp);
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
    static_assert(sizeof(IndexRecord) == RecordSize, "records lie back to back");
    RequireOpen(index);
    FlushRecords(index);
    PutBytes(index, records, count * sizeof(IndexRecord));
    index.recordsWritten += static_cast<std::int64_t>(count);
}

void WriteRecordsSameAsIndex(NewIndex& index, const IndexRecord* records, std::size_t count) {
    RequireOpen(index);
    FlushRecords(index);
    const std::size_t size = count * sizeof(IndexRecord);
    if (!index.matching || index.bytesWritten + static_cast<std::int64_t>(size) > index.indexLength) {
        PutBytes(index, records, size);
    } else {
        // Still the index's bytes: nothing to compare, and nothing to write
        // while INDEX.NEW is held back.
        index.bytesWritten += static_cast<std::int64_t>(size);
        if (!index.counted && !index.held) Platform::WriteAll(index.temp.file, records, size);
    }
    index.recordsWritten += static_cast<std::int64_t>(count);
}

void CompareWithIndex(NewIndex& newIndex, const Platform::File& index) {
    RequireOpen(newIndex);
    if (newIndex.bytesWritten > 0 || !newIndex.buffer.empty()) throw Platform::RunTimeError(Platform::ErrorInternal);
    newIndex.comparedIndex = &index;
    newIndex.matching = true;
    newIndex.indexLength = Platform::FileLength(index);
}

void FinishNewIndex(NewIndex& index) {
    RequireOpen(index);
    FlushRecords(index);
    index.sameAsIndex = index.matching && index.bytesWritten == index.indexLength;
    // Held back until now: a new index of another length is created with
    // every byte written, all of them the index's; one of the same bytes
    // never is.
    if (index.held && !index.sameAsIndex) CreateHeldIndex(index, index.bytesWritten);
    index.comparedIndex = nullptr;
    index.matching = false;
    index.compareBuffer = {};
    index.finished = true;
    if (index.counted || index.held) return;
    Platform::SyncFile(index.temp.file);
    std::int64_t length = Platform::FileLength(index.temp.file);
    Platform::CloseTempFile(index.temp);
    if (length != index.recordsWritten * RecordSize) throw Platform::RunTimeError(Platform::ErrorDeviceIo);
}

bool SameAsIndex(const NewIndex& index) { return index.sameAsIndex; }

void CommitNewIndex(NewIndex& index, const GenerationKeeping* keeping, IndexAsRead* read) {
    if (index.counted || !index.temp.live || index.temp.file.IsOpen()) throw Platform::RunTimeError(Platform::ErrorInternal);
    ReplaceIndex(index.directory, index.temp, keeping, read);
}

void DiscardNewIndex(NewIndex& index) {
    // Never created: there is nothing to remove.
    if (index.held && index.finished) return;
    if (index.counted || !index.temp.live || index.temp.file.IsOpen()) throw Platform::RunTimeError(Platform::ErrorInternal);
    Platform::DiscardTempFile(index.temp);
}

}  // namespace DbFiles
