#include "zapper/zap_pass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/index_rewrite.h"
#include "platform/buffered_io.h"
#include "platform/run_time_error.h"
#include "platform/host_files.h"
#include "platform/parallel_parts.h"
#include "platform/directory.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "shell/batch_progress.h"
#include "shell/database_locks.h"
#include "shell/generation_keeping.h"
#include "shell/number_picture.h"
#include "shell/report_file.h"
#include "shell/screen_kit.h"
#include "zapper/category_rules.h"
#include "zapper/category_table.h"
#include "shell/interrupted_pass.h"
#include "zapper/progress_panel.h"
#include "zapper/rename_table.h"
#include "zapper/report_lines.h"
#include "zapper/zapper_choices.h"

namespace Zapper {

namespace {

constexpr int CountRow = 13;
constexpr int PassedOverRow = 18;

void WriteReportHead(Platform::BufferedWriter& report, const ZapperOptions& options) {
    auto setting = [&](const char* label, bool value) {
        Platform::WriteLine(report, std::string(label) + Shell::YesNoValue(value) + ">");
    };
    setting("Remove invalid categories from recipes ?             : <", options.RemoveInvalid);
    Platform::WriteLine(report, "");
    setting("Change subset categories which start the same ?      : <", options.ChangeSubset);
    Platform::WriteLine(report, "");
    setting("Remove dublicate categories within a recipe ?        : <", options.RemoveDuplicates);
    Platform::WriteLine(report, "");
    setting("Add category None to recipes with no categories ?    : <", options.AddNone);
    Platform::WriteLine(report, "");
    Platform::WriteLine(report, "");
    Platform::WriteLine(report, ColumnHeadLine());
    Platform::WriteLine(report, ColumnRuleLine());
}

void ShowDatabase(const Shell::RunSettings& settings, const Shell::ColourScheme& colours, int row,
                  const std::string& database) {
    for (int screenRow = 6; screenRow <= 9; ++screenRow) ClearRow(colours, screenRow);
    Shell::WriteNormal(colours, 6, 1, Shell::FormatPicture("Zapping categories in Database File ##:", row));
    Shell::WriteNormal(colours, 7, 1, "     " + database + "INDEX.MME...               ");
    Shell::WriteNormal(colours, 9, 1, "A backup will be saved as " + database + "INDEX.BAK...");
    Shell::ReportBatchStep(settings, "zapping categories in " + database + "INDEX.MME");
}

// Rows 18 and 19: how many databases were passed over, and the latest one.
void ShowPassedOver(const Shell::ColourScheme& colours, const ZapperRunTotals& run) {
    const PassedOverDatabase& last = run.passedOver.back();
    std::size_t count = run.passedOver.size();
    std::string counted = "Passed over and left unchanged: " + Shell::GroupDigits(static_cast<long long>(count)) +
                          (count == 1 ? " database" : " databases");
    std::string latest = "     " + last.path + " - " + last.reason;
    if (latest.size() > Platform::ScreenColumns) latest.resize(Platform::ScreenColumns);
    ClearRow(colours, PassedOverRow);
    ClearRow(colours, PassedOverRow + 1);
    Shell::WriteNormal(colours, PassedOverRow, 1, counted);
    Shell::WriteNormal(colours, PassedOverRow + 1, 1, latest);
}

void PassOver(const Shell::ColourScheme& colours, ZapperRunTotals& run, int page, int row, const std::string& database,
              const std::string& reason) {
    run.passedOver.push_back(PassedOverDatabase{page, row, database, reason});
    ShowPassedOver(colours, run);
}

// The report entries of the database being zapped. They reach the report
// only once its index has been replaced, so that the report never names a
// change that was not made; meanwhile they are held in text, and whenever
// that grows past SpillBytes it goes on to an unnamed scratch file beside
// the report, so that memory stays the same whatever the database's size.
struct PendingEntries {
    std::string reportPath;  // the report's DOS path, beside which the scratch file lies
    std::string text;        // the entries not yet spilled; reused
    Platform::File scratch;  // open once something was spilled
    std::int64_t spilled = 0;
    std::vector<char> copy;  // buffer for moving the spilled entries to the report
};

constexpr std::size_t SpillBytes = std::size_t(1) << 20;

void SpillIfLarge(PendingEntries& pending) {
    if (pending.text.size() < SpillBytes) return;
    if (!pending.scratch.IsOpen()) pending.scratch = Platform::OpenScratchFileBeside(pending.reportPath);
    Platform::WriteAll(pending.scratch, pending.text.data(), pending.text.size());
    pending.spilled += static_cast<std::int64_t>(pending.text.size());
    pending.text.clear();
}

// Drops the pending entries (a database that failed or was passed over).
void ForgetPendingEntries(PendingEntries& pending) {
    pending.text.clear();
    pending.spilled = 0;
    if (pending.scratch.IsOpen()) Platform::CloseFile(pending.scratch);
}

// Writes the pending entries to the report, in the order they came, and
// forgets them.
void MovePendingEntries(PendingEntries& pending, Platform::BufferedWriter& report) {
    if (pending.spilled > 0) {
        pending.copy.resize(SpillBytes);
        for (std::int64_t offset = 0; offset < pending.spilled;) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::int64_t>(pending.spilled - offset, SpillBytes));
            const std::size_t got = Platform::ReadAt(pending.scratch, offset, pending.copy.data(), want);
            if (got == 0) throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
            Platform::Write(report, std::string_view(pending.copy.data(), got));
            offset += static_cast<std::int64_t>(got);
        }
    }
    Platform::Write(report, pending.text);
    ForgetPendingEntries(pending);
}

// The rename table of --rename, read again as the run starts (it was checked
// when the command line was read); one that no longer reads stops the pass
// before anything is created, error 5 naming the file.
RenameTable RenameTableOfRun(const Shell::RunSettings& settings) {
    const std::string file = RenameFileOf(settings);
    if (file.empty()) return {};
    RenameTableRead read = ReadRenameTable(file);
    if (!read.error.empty()) throw Platform::RunTimeError(Platform::ErrorIllegalFunction, file);
    return std::move(read.table);
}

// The recipes are read, worked out and written in blocks, three at a time:
// while the records of one block go to the new index (and the block after
// the next is read) and its report entries to the pending entries, the
// rules and entries of the next block are worked out, in parts on several
// threads (platform/parallel_parts.h), each part into a text of its own.
// Records and texts go on in record order, so that the new index and the
// report are what one record at a time gives. Every call on the index and
// the progress panel stays on the calling thread.
constexpr std::int64_t BlockRecords = 8192;
constexpr std::size_t RecordsPerPart = 1024;

struct BlockPart {
    std::string text;        // the report entries of the part's records; reused
    std::int64_t changed = 0;
    SlotOutcomeCache cache;  // the part's own, for one database's rules: the rules are shared
};

struct RecordBlock {
    std::vector<DbFiles::IndexRecord> records;  // records[0] is record `first`
    std::size_t count = 0;                      // 0: no block
    std::int64_t first = 0;
    std::vector<BlockPart> parts;
    std::size_t partCount = 0;                  // the parts worked out
};

using RecordBlocks = std::array<RecordBlock, 3>;

// One recipe through the renames and the rules; its report entry, when its
// category list changed, goes on to part.text.
void ZapRecord(const RenameTable& renames, const CategoryRules& rules, DbFiles::IndexRecord& record,
               std::int64_t recipeNumber, std::string_view database, BlockPart& part) {
    const SlotValues before = ReadSlotValues(record);
    SlotValues renamed = before;
    ApplyRenames(renames, renamed);
    const SlotValues after = ApplySlotRules(rules, part.cache, renamed);
    WriteSlotValues(record, after);

    char oldList[CategoryListLimit], newList[CategoryListLimit];
    const std::size_t oldLength = FormatCategoryList(before, oldList);
    const std::size_t newLength = FormatCategoryList(after, newList);
    if (oldLength == newLength && std::memcmp(oldList, newList, oldLength) == 0) return;
    ++part.changed;
    std::string& text = part.text;
    const std::size_t titleLength = std::min<std::size_t>(record.bytes[0], DbFiles::TitleWidth);
    AppendRecipeLine(text, std::string_view(reinterpret_cast<const char*>(record.bytes.data() + 1), titleLength),
                     recipeNumber, database);
    text += "\r\nOld Categories: ";
    text.append(oldList, oldLength);
    text += "\r\nNew Categories: ";
    text.append(newList, newLength);
    text += "\r\n\r\n";
}

// Reads the next block of the old index, from record `first` on (none past
// its last record).
void ReadBlock(const DbFiles::IndexReader& old, std::int64_t first, RecordBlock& block) {
    static_assert(sizeof(DbFiles::IndexRecord) == DbFiles::RecordSize, "records lie back to back");
    block.first = first;
    block.count = first > old.recordCount ? 0 : static_cast<std::size_t>(std::min(BlockRecords, old.recordCount - first + 1));
    block.partCount = 0;
    if (block.count == 0) return;
    block.records.resize(block.count);
    const std::size_t wanted = block.count * DbFiles::RecordSize;
    const std::size_t got =
        Platform::ReadAt(old.file, (first - 1) * DbFiles::RecordSize, block.records.data(), wanted);
    if (got != wanted) throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
}

// Part `part` of partCount of the block through the rules.
void ZapPart(const RenameTable& renames, const CategoryRules& rules, std::string_view database, RecordBlock& block,
             std::size_t part) {
    BlockPart& into = block.parts[part];
    into.text.clear();
    into.changed = 0;
    const std::size_t from = block.count * part / block.partCount, to = block.count * (part + 1) / block.partCount;
    for (std::size_t i = from; i < to; ++i)
        ZapRecord(renames, rules, block.records[i], block.first + static_cast<std::int64_t>(i) - 1, database, into);
}

// Rewrites one database through the renames and the category rules; NoWholeRecord leaves
// it as it is. The recipes it changes are counted in changed, and their
// report entries kept in pending (in a preview: once the whole new index has
// been written, so that the report names what a run would change).
DbFiles::RewriteOutcome ZapDatabase(const Shell::ProgramState& state, const RenameTable& renames,
                                    const CategoryRules& rules, const Platform::Directory& directory,
                                    PendingEntries& pending, RecordBlocks& blocks, std::int64_t& changed,
                                    std::int64_t& processed, Platform::Progress& progress) {
    const DbFiles::RewriteMode mode = state.settings.Preview ? DbFiles::RewriteMode::Preview : DbFiles::RewriteMode::Replace;
    const std::string& database = directory.dosPath;
    return DbFiles::RewriteDatabaseIndex(directory, Shell::GenerationKeepingOf(state.settings), [&](DbFiles::IndexReader& old, DbFiles::NewIndex& out) {
        DbFiles::WriteRecord(out, DbFiles::ReadRecord(old, 1));
        DrawProgressPanel(state.colours, state.settings.paths, CountRow);
        Platform::StartProgressStep(progress, old.recordCount);
        RecordBlock* writing = &blocks[0];  // worked out: to the new index and the report
        RecordBlock* working = &blocks[1];  // read: through the rules
        RecordBlock* reading = &blocks[2];  // to be read
        writing->count = 0;
        // The outcomes kept are of the previous database's table.
        for (RecordBlock& block : blocks)
            for (BlockPart& part : block.parts) part.cache.slots.clear();
        Platform::StopIfInterrupted();
        ReadBlock(old, 2, *working);
        while (working->count > 0 || writing->count > 0) {
            Platform::StopIfInterrupted();
            working->partCount = working->count == 0 ? 0 : Platform::PartsFor(working->count, RecordsPerPart);
            if (working->parts.size() < working->partCount) working->parts.resize(working->partCount);
            Platform::RunInParts(2 + working->partCount, [&](std::size_t part) {
                if (part == 0) {
                    if (writing->count > 0) DbFiles::WriteRecords(out, writing->records.data(), writing->count);
                    ReadBlock(old, working->first + static_cast<std::int64_t>(working->count), *reading);
                } else if (part == 1) {
                    for (std::size_t p = 0; p < writing->partCount; ++p) {
                        pending.text += writing->parts[p].text;
                        SpillIfLarge(pending);
                    }
                } else {
                    ZapPart(renames, rules, database, *working, part - 2);
                }
            });
            for (std::size_t i = 0; i < writing->count; ++i)
                Platform::CountProgress(progress, writing->first + static_cast<std::int64_t>(i), ++processed);
            for (std::size_t p = 0; p < writing->partCount; ++p) changed += writing->parts[p].changed;
            RecordBlock* written = writing;
            writing = working;
            working = reading;
            reading = written;
        }
        Platform::EndProgressStep(progress);
    }, mode);
}

}  // namespace

void RunZapPass(Shell::ProgramState& state, const ZapperOptions& options, ZapperRunTotals& run) {
    Shell::DrawPlainHeader(*state.settings.profile, state.colours);
    std::int64_t processed = 0;
    const RuleSettings settings = RuleSettingsFrom(options);
    const RenameTable renames = RenameTableOfRun(state.settings);

    const std::string reportPath = Platform::DosJoin(state.settings.paths.OutputPath, ZapReportName);
    Platform::BufferedWriter report = Shell::CreateReportFile(state.settings, ZapReportName);
    PendingEntries pending;
    pending.reportPath = reportPath;
    RecordBlocks blocks;
    Platform::Progress progress = PanelProgress(state, CountRow);
    WriteReportHead(report, options);
    Platform::FlushWriter(report);

    // The directories already rewritten, by their handles: a second entry
    // naming one of them would zap it twice and replace the backup of its
    // original index.
    std::vector<Platform::Directory> rewritten;
    auto zapDatabase = [&](int page, int row, const std::string& database) {
        Platform::StopIfInterrupted();
        ShowDatabase(state.settings, state.colours, row, database);
        Platform::Directory unlocked;
        const Platform::Directory& directory = Shell::DatabaseDirectory(state.settings, database, unlocked);
        if (std::any_of(rewritten.begin(), rewritten.end(),
                        [&](const Platform::Directory& done) { return Platform::SameDirectory(done, directory); })) {
            PassOver(state.colours, run, page, row, database, "named before in the list");
            return;
        }
        if (!HasCategoryTable(directory)) {
            PassOver(state.colours, run, page, row, database, "no " + CategoryFileName);
            return;
        }
        CategoryTableRead table = ReadCategoryTable(directory);
        if (table.tooLarge) {
            PassOver(state.colours, run, page, row, database, CategoryTableTooLargeReason);
            return;
        }
        CategoryRules rules = MakeCategoryRules(table.table, settings);
        std::int64_t changed = 0;
        ForgetPendingEntries(pending);
        if (ZapDatabase(state, renames, rules, directory, pending, blocks, changed, processed, progress) ==
            DbFiles::RewriteOutcome::NoWholeRecord) {
            ForgetPendingEntries(pending);
            PassOver(state.colours, run, page, row, database, "INDEX.MME holds no whole record");
            return;
        }
        run.changed += changed;
        rewritten.push_back(Platform::DuplicateDirectory(directory));
        MovePendingEntries(pending, report);
        Platform::FlushWriter(report);
    };
    Shell::KeepReportOnInterrupt(report, [&] { Shell::WalkPathTable(state.settings.paths, zapDatabase); });

    Platform::WriteLine(report, "");
    Platform::WriteLine(report, Shell::GroupDigits(run.changed) + " recipes had their categories zapped.");
    Platform::Finish(report);
    run.total += processed;
}

}  // namespace Zapper
