// IndexFile: the recipe index of one database directory.
//
// A database directory is a DOS path ending in "\" as the path table holds it;
// file names are appended directly (".\" + "INDEX.MME"). The record count is
// the file length divided by 634, rounded down; a trailing partial record is
// never read and never carried into a rewritten index. Record 1 is the
// header, records 2..count are recipes (recipe number = record number - 1).
//
// Calling sequence of a rewrite:
//   IndexReader old = OpenIndexForReading(dir);        // count in old.recordCount
//   IndexWriter out = OpenNewIndex(dir);                // INDEX.NEW, empty
//   WriteRecord(out, ReadRecord(old, 1)); ...           // header, then recipes
//   FinishNewIndex(out); CloseIndex(old);               // flush, fsync, size check
//   ReplaceIndex(dir);                                  // INDEX.MME new, INDEX.BAK old
// Every failure throws Platform::RunTimeError. An interrupted or failed
// rewrite leaves INDEX.MME as it was (DiscardNewIndex removes INDEX.NEW).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/index_record.h"
#include "platform/host_files.h"

namespace DbFiles {

// Size of directory + "INDEX.MME"; a missing file counts as 0. Creates nothing.
std::int64_t IndexSize(std::string_view directory);

struct IndexReader {
    Platform::File file;
    std::int64_t recordCount = 0;
    // Read-ahead buffer of whole records.
    std::vector<std::uint8_t> buffer;
    std::int64_t bufferFirstRecord = 0;
    std::int64_t bufferRecords = 0;
};

IndexReader OpenIndexForReading(std::string_view directory);
// A record outside 1..recordCount is error 63. Reading on from the block read
// last reads 1024 records ahead; a jump reads only a few.
IndexRecord ReadRecord(IndexReader& reader, std::int64_t recordNumber);  // 1..recordCount
void CloseIndex(IndexReader& reader);

struct IndexWriter {
    Platform::File file;
    std::string directory;
    std::int64_t recordsWritten = 0;
    std::vector<std::uint8_t> buffer;
};

// Creates directory + "INDEX.NEW" empty (an old one is replaced).
IndexWriter OpenNewIndex(std::string_view directory);

// Appends the next record (record 1 first).
void WriteRecord(IndexWriter& writer, const IndexRecord& record);

// Appends count records at once, written straight from the caller's array
// (after any records WriteRecord still holds). Fails as WriteRecord does.
void WriteRecords(IndexWriter& writer, const IndexRecord* records, std::size_t count);

// Flushes, fsyncs and closes INDEX.NEW, and checks its size. A failure here
// or in WriteRecord deletes INDEX.NEW before it is thrown.
void FinishNewIndex(IndexWriter& writer);

// Closes and deletes an unfinished INDEX.NEW; never throws.
void DiscardNewIndex(IndexWriter& writer);

// Makes INDEX.NEW the index and the previous INDEX.MME the one backup,
// INDEX.BAK, so that a complete INDEX.MME is in place at every instant:
// every spelling of INDEX.BAK removed, INDEX.MME hard-linked (or copied and
// synced) as INDEX.BAK, INDEX.NEW renamed over INDEX.MME under the name it
// has on disk, the directory synced, signals held meanwhile; then the sizes
// are checked. INDEX.NEW first gets INDEX.MME's permission bits and, where
// the process may, its owner and group. A missing directory is error 76, a
// missing INDEX.NEW or INDEX.MME 53 (nothing changed), an INDEX.MME that is
// a symbolic link 75 (nothing changed, INDEX.NEW removed), a result that is
// not as it should be 75.
void ReplaceIndex(std::string_view directory);

}  // namespace DbFiles
