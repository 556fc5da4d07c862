// RewriteDatabaseIndex: the one way a database's index is rewritten. The
// caller gives the record transform; the skeleton owns everything around it.
//
// Calling sequence:
//   RewriteOutcome outcome = RewriteDatabaseIndex(dir, [&](IndexReader& old, NewIndex& out) {
//       WriteRecord(out, ReadRecord(old, 1));              // the header, copied
//       ... every recipe of old, transformed, into out ...
//   }, mode);                                              // RewriteMode::Replace unless a preview
//
// The steps, in this order:
//   1. (The lock of the database directory will be taken here, before
//      anything is opened or created.)
//   2. dir + "INDEX.MME" is opened for reading. One that holds no whole
//      record is left as it is: nothing is created, the body does not run,
//      the outcome is NoWholeRecord.
//   3. dir + "INDEX.NEW" is created; its owner (new_index.h) removes it
//      again on every way out but the commit.
//   4. body(old, out) writes the new index's records.
//   5. The old index is closed; INDEX.NEW is finished (flushed, synced,
//      closed, its length checked).
//   6. An interrupt that came meanwhile stops the rewrite here
//      (Platform::StopIfInterrupted): the replacement is not begun.
//      (Later checks belong here too: that INDEX.MME is still the file read
//      in step 2; that a new index identical to the old one keeps both and
//      drops INDEX.NEW.)
//      In RewriteMode::Preview the rewrite ends here: INDEX.NEW is removed
//      (its owner drops it), the database is left exactly as it was, and
//      the outcome is Previewed.
//   7. The replacement is committed (ReplaceIndex, index_replace.h): INDEX.NEW
//      becomes INDEX.MME, the old one INDEX.BAK. (Older generations of
//      replaced indexes will be kept here.) The outcome is Replaced.
//
// Failures: whatever the body or a step throws (Platform::RunTimeError, or
// Platform::Interrupted from a record loop) goes on to the caller with
// INDEX.NEW removed and INDEX.MME exactly as it was; only a failure of the
// replacement itself can come after INDEX.MME changed, and then it fails as
// ReplaceIndex tells.
#pragma once

#include <functional>
#include <string_view>

#include "dbfiles/index_file.h"
#include "dbfiles/new_index.h"

namespace DbFiles {

enum class RewriteOutcome {
    Replaced,       // INDEX.NEW replaced INDEX.MME, which is now INDEX.BAK
    NoWholeRecord,  // INDEX.MME shorter than one record: left alone
    Previewed,      // the whole new index written and dropped: nothing changed
};

// Replace: the new index takes the place of INDEX.MME. Preview: everything
// up to the replacement, which is left out (a run with -n).
enum class RewriteMode { Replace, Preview };

using RecordTransform = std::function<void(IndexReader& oldIndex, NewIndex& newIndex)>;

RewriteOutcome RewriteDatabaseIndex(std::string_view directory, const RecordTransform& body,
                                    RewriteMode mode = RewriteMode::Replace);

}  // namespace DbFiles
