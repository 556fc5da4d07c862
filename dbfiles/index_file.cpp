#include "dbfiles/index_file.h"

#include <algorithm>
#include <cstring>

#include "platform/run_time_error.h"

namespace DbFiles {

namespace {

using Platform::ErrorBadRecordNumber;
// Records moved per system call when reading and writing.
constexpr std::int64_t RecordsPerBlock = 1024;
constexpr std::int64_t RecordsPerJump = 4;

constexpr const char* IndexName = "INDEX.MME";

}  // namespace

std::int64_t IndexSize(const Platform::Directory& directory) {
    std::int64_t size = Platform::FileSizeIn(directory, IndexName);
    return size < 0 ? 0 : size;
}

IndexReader OpenIndexForReading(const Platform::Directory& directory) {
    IndexReader reader;
    reader.file = Platform::OpenFileIn(directory, IndexName, Platform::OpenMode::Read);
    reader.recordCount = Platform::FileLength(reader.file) / RecordSize;
    reader.identity = Platform::IdentityOf(reader.file);
    return reader;
}

IndexRecord ReadRecord(IndexReader& reader, std::int64_t recordNumber) {
    if (recordNumber < 1 || recordNumber > reader.recordCount) throw Platform::RunTimeError(ErrorBadRecordNumber);
    std::int64_t slot = recordNumber - reader.bufferFirstRecord;
    if (reader.bufferRecords == 0 || slot < 0 || slot >= reader.bufferRecords) {
        // A pass that goes on from the block read last reads ahead a whole
        // block; a jump (the sorted rewrite reads in title order) reads a
        // small one, so random access does not drag whole blocks in.
        bool sequential = reader.bufferRecords > 0 && slot == reader.bufferRecords;
        bool first = reader.bufferRecords == 0 && recordNumber <= 2;
        std::int64_t wantedRecords = sequential || first ? RecordsPerBlock : RecordsPerJump;
        std::int64_t records = std::min(wantedRecords, reader.recordCount - recordNumber + 1);
        reader.buffer.resize(static_cast<std::size_t>(RecordsPerBlock * RecordSize));
        std::size_t wanted = static_cast<std::size_t>(records * RecordSize);
        std::size_t got = Platform::ReadAt(reader.file, (recordNumber - 1) * RecordSize, reader.buffer.data(), wanted);
        reader.bufferFirstRecord = recordNumber;
        reader.bufferRecords = static_cast<std::int64_t>(got) / RecordSize;
        if (reader.bufferRecords == 0) throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
        slot = 0;
    }
    IndexRecord record;
    std::memcpy(record.bytes.data(), reader.buffer.data() + slot * RecordSize, RecordSize);
    return record;
}

void CloseIndex(IndexReader& reader) {
    reader.bufferRecords = 0;
    Platform::CloseFile(reader.file);
}

}  // namespace DbFiles
