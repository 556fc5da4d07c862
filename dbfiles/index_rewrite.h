// RewriteDatabaseIndex: the one way a database's index is rewritten. The
// caller gives the record transform; the skeleton owns everything around it.
//
// Calling sequence (the database's directory locked exclusively by the
// program before its run began, dir the handle that lock holds,
// platform/directory_lock.h; every step below goes through it, so a rename
// of the directory meanwhile sends nothing elsewhere):
//   RewriteOutcome outcome = RewriteDatabaseIndex(dir, keeping, [&](IndexReader& old, NewIndex& out) {
//       WriteRecord(out, ReadRecord(old, 1));              // the header, copied
//       ... every recipe of old, transformed, into out ...
//   }, mode);                                              // RewriteMode::Replace unless a preview
// keeping names the program, the number of generations to keep and the
// time (index_generations.h). readBefore, when given, is the INDEX.MME an
// earlier pass of the same database read (velmora's work file of titles):
// the rewrite must work on that very file.
//
// The steps, in this order:
//   1. INDEX.MME is opened for reading and its identity taken
//      (inode, size, modification time). One that is not readBefore is
//      refused at once (below). One that holds no whole record is left as
//      it is: nothing is created, the body does not run, the outcome is
//      NoWholeRecord.
//   2. The new index is opened, its INDEX.NEW held back (new_index.h,
//      OpenDeferredNewIndex; an INDEX.NEW a killed run left is removed
//      now). What is written is compared with INDEX.MME as it goes; while
//      it is INDEX.MME's bytes nothing is written. The first block of
//      records that differs creates INDEX.NEW, with the unchanged records
//      before it copied from INDEX.MME; one of another length is created at
//      the finish. Its owner removes it again on every way out but the
//      commit; before it is created there is nothing to remove. In
//      RewriteMode::Preview the new index goes to no file (OpenCountedIndex):
//      its records are compared and counted as they are written, and
//      nothing is created in the directory.
//   3. body(old, out) writes the new index's records.
//   4. INDEX.NEW is finished (flushed, synced, closed, its length checked;
//      a preview's only counted; one never created has nothing to sync).
//      The old index stays open into the replacement (step 8).
//   5. An interrupt that came meanwhile stops the rewrite here
//      (Platform::StopIfInterrupted): the replacement is not begun.
//   6. INDEX.MME must still be the file read in step 1; if the recipe
//      manager, a user or another program changed or replaced it
//      meanwhile, it is kept with that change, INDEX.NEW is removed and the
//      rewrite fails (below).
//      In RewriteMode::Preview the rewrite ends here: the database is left
//      exactly as it was, nothing was written into its directory, and the
//      outcome is Previewed.
//   7. A new index that holds exactly the bytes of the old one replaces
//      nothing: no INDEX.NEW was ever created (so a rewrite that changes
//      nothing needs neither room nor write permission in the directory),
//      INDEX.MME and INDEX.BAK stay as they are and no generation is kept; what a killed replacement left of the
//      store's unfinished files (INDEX.GNW, INDEX.CPY) is removed. The
//      outcome is Unchanged.
//   8. Otherwise the replacement is committed (ReplaceIndex,
//      index_replace.h): INDEX.NEW becomes INDEX.MME, the old one INDEX.BAK
//      and the newest kept generation (INDEX.ORG the first time). INDEX.MME
//      is looked at once more right before the rename, and the file renamed
//      away, through the old index's descriptor, right after it (for a file
//      changed just before it was read, every byte: index_as_read.h); a
//      change seen there takes the replacement back, the changed file in
//      place as INDEX.MME, and fails as in step 6. The outcome is Replaced.
//
// Failures: whatever the body or a step throws (Platform::RunTimeError, or
// Platform::Interrupted from a record loop) goes on to the caller with
// INDEX.NEW removed (or never created) and INDEX.MME exactly as it was;
// only a failure of the replacement itself can come after INDEX.MME
// changed, and then it fails as ReplaceIndex tells. An INDEX.MME that is not the file read (steps 1, 6
// and 8) is error 75 with cause ChangedDuringRun and the path dir.dosPath +
// "INDEX.MME".
#pragma once

#include <functional>

#include "dbfiles/index_file.h"
#include "dbfiles/index_generations.h"
#include "dbfiles/new_index.h"
#include "platform/directory.h"
#include "platform/file_identity.h"

namespace DbFiles {

enum class RewriteOutcome {
    Replaced,       // INDEX.NEW replaced INDEX.MME, which is now INDEX.BAK
    Unchanged,      // the new index was the old one byte for byte: nothing replaced
    NoWholeRecord,  // INDEX.MME shorter than one record: left alone
    Previewed,      // the whole new index written to no file and dropped: nothing changed
};

// Replace: the new index takes the place of INDEX.MME. Preview: everything
// up to the replacement, which is left out (a run with -n).
enum class RewriteMode { Replace, Preview };

using RecordTransform = std::function<void(IndexReader& oldIndex, NewIndex& newIndex)>;

RewriteOutcome RewriteDatabaseIndex(const Platform::Directory& directory, const GenerationKeeping& keeping,
                                    const RecordTransform& body, RewriteMode mode = RewriteMode::Replace,
                                    const Platform::FileIdentity* readBefore = nullptr);

}  // namespace DbFiles
