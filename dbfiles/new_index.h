// NewIndex: the one owner of a database's INDEX.NEW, from its creation to
// the replacement of INDEX.MME by it.
//
// Calling sequence:
//   NewIndex out = OpenNewIndex(dir);        // INDEX.NEW in the directory's handle, created empty
//   WriteRecord(out, header); ...            // or WriteRecords: record 1 first
//   FinishNewIndex(out);                     // flush, fsync, close, size check
//   CommitNewIndex(out, &keeping);           // INDEX.NEW replaces INDEX.MME
// or, when the finished file holds the very bytes of the index it was to
// replace (CompareWithIndex before the first record, SameAsIndex after the
// finish):
//   DiscardNewIndex(out);                    // INDEX.NEW removed, nothing replaced
// A rewrite's new index is held back (OpenDeferredNewIndex, then
// CompareWithIndex): as long as every record written is the index's bytes
// at the same place, nothing is written and INDEX.NEW does not exist. The
// first block of records that differs from the index (or runs past its
// end), or a finish at another length than the index's, creates INDEX.NEW
// as OpenNewIndex does, copies into it the index's bytes written so far in
// large blocks, and writes on from there. A new index that ends as the
// index's very bytes is never created: its finish syncs nothing, SameAsIndex
// is true, and DiscardNewIndex has nothing to remove. So a rewrite that
// changes nothing reads the index once more and writes nothing; records
// the caller read from the index at their own place and left unchanged go
// in by WriteRecordsSameAsIndex without that second read.
// A preview's new index goes to no file (OpenCountedIndex): every record is
// compared and counted as it is written, and the finish checks nothing on
// disk; it can be neither committed nor discarded, and nothing is written
// into the database directory, so a preview needs no room and no write
// permission there.
// Programs do not call this sequence themselves: RewriteDatabaseIndex
// (index_rewrite.h) runs it around their record transform.
//
// Ownership works as a lock file does: INDEX.NEW is a Platform::TempFile
// (platform/temp_file.h), created new and exclusively, on the cleanup list
// of an ending on a signal while it lives. A NewIndex that goes away before
// its commit (a failure, an interrupt unwinding the pass, a rewrite that
// stops) closes and removes its INDEX.NEW, and so leaves INDEX.MME as it
// was; one held back that goes before its INDEX.NEW was created leaves
// nothing to remove. Until then temp.file is not open, so an early flush of
// it (platform/early_sync.h) does nothing. Once committed, discarded, or
// moved from, it removes nothing. It is move-only; the replacement (index_replace.h) renames INDEX.NEW on its
// commit, and nothing else in the programs removes or renames it.
//
// Failures throw Platform::RunTimeError: the create, write, fsync and close
// errors of INDEX.NEW (a missing directory 76, refused access 70, a full
// disk 61), for a held-back one only once it is created; a finished file
// whose length is not the records written, 57; writing to a finished index
// or committing an unfinished one (or one never created), 51; the reads of
// the comparison with the index and of the copy of its bytes into a late
// INDEX.NEW, as ReadAt fails; an index that no longer holds the bytes
// compared when they are copied, 75 with cause ChangedDuringRun. The
// commit fails as ReplaceIndex (index_replace.h) does; a commit that fails
// before its rename leaves INDEX.NEW to the owner, which removes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/index_record.h"
#include "platform/directory.h"
#include "platform/host_files.h"
#include "platform/temp_file.h"

namespace DbFiles {

struct GenerationKeeping;
struct IndexAsRead;

struct NewIndex {
    // INDEX.NEW, open until it is finished; removed when the object goes
    // uncommitted.
    Platform::TempFile temp;
    Platform::Directory directory;  // its own handle on the database directory
    std::int64_t recordsWritten = 0;
    std::vector<std::uint8_t> buffer;
    // The index compared with (CompareWithIndex), until the finish, and
    // whether every byte written so far is its byte at the same place.
    const Platform::File* comparedIndex = nullptr;
    bool matching = false;
    // INDEX.NEW not created yet (OpenDeferredNewIndex): the bytes written so
    // far are the index's first bytesWritten bytes, and nowhere on disk.
    bool held = false;
    std::int64_t indexLength = 0;
    std::int64_t bytesWritten = 0;
    bool sameAsIndex = false;
    std::vector<std::uint8_t> compareBuffer;
    bool counted = false;  // a preview's: no file, the records only compared and counted
    bool finished = false;

    NewIndex() = default;
    NewIndex(NewIndex&& other) noexcept = default;
    NewIndex& operator=(NewIndex&& other) noexcept = default;
    NewIndex(const NewIndex&) = delete;
    NewIndex& operator=(const NewIndex&) = delete;
};

// Creates the directory's INDEX.NEW new and empty (one left by an earlier
// run is removed first).
NewIndex OpenNewIndex(const Platform::Directory& directory);

// A new index whose INDEX.NEW is held back until a record differs from the
// index it is compared with (see above; CompareWithIndex next, before the
// first record). An INDEX.NEW an earlier run left (not a directory) is
// removed now; fails as that removal does (refused access 70). Without a
// comparison its first record creates INDEX.NEW.
NewIndex OpenDeferredNewIndex(const Platform::Directory& directory);

// A new index that goes to no file, for a preview: written, compared and
// finished as INDEX.NEW is, and then only dropped.
NewIndex OpenCountedIndex();

// INDEX.NEW made a copy of another file of the directory, byte for byte,
// and finished (synced and closed), to be committed or let go: the restore
// of a kept index (index_generations.h). Fails as the open of `fileName`
// and the writes do.
NewIndex CopyToNewIndex(const Platform::Directory& directory, std::string_view fileName);

// Appends the next record (record 1 first).
void WriteRecord(NewIndex& index, const IndexRecord& record);

// Appends count records at once, written straight from the caller's array
// (after any records WriteRecord still holds). Fails as WriteRecord does.
void WriteRecords(NewIndex& index, const IndexRecord* records, std::size_t count);

// Appends count records the caller knows to be the compared index's own
// bytes at the place they go (read from it there and left as they were):
// while every byte written so far is the index's (CompareWithIndex), they
// are taken without reading the index again to compare them, so that a
// held-back INDEX.NEW stays unwritten; otherwise (a difference found before,
// no comparison, or records that would run past the index's end) they are
// written as WriteRecords writes them. The claim is the caller's: records
// that are not the index's bytes end up in the new index all the same, and
// SameAsIndex is not told. Fails as WriteRecords does.
void WriteRecordsSameAsIndex(NewIndex& index, const IndexRecord* records, std::size_t count);

// Compares every byte written from now on with the same byte of `index`
// (open for reading, kept open until FinishNewIndex), in large blocks as
// the records are flushed and only until the first difference. Called before the first
// record is written.
void CompareWithIndex(NewIndex& newIndex, const Platform::File& index);

// Flushes, fsyncs and closes INDEX.NEW, and checks its length; one held
// back is created first unless it ends as the index's very bytes.
void FinishNewIndex(NewIndex& index);

// After FinishNewIndex: true when INDEX.NEW holds exactly the bytes of the
// index it was compared with (every byte and the same length).
bool SameAsIndex(const NewIndex& index);

// Makes the finished INDEX.NEW the index through ReplaceIndex (keeping the
// replaced index as a generation when keeping is given, and taking the
// replacement back when the index is no longer as read, when read is
// given); from then on the file is INDEX.MME and no longer this owner's.
void CommitNewIndex(NewIndex& index, const GenerationKeeping* keeping = nullptr, IndexAsRead* read = nullptr);

// Removes the finished INDEX.NEW now, for a rewrite that replaces nothing
// (none for a held-back index never created).
// A failed removal throws; the owner then still removes it when it goes.
void DiscardNewIndex(NewIndex& index);

}  // namespace DbFiles
