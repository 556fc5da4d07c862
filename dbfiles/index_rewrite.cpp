#include "dbfiles/index_rewrite.h"

#include "dbfiles/index_as_read.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"

namespace DbFiles {

namespace {

// INDEX.MME is no longer the file the run read: it is kept as it is.
[[noreturn]] void FailChanged(const Platform::Directory& directory) {
    throw Platform::RunTimeError(Platform::ErrorPathFileAccess, Platform::DosPathIn(directory, "INDEX.MME"),
                                 Platform::FailureCause::ChangedDuringRun);
}

}  // namespace

RewriteOutcome RewriteDatabaseIndex(const Platform::Directory& directory, const GenerationKeeping& keeping,
                                    const RecordTransform& body, RewriteMode mode,
                                    const Platform::FileIdentity* readBefore) {
    IndexReader oldIndex = OpenIndexForReading(directory);
    const Platform::FileIdentity read = oldIndex.identity;
    if (readBefore && !Platform::SameFile(*readBefore, read)) FailChanged(directory);
    if (oldIndex.recordCount < 1) {
        CloseIndex(oldIndex);
        return RewriteOutcome::NoWholeRecord;
    }
    IndexAsRead asRead = TakeIndexAsRead(oldIndex.file, read);
    // A preview's new index goes to no file: nothing is written beside the
    // index. Else INDEX.NEW is held back until a record differs.
    NewIndex newIndex = mode == RewriteMode::Preview ? OpenCountedIndex() : OpenDeferredNewIndex(directory);
    CompareWithIndex(newIndex, oldIndex.file);
    body(oldIndex, newIndex);
    FinishNewIndex(newIndex);
    Platform::StopIfInterrupted();
    if (!StillNamedIndex(directory, asRead)) FailChanged(directory);
    // A preview stops short of the replacement.
    if (mode == RewriteMode::Preview) {
        CloseIndex(oldIndex);
        return RewriteOutcome::Previewed;
    }
    if (SameAsIndex(newIndex)) {
        CloseIndex(oldIndex);
        DiscardNewIndex(newIndex);
        RemoveUnfinishedGenerationFiles(directory);
        return RewriteOutcome::Unchanged;
    }
    // The old index stays open into the replacement, which looks at the file
    // it holds again after the rename and then closes it.
    CommitNewIndex(newIndex, &keeping, &asRead);
    CloseIndex(oldIndex);
    return RewriteOutcome::Replaced;
}

}  // namespace DbFiles
