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

constexpr const char* NewIndexName = "INDEX.NEW";

void RequireOpen(const NewIndex& index) {
    if (index.counted) {
        if (index.finished) throw Platform::RunTimeError(Platform::ErrorInternal);
        return;
    }
    if (!index.temp.live || !index.temp.file.IsOpen()) throw Platform::RunTimeError(Platform::ErrorInternal);
}

// Compares bytes about to be written at the end of INDEX.NEW with the
// index at the same place; the first difference ends the comparison.
void CompareWritten(NewIndex& index, const void* bytes, std::size_t size) {
    const std::int64_t at = index.bytesWritten;
    index.bytesWritten += static_cast<std::int64_t>(size);
    if (!index.comparedIndex) return;
    if (index.bytesWritten > index.indexLength) {
        index.comparedIndex = nullptr;
        return;
    }
    index.compareBuffer.resize(CompareBlock);
    const auto* written = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t done = 0; done < size;) {
        const std::size_t step = std::min(CompareBlock, size - done);
        const std::size_t got =
            Platform::ReadAt(*index.comparedIndex, at + static_cast<std::int64_t>(done), index.compareBuffer.data(), step);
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
    if (!index.counted) Platform::WriteAll(index.temp.file, index.buffer.data(), index.buffer.size());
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
    if (index.buffer.size() >= RecordsPerBlock * RecordSize) FlushRecords(index);
}

void WriteRecords(NewIndex& index, const IndexRecord* records, std::size_t count) {
    static_assert(sizeof(IndexRecord) == RecordSize, "records lie back to back");
    RequireOpen(index);
    FlushRecords(index);
    CompareWritten(index, records, count * sizeof(IndexRecord));
    if (!index.counted) Platform::WriteAll(index.temp.file, records, count * sizeof(IndexRecord));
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
    index.sameAsIndex = index.comparedIndex != nullptr && index.bytesWritten == index.indexLength;
    index.comparedIndex = nullptr;
    index.compareBuffer = {};
    if (index.counted) {
        index.finished = true;
        return;
    }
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
    if (index.counted || !index.temp.live || index.temp.file.IsOpen()) throw Platform::RunTimeError(Platform::ErrorInternal);
    Platform::DiscardTempFile(index.temp);
}

}  // namespace DbFiles
