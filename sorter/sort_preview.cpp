/*
 * Counts what the sorted rewrite changes and, where writes is set, reports it as text. One
 * SortPreview serves a whole run: it is started once, then each database is begun, has its records
 * noted in their new order and is ended, and at last the report is finished. The counts of a
 * database restart when it is begun, while the run's totals keep growing for the summary.
 */
#include "sorter/sort_preview.h"

#include "platform/host_files.h"
#include "shell/number_picture.h"
#include "shell/program_profile.h"
#include "shell/report_columns.h"
#include "shell/report_file.h"

namespace Sorter {

namespace {

constexpr int NumberColumn = 62;
constexpr int SortedColumn = 69;

// The options-screen fields of the title filters: settings 3 to 7.
constexpr std::size_t FirstFilterField = 3;
constexpr std::size_t LastFilterField = 7;

std::string HeadingLine(const char* title, const char* number, const char* sorted) {
    return Shell::PadToColumn(Shell::PadToColumn(title, NumberColumn) + number, SortedColumn) + sorted;
}

// Text that is empty or all blanks gives an empty string; leading blanks stay.
std::string WithoutTrailingBlanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

}  // namespace

SortPreview StartSortPreview(const Shell::RunSettings& settings) {
    SortPreview preview;
    preview.report = Shell::CreateReportFile(settings, PreviewReportName);
    const auto& fields = settings.profile->optionTable.fields;
    // Settings count from 1 and the vectors from 0, so setting 3 is element 2. A shorter option
    // table ends the loop early, and a setting without a value is shown as empty.
    for (std::size_t field = FirstFilterField; field <= LastFilterField && field <= fields.size(); ++field) {
        const std::string value = field <= settings.optionValues.size() ? settings.optionValues[field - 1] : "";
        if (field > FirstFilterField) Platform::WriteLine(preview.report, "");
        Platform::WriteLine(preview.report, fields[field - 1].helpHeader + value + ">");
    }
    Platform::WriteLine(preview.report, "");
    Platform::WriteLine(preview.report, "");
    return preview;
}

SortPreview StartSortCount() {
    SortPreview count;
    // No report is created here, so every function below must test writes before it touches
    // preview.report.
    count.writes = false;
    return count;
}

void BeginPreviewDatabase(SortPreview& preview, const std::string& databasePath) {
    preview.titlesChanged = 0;
    preview.renumbered = 0;
    if (!preview.writes) return;
    Platform::WriteLine(preview.report, "Database: " + databasePath);
    Platform::WriteLine(preview.report, "");
    Platform::WriteLine(preview.report, HeadingLine("Title", "Number", "Sorted"));
    Platform::WriteLine(preview.report, HeadingLine("-----", "------", "------"));
}

// oldRecord must still hold its old title, so the rewrite calls this before SetTitle replaces the
// title in place.
void NoteSortedRecord(SortPreview& preview, const DbFiles::IndexRecord& oldRecord, std::int64_t oldRecordNumber,
                      std::int64_t newRecordNumber, std::string_view newTitle) {
    if (oldRecordNumber != newRecordNumber) {
        ++preview.renumbered;
        ++preview.runRenumbered;
    }
    const std::string oldTitle = DbFiles::TitleOf(oldRecord);
    // Only what fits the title field counts: a new title that differs from the old one past its
    // 60th character, or in trailing blanks alone, is no change.
    const std::string filtered = WithoutTrailingBlanks(newTitle.substr(0, DbFiles::TitleWidth));
    // A recipe that only moved has been counted as renumbered by now, but gets no entry.
    if (WithoutTrailingBlanks(oldTitle) == filtered) return;
    ++preview.titlesChanged;
    ++preview.runTitlesChanged;
    if (!preview.writes) return;
    std::string& entry = preview.entry;
    entry = Shell::PadToColumn(oldTitle, NumberColumn);
    // Record 1 is the header, so old record 2 is shown as recipe 1.
    Shell::AppendNumberColumn(entry, oldRecordNumber - 1, SortedColumn);
    entry += Shell::RecipeNumberText(newRecordNumber - 1);
    entry += "\r\nNew Title: ";
    entry += filtered;
    // The entry ends its second line itself; the line end that WriteLine adds then leaves a blank
    // line before the next entry.
    entry += "\r\n";
    Platform::WriteLine(preview.report, entry);
}

void EndPreviewDatabase(SortPreview& preview, DbFiles::RewriteOutcome outcome) {
    if (!preview.writes) return;
    // The heading is already in the report by now, so this sentence stands below it in place of
    // the counts.
    if (outcome == DbFiles::RewriteOutcome::NoWholeRecord) {
        Platform::WriteLine(preview.report, "INDEX.MME holds no whole record: it would be left as it is.");
    } else {
        Platform::WriteLine(preview.report, "");
        Platform::WriteLine(preview.report, Shell::GroupDigits(preview.titlesChanged) +
                                                " recipes would have their titles changed.");
        Platform::WriteLine(preview.report,
                            Shell::GroupDigits(preview.renumbered) + " recipes would get a new number.");
    }
    Platform::WriteLine(preview.report, "");
    Platform::WriteLine(preview.report, "");
    // Flushed after each database, so that its part does not wait in the buffer while the next one
    // is sorted.
    Platform::FlushWriter(preview.report);
}

void FinishSortPreview(SortPreview& preview) {
    if (preview.writes) Platform::Finish(preview.report);
}

}  // namespace Sorter
