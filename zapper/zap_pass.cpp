#include "zapper/zap_pass.h"

#include <set>
#include <string>

#include "dbfiles/index_rewrite.h"
#include "platform/buffered_io.h"
#include "platform/host_files.h"
#include "platform/same_directory.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/batch_progress.h"
#include "shell/generation_keeping.h"
#include "shell/number_picture.h"
#include "shell/report_file.h"
#include "shell/screen_kit.h"
#include "zapper/category_rules.h"
#include "zapper/category_table.h"
#include "shell/interrupted_pass.h"
#include "zapper/progress_panel.h"
#include "zapper/report_lines.h"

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

void ShowDatabase(const Shell::ProgramState& state, int row, const std::string& database) {
    for (int screenRow = 6; screenRow <= 9; ++screenRow) ClearRow(state, screenRow);
    Shell::WriteNormal(state, 6, 1, Shell::FormatPicture("Zapping categories in Database File ##:", row));
    Shell::WriteNormal(state, 7, 1, "     " + database + "INDEX.MME...               ");
    Shell::WriteNormal(state, 9, 1, "A backup will be saved as " + database + "INDEX.BAK...");
    Shell::ReportBatchStep(state, "zapping categories in " + database + "INDEX.MME");
}

// Rows 18 and 19: how many databases were passed over, and the latest one.
void ShowPassedOver(const Shell::ProgramState& state, const ZapperRunTotals& run) {
    const PassedOverDatabase& last = run.passedOver.back();
    std::size_t count = run.passedOver.size();
    std::string counted = "Passed over and left unchanged: " + Shell::GroupDigits(static_cast<long long>(count)) +
                          (count == 1 ? " database" : " databases");
    std::string latest = "     " + last.path + " - " + last.reason;
    if (latest.size() > Platform::ScreenColumns) latest.resize(Platform::ScreenColumns);
    ClearRow(state, PassedOverRow);
    ClearRow(state, PassedOverRow + 1);
    Shell::WriteNormal(state, PassedOverRow, 1, counted);
    Shell::WriteNormal(state, PassedOverRow + 1, 1, latest);
}

void PassOver(const Shell::ProgramState& state, ZapperRunTotals& run, int page, int row, const std::string& database,
              const std::string& reason) {
    run.passedOver.push_back(PassedOverDatabase{page, row, database, reason});
    ShowPassedOver(state, run);
}

// Rewrites one database through the category rules; NoWholeRecord leaves
// it as it is. The recipes it changes are counted in changed, and their
// report entries collected in entries: these reach the report only once the
// index has been replaced, so that the report never names a change that was
// not made (in a preview: once the whole new index has been written, so that
// the report names what a run would change).
DbFiles::RewriteOutcome ZapDatabase(const Shell::ProgramState& state, const RuleSettings& settings,
                                    const std::string& database, std::string& entries, std::int64_t& changed,
                                    std::int64_t& processed) {
    const DbFiles::RewriteMode mode = state.Preview ? DbFiles::RewriteMode::Preview : DbFiles::RewriteMode::Replace;
    return DbFiles::RewriteDatabaseIndex(database, Shell::GenerationKeepingOf(state), [&](DbFiles::IndexReader& old, DbFiles::NewIndex& out) {
        const CategoryRules rules = MakeCategoryRules(LoadCategoryTable(database), settings);
        DbFiles::WriteRecord(out, DbFiles::ReadRecord(old, 1));
        DrawProgressPanel(state, CountRow);
        const std::int64_t count = old.recordCount;
        for (std::int64_t r = 2; r <= count; ++r) {
            Platform::StopIfInterrupted();
            DbFiles::IndexRecord record = DbFiles::ReadRecord(old, r);
            ++processed;
            ShowProgress(state, CountRow, processed, static_cast<double>(r) / static_cast<double>(count) * 100.0);

            const CategoryValues before = ReadCategoryValues(record);
            const CategoryValues after = ApplyCategoryRules(rules, before);
            WriteCategoryValues(record, after);
            DbFiles::WriteRecord(out, record);

            const std::string oldList = CategoryList(before);
            const std::string newList = CategoryList(after);
            if (oldList != newList) {
                ++changed;
                entries += RecipeLine(DbFiles::TitleOf(record), r - 1, database);
                entries += "\r\nOld Categories: ";
                entries += oldList;
                entries += "\r\nNew Categories: ";
                entries += newList;
                entries += "\r\n\r\n";
            }
            Platform::FlushIfDue();
        }
    }, mode);
}

}  // namespace

void RunZapPass(Shell::ProgramState& state, const ZapperOptions& options, ZapperRunTotals& run) {
    Shell::DrawPlainHeader(state);
    std::int64_t processed = 0;
    const RuleSettings settings = RuleSettingsFrom(options);

    Platform::BufferedWriter report = Shell::CreateReportFile(state, Platform::DosJoin(state.paths.OutputPath, ZapReportName));
    WriteReportHead(report, options);
    Platform::FlushWriter(report);

    // Host directories already rewritten: a second entry naming one of them
    // would zap it twice and replace the backup of its original index.
    std::set<Platform::DirectoryIdentity> rewritten;
    auto zapDatabase = [&](int page, int row, const std::string& database) {
        Platform::StopIfInterrupted();
        ShowDatabase(state, row, database);
        const Platform::DirectoryIdentity hostDirectory = Platform::IdentifyDirectory(database);
        if (rewritten.contains(hostDirectory)) {
            PassOver(state, run, page, row, database, "named before in the list");
            return;
        }
        if (!HasCategoryTable(database)) {
            PassOver(state, run, page, row, database, "no " + CategoryFileName);
            return;
        }
        std::string entries;
        std::int64_t changed = 0;
        if (ZapDatabase(state, settings, database, entries, changed, processed) == DbFiles::RewriteOutcome::NoWholeRecord) {
            PassOver(state, run, page, row, database, "INDEX.MME holds no whole record");
            return;
        }
        run.changed += changed;
        rewritten.insert(hostDirectory);
        Platform::Write(report, entries);
        Platform::FlushWriter(report);
        Platform::FlushIfDue();
    };
    Shell::KeepReportOnInterrupt(report, [&] { Shell::WalkPathTable(state.paths, zapDatabase); });

    Platform::WriteLine(report, "");
    Platform::WriteLine(report, Shell::GroupDigits(run.changed) + " recipes had their categories zapped.");
    Platform::Finish(report);
    run.total += processed;
}

}  // namespace Zapper
