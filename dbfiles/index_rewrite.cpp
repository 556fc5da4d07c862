#include "dbfiles/index_rewrite.h"

#include "platform/terminal.h"

namespace DbFiles {

RewriteOutcome RewriteDatabaseIndex(std::string_view directory, const RecordTransform& body, RewriteMode mode) {
    IndexReader oldIndex = OpenIndexForReading(directory);
    if (oldIndex.recordCount < 1) {
        CloseIndex(oldIndex);
        return RewriteOutcome::NoWholeRecord;
    }
    NewIndex newIndex = OpenNewIndex(directory);
    body(oldIndex, newIndex);
    CloseIndex(oldIndex);
    FinishNewIndex(newIndex);
    Platform::StopIfInterrupted();
    // A preview stops short of the replacement; the owner removes INDEX.NEW.
    if (mode == RewriteMode::Preview) return RewriteOutcome::Previewed;
    CommitNewIndex(newIndex);
    return RewriteOutcome::Replaced;
}

}  // namespace DbFiles
