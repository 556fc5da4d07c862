// PREVIEW.TXT: what a preview of velmora's sort (-n, --preview) would do to
// each database, in the output directory. Only a preview writes it, and only
// when it sorts (setting 2 is Y).
//
// The file, in code page 437 (UTF-8 with --utf8), lines ending in CR LF,
// columns as in the other reports (shell/report_columns.h):
//   the title filters, as their help screens head them, with their values:
//     "Change & to and ?                                  : <N>", an empty
//     line, and so on for settings 3 to 7 (the last one's value is its 15
//     characters); then two empty lines;
//   per database, in the order of the sort:
//     "Database: " + its path; an empty line;
//     "Title" from column 1, "Number" from 62, "Sorted" from 69, and the
//     dashes under them;
//     for each recipe whose title the filters would change, in the new
//     order: its title as it is now from column 1, its recipe number now in
//     columns 62-67 and the number the sort would give it in 69-74 (both
//     "##,###"); then "New Title: " and the title as the filters make it;
//     then an empty line;
//     an empty line, "N recipes would have their titles changed." and
//     "N recipes would get a new number."; two empty lines.
//     A database whose INDEX.MME holds no whole record has the line
//     "INDEX.MME holds no whole record: it would be left as it is." in
//     place of its entries and counts.
// A title whose only change is the blanks at its end (the length byte
// tidied) is not listed: the recipe manager shows it as it was.
//
// Calling sequence (the run driver and the sorted rewrite, sorter/):
//   SortPreview preview = StartSortPreview(settings); // the file and its head
//   for each database:
//       BeginPreviewDatabase(preview, databasePath);
//       ... NoteSortedRecord(preview, old record, its number, new number, new title)
//           for every record the rewrite writes, before its title is replaced ...
//       EndPreviewDatabase(preview, outcome);          // the counts
//   FinishSortPreview(preview);
//
// A batch run that is no preview counts the same way without a file:
// StartSortCount() in place of StartSortPreview, then the same calls; they
// write nothing. Either way the counts of the whole run add up in
// runTitlesChanged and runRenumbered, for the summary (sorter_summary.h).
//
// Failures throw Platform::RunTimeError (an output directory that is gone,
// a full disk); the file is then left incomplete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbfiles/index_record.h"
#include "dbfiles/index_rewrite.h"
#include "platform/buffered_io.h"
#include "shell/run_settings.h"

namespace Sorter {

inline const std::string PreviewReportName = "PREVIEW.TXT";

struct SortPreview {
    Platform::BufferedWriter report;
    bool writes = true;              // false: counts only (StartSortCount)
    std::int64_t titlesChanged = 0;  // in the database being previewed
    std::int64_t renumbered = 0;
    std::int64_t runTitlesChanged = 0;  // in every database so far
    std::int64_t runRenumbered = 0;
    std::string entry;               // room for one entry's lines
};

SortPreview StartSortPreview(const Shell::RunSettings& settings);

SortPreview StartSortCount();

void BeginPreviewDatabase(SortPreview& preview, const std::string& databasePath);

// oldRecord as the old index holds it; its record numbers (header = 1) now
// and in the new index; newTitle the title field the filters made (padded
// with blanks to 60 or not).
void NoteSortedRecord(SortPreview& preview, const DbFiles::IndexRecord& oldRecord, std::int64_t oldRecordNumber,
                      std::int64_t newRecordNumber, std::string_view newTitle);

void EndPreviewDatabase(SortPreview& preview, DbFiles::RewriteOutcome outcome);

void FinishSortPreview(SortPreview& preview);

}  // namespace Sorter
