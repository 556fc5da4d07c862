#include "dbfiles/index_rewrite.h"

#include "platform/terminal.h"

namespace DbFiles {

RewriteOutcome RewriteDatabaseIndex(std::string_view directory, const RecordTransform& body) {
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
    CommitNewIndex(newIndex);
    return RewriteOutcome::Replaced;
}

}  // namespace DbFiles
