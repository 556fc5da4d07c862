// IndexFile: the recipe index of one database directory, read.
//
// A database directory is the handle the program opened once for it
// (platform/directory.h); INDEX.MME is reached through it, and errors name
// dir.dosPath + "INDEX.MME" (".\INDEX.MME"). The record count is
// the file length divided by 634, rounded down; a trailing partial record is
// never read and never carried into a rewritten index. Record 1 is the
// header, records 2..count are recipes (recipe number = record number - 1).
//
// Calling sequence of a reader:
//   IndexReader index = OpenIndexForReading(dir);     // count in index.recordCount
//   ReadRecord(index, 1); ... ReadRecord(index, index.recordCount);
//   CloseIndex(index);                                // or let it go out of scope
// Every failure throws Platform::RunTimeError.
//
// Writing goes through the owner of INDEX.NEW (new_index.h); a whole rewrite
// of a database goes through RewriteDatabaseIndex (index_rewrite.h).
#pragma once

#include <cstdint>
#include <vector>

#include "dbfiles/index_record.h"
#include "platform/directory.h"
#include "platform/file_identity.h"
#include "platform/host_files.h"

namespace DbFiles {

// Size of the directory's INDEX.MME; a missing file counts as 0. Creates nothing.
std::int64_t IndexSize(const Platform::Directory& directory);

struct IndexReader {
    Platform::File file;
    std::int64_t recordCount = 0;
    // The file as it was opened (inode, size, modification time): a rewrite
    // replaces INDEX.MME only while it is still this file.
    Platform::FileIdentity identity;
    // Read-ahead buffer of whole records.
    std::vector<std::uint8_t> buffer;
    std::int64_t bufferFirstRecord = 0;
    std::int64_t bufferRecords = 0;
};

IndexReader OpenIndexForReading(const Platform::Directory& directory);
// A record outside 1..recordCount is error 63. Reading on from the block read
// last reads 1024 records ahead; a jump reads only a few.
IndexRecord ReadRecord(IndexReader& reader, std::int64_t recordNumber);  // 1..recordCount
void CloseIndex(IndexReader& reader);

}  // namespace DbFiles
