#include "sorter/rewrite_index.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "dbfiles/index_file.h"
#include "dbfiles/index_rewrite.h"
#include "dbfiles/new_index.h"
#include "dbfiles/work_file.h"
#include "platform/buffered_io.h"
#include "platform/early_sync.h"
#include "platform/parallel_parts.h"
#include "platform/progress.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "shell/batch_progress.h"
#include "shell/database_locks.h"
#include "shell/generation_keeping.h"
#include "shell/number_picture.h"
#include "shell/screen_kit.h"
#include "shell/work_file_screens.h"
#include "sorter/record_tally.h"
#include "sorter/rewrite_work_file.h"
#include "sorter/sorted_batch.h"
#include "sorter/title_filter.h"

namespace Sorter {

namespace {

void DrawProgressLabels(Shell::ProgramState& state, const std::string& databasePath) {
    Shell::DrawPlainHeader(*state.settings.profile, state.colours);
    Platform::WriteAt(5, 10, "A Backup will be created as " + databasePath + "INDEX.BAK");
    Platform::WriteAt(7, 10, "Sorting " + databasePath + "INDEX.MME");
    Platform::WriteAt(10, 10, "Old recipe number:");
    Platform::WriteAt(11, 10, "New recipe number:");
    Platform::WriteAt(12, 10, "                 :");
    Shell::DrawDoubleBox(9, 9, 13, RecipeBoxRight);
    Shell::DrawDoubleBox(15, 1, 19, 80);
    Shell::ReportBatchStep(state.settings, "sorting " + databasePath + "INDEX.MME");
}

// What the progress screen shows of the record counted last. The pass
// points record and title at it before its title field is replaced; a frame
// (platform/progress.h: at most about 25 a second, the first record at once,
// and after the last record) copies its titles into the fields and draws
// them, so that the final screen is the same as if every record had been
// drawn. The last record of a batch is copied at once: the batch is reused.
struct ProgressFields {
    const DbFiles::IndexRecord* record = nullptr;  // the old title still in place; nullptr once copied
    std::string_view title;                         // the record's new title
    std::int64_t oldRecord = 0;
    std::int64_t newRecord = 0;
    char oldTitle[DbFiles::TitleWidth] = {};  // the first title-length characters, padded
    char newTitle[DbFiles::TitleWidth] = {};  // the new 60-character title field, as SetTitle writes it
};

void KeepTitles(ProgressFields& fields) {
    if (fields.record == nullptr) return;
    const DbFiles::IndexRecord& record = *fields.record;
    std::size_t length = std::min<std::size_t>(record.bytes[0], DbFiles::TitleWidth);
    std::memcpy(fields.oldTitle, record.bytes.data() + 1, length);
    std::memset(fields.oldTitle + length, ' ', DbFiles::TitleWidth - length);
    const std::string_view title = fields.title.substr(0, DbFiles::TitleWidth);
    std::memset(fields.newTitle, ' ', DbFiles::TitleWidth);
    std::memcpy(fields.newTitle, title.data(), title.size());
    fields.record = nullptr;
}

void DrawRecipeNumber(int row, std::int64_t number) {
    char field[24];
    Platform::WriteAt(row, RecipeNumberColumn, std::string_view(field, FormatRecipeNumberField(number, field)));
}

void DrawFields(ProgressFields& fields, std::int64_t gathered) {
    KeepTitles(fields);
    DrawRecipeNumber(10, fields.oldRecord - 1);
    DrawRecipeNumber(11, fields.newRecord - 1);
    double percent =
        gathered > 0 ? static_cast<double>(fields.newRecord * 100 - 100) / static_cast<double>(gathered) : 0;
    Platform::WriteAt(12, 29, Shell::FormatPicture("###.##%", percent));
    Platform::WriteAt(16, 10, std::string_view(fields.oldTitle, DbFiles::TitleWidth));
    Platform::WriteAt(18, 10, std::string_view(fields.newTitle, DbFiles::TitleWidth));
}

// A batch taken through the pass and waiting to be written, and whether
// it is the old index's own bytes at its place (each line's old record
// number its new one, and no title changed): such a batch goes into the new
// index without the index being read again to compare it.
struct PassedBatch {
    SortedBatch* batch = nullptr;
    bool sameAsIndex = false;
};

void WriteBatch(DbFiles::NewIndex& newIndex, Platform::EarlySync& early, const PassedBatch& passed) {
    const SortedBatch& batch = *passed.batch;
    if (passed.sameAsIndex) DbFiles::WriteRecordsSameAsIndex(newIndex, BatchRecords(batch), BatchSize(batch));
    else DbFiles::WriteRecords(newIndex, BatchRecords(batch), BatchSize(batch));
    Platform::RequestEarlySync(early, newIndex.temp.file);
}

// Each batch of sorted lines becomes the next run of records of the new
// index: the old records read into the batch in sorted order, their titles
// replaced in place, the batch written in one piece and its flush to disk
// started. Two batches (each of half the memory) are used in turn: one is
// written on a thread of its own while the next one's records are fetched
// and passed over on this thread (which alone draws the screen). The next
// batch's lines are read before that write starts, so that the file calls
// made at the same time are only the old index's reads and the new index's
// writes: their order by file is the same in every run. The batches get
// smaller towards the end, so the final fsync has little left to wait for.
void CopySortedRecords(const Shell::ProgramState& state, Platform::BufferedReader& sorted,
                       DbFiles::IndexReader& oldIndex, DbFiles::NewIndex& newIndex, Platform::EarlySync& early,
                       std::int64_t gathered, SortPreview* preview, const Platform::Directory* database) {
    RecordTally tally = StartTally(oldIndex.recordCount);
    SortedBatch batches[2];
    if (database) ReadOnOwnDescriptors(batches[0], *database, oldIndex);
    ShareFetchers(batches[1], batches[0]);
    ProgressFields shown;
    Platform::Progress progress = Shell::PassProgress(
        state.settings, [&shown](const Platform::ProgressCounts& counts) { DrawFields(shown, counts.total); });
    Platform::StartProgressStep(progress, gathered);
    const std::int64_t lines = oldIndex.recordCount - 1;
    std::int64_t newRecord = 2;

    // Fetches the batch's records and passes over its lines.
    auto pass = [&](SortedBatch& batch) {
        ReadBatchRecords(batch, oldIndex);
        const std::size_t size = BatchSize(batch);
        bool same = true;
        for (std::size_t i = 0; i < size; ++i, ++newRecord) {
            DbFiles::IndexRecord& record = RecordAt(batch, i);
            shown.record = &record;
            shown.title = TitleAt(batch, i);
            shown.oldRecord = RecordNumberAt(batch, i);
            shown.newRecord = newRecord;
            Platform::CountProgress(progress, newRecord - 1);
            // The last record of a batch may be the last of all.
            if (i + 1 == size) KeepTitles(shown);
            if (preview) NoteSortedRecord(*preview, record, RecordNumberAt(batch, i), newRecord, shown.title);
            std::uint8_t before[1 + DbFiles::TitleWidth];
            if (same) std::memcpy(before, record.bytes.data(), sizeof before);
            DbFiles::SetTitle(record, shown.title);
            if (same)
                same = RecordNumberAt(batch, i) == newRecord && std::memcmp(before, record.bytes.data(), sizeof before) == 0;
            Platform::StopIfInterrupted();
        }
        return PassedBatch{&batch, same};
    };

    PassedBatch waiting;
    for (std::size_t next = 0;; next ^= 1) {
        SortedBatch& batch = batches[next];
        if (ReadBatchLines(batch, sorted, tally, NextBatchCapacity(lines - (newRecord - 2), BatchBytes / 2)) == 0)
            break;
        if (!waiting.batch) {
            waiting = pass(batch);
            continue;
        }
        PassedBatch passed;
        Platform::RunInParts(2, [&](std::size_t part) {
            if (part == 0) passed = pass(batch);
            else WriteBatch(newIndex, early, waiting);
        });
        waiting = passed;
    }
    if (waiting.batch) WriteBatch(newIndex, early, waiting);
    Platform::EndProgressStep(progress);
    if (!NamesEveryRecord(tally)) throw Platform::RunTimeError(Platform::ErrorInternal);
}

// WriteSortedRecords, the reading threads given descriptors of their own on
// the old index through the database's directory where it is known.
void WriteSortedRecordsIn(Shell::ProgramState& state, const std::string& databasePath,
                          Platform::BufferedReader& sorted, std::int64_t gathered, DbFiles::IndexReader& oldIndex,
                          DbFiles::NewIndex& newIndex, SortPreview* preview, const Platform::Directory* database) {
    Platform::EarlySync early = Platform::StartEarlySync();
    DrawProgressLabels(state, databasePath);
    DbFiles::WriteRecord(newIndex, DbFiles::ReadRecord(oldIndex, 1));
    CopySortedRecords(state, sorted, oldIndex, newIndex, early, gathered, preview, database);
    Platform::Close(sorted);
    Platform::FinishEarlySync(early);
}

}  // namespace

std::size_t FormatRecipeNumberField(std::int64_t number, char* out) {
    if (number <= 99999) {
        const std::string text = Shell::FormatPicture("##,###", static_cast<double>(number));
        std::memcpy(out, text.data(), text.size());
        return text.size();
    }
    return static_cast<std::size_t>(std::snprintf(out, 24, "%lld", static_cast<long long>(number)));
}

void WriteSortedRecords(Shell::ProgramState& state, const std::string& databasePath,
                        Platform::BufferedReader& sorted, std::int64_t gathered, DbFiles::IndexReader& oldIndex,
                        DbFiles::NewIndex& newIndex, SortPreview* preview) {
    WriteSortedRecordsIn(state, databasePath, sorted, gathered, oldIndex, newIndex, preview, nullptr);
}

DbFiles::RewriteOutcome RewriteSortedIndex(Shell::ProgramState& state, const Platform::Directory& database,
                                           std::int64_t gathered, SortPreview* preview,
                                           const Platform::FileIdentity* indexRead) {
    state.marks.Section = RewriteSection;
    Platform::BufferedReader sorted =
        Platform::OpenTextFileIn(Shell::WorkingDirectoryOfRun(state.settings), DbFiles::SortedFileName);
    const DbFiles::RewriteMode mode =
        state.settings.Preview ? DbFiles::RewriteMode::Preview : DbFiles::RewriteMode::Replace;
    return DbFiles::RewriteDatabaseIndex(
        database, Shell::GenerationKeepingOf(state.settings),
        [&](DbFiles::IndexReader& oldIndex, DbFiles::NewIndex& newIndex) {
            WriteSortedRecordsIn(state, database.dosPath, sorted, gathered, oldIndex, newIndex, preview, &database);
        },
        mode, indexRead);
}

void RewriteIndex(Shell::ProgramState& state, int row, const Platform::Directory& database, SortPreview* preview) {
    state.marks.Section = RewriteSection;
    const SorterOptions options = SorterOptionsFrom(state.settings.optionValues);
    const std::string& databasePath = database.dosPath;
    // The rewrite works on the very INDEX.MME the work file was built from.
    Platform::FileIdentity indexRead;
    std::int64_t gathered = BuildRewriteWorkFileOnScreen(
        state, row, database, RewriteFilterOf(options), &indexRead);
    state.marks.Section = RewriteSection;
    Shell::SortWorkFileOnScreen(state, gathered);
    if (preview) BeginPreviewDatabase(*preview, databasePath);
    const DbFiles::RewriteOutcome outcome = RewriteSortedIndex(state, database, gathered, preview, &indexRead);
    if (preview) EndPreviewDatabase(*preview, outcome);
}

}  // namespace Sorter
