#include "dbfiles/index_rewrite.h"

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
    NewIndex newIndex = OpenNewIndex(directory);
    CompareWithIndex(newIndex, oldIndex.file);
    body(oldIndex, newIndex);
    FinishNewIndex(newIndex);
    CloseIndex(oldIndex);
    Platform::StopIfInterrupted();
    if (!Platform::SameFile(read, Platform::IdentityIn(directory, "INDEX.MME", Platform::Links::Follow)))
        FailChanged(directory);
    // A preview stops short of the replacement; the owner removes INDEX.NEW.
    if (mode == RewriteMode::Preview) return RewriteOutcome::Previewed;
    if (SameAsIndex(newIndex)) {
        DiscardNewIndex(newIndex);
        RemoveUnfinishedGenerationFiles(directory);
        return RewriteOutcome::Unchanged;
    }
    CommitNewIndex(newIndex, &keeping);
    return RewriteOutcome::Replaced;
}

}  // namespace DbFiles
