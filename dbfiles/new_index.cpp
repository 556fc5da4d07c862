#include "dbfiles/new_index.h"

#include <utility>

#include "dbfiles/index_replace.h"
#include "platform/run_time_error.h"

namespace DbFiles {

namespace {

// Records written per system call.
constexpr std::size_t RecordsPerBlock = 1024;

std::string NewIndexName(std::string_view directory) { return Platform::DosJoin(directory, "INDEX.NEW"); }

// Closes and removes the owned INDEX.NEW; the owner keeps nothing. Runs in
// destructors, also while a failure unwinds: it never throws.
void RemoveOwnedFile(NewIndex& index) noexcept {
    if (!index.owned) return;
    index.owned = false;
    index.buffer.clear();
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

void FlushRecords(NewIndex& index) {
    if (index.buffer.empty()) return;
    Platform::WriteAll(index.file, index.buffer.data(), index.buffer.size());
    index.buffer.clear();
}

}  // namespace

NewIndex::NewIndex(NewIndex&& other) noexcept
    : file(std::move(other.file)),
      directory(std::move(other.directory)),
      recordsWritten(other.recordsWritten),
      buffer(std::move(other.buffer)),
      owned(std::exchange(other.owned, false)) {}

NewIndex& NewIndex::operator=(NewIndex&& other) noexcept {
    if (this != &other) {
        RemoveOwnedFile(*this);
        file = std::move(other.file);
        directory = std::move(other.directory);
        recordsWritten = other.recordsWritten;
        buffer = std::move(other.buffer);
        owned = std::exchange(other.owned, false);
    }
    return *this;
}

NewIndex::~NewIndex() { RemoveOwnedFile(*this); }

NewIndex OpenNewIndex(std::string_view directory) {
    NewIndex index;
    index.directory = std::string(directory);
    index.file = Platform::OpenFile(NewIndexName(directory), Platform::OpenMode::CreateTruncate);
    index.owned = true;
    index.buffer.reserve(RecordsPerBlock * RecordSize);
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
    Platform::WriteAll(index.file, records, count * sizeof(IndexRecord));
    index.recordsWritten += static_cast<std::int64_t>(count);
}

void FinishNewIndex(NewIndex& index) {
    RequireOpen(index);
    FlushRecords(index);
    Platform::SyncFile(index.file);
    std::int64_t length = Platform::FileLength(index.file);
    Platform::CloseFile(index.file);
    if (length != index.recordsWritten * RecordSize) throw Platform::RunTimeError(Platform::ErrorDeviceIo);
}

void CommitNewIndex(NewIndex& index) {
    if (!index.owned || index.file.IsOpen()) throw Platform::RunTimeError(Platform::ErrorInternal);
    ReplaceIndex(index.directory);
    index.owned = false;
}

}  // namespace DbFiles
