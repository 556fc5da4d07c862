// WorkFile: the fixed-column sort lines of TMP001.TXT and TMP001.SRT in the
// working directory (the current directory), lines ending in CR LF, and the
// passes that build and sort them. Nothing here draws: a pass reports its
// progress through BuildProgress, and runs as well with no screen at all.
//
// Title-list layout: key 1-60, title 61-120, recipe number "##,###" 121-126,
// four spaces 127-130, database path from 131.
// Rewrite layout: key 1-60, title 61-120, from 121 " " + record number + " ",
// the number right-aligned in 17 columns (122-138) with blanks before it.
//
// Building is done in steps, so that a caller walks its own list of databases
// and draws between them:
//   WorkFileBuild build = StartWorkFile(working);                  // a new TMP001.TXT
//   AddGatheredTitles(build, database, path, rules, progress);     // per database, in order
//   std::int64_t count = FinishWorkFile(build);                    // the lines written
// AddGatheredTitles writes one title-list line per record the rules gather;
// AddRewriteLines writes one rewrite line for every record 2..n of one
// database (velmora's rewrite); with a filter that may run on several
// threads, the lines are made in parts on threads and written in record
// order, the same bytes. The two BuildWorkFile forms do the steps for
// a list of directories and for one database. SortWorkFile sorts TMP001.TXT
// into TMP001.SRT inside the program with bounded memory (external_sort.h),
// and deletes TMP001.TXT; a TMP001.TXT that this program built with its
// lines already in order (a database sorted before, the usual re-run) is
// only renamed TMP001.SRT, the very bytes the sort would write. The readers
// then open TMP001.SRT by its name in the working directory.
// `working` is the handle of the working directory (in a run, the one its
// lock holds: shell/database_locks.h, WorkingDirectoryOfRun), named as the
// current directory, so that the work files are named by their names alone.
// A database is the handle the run holds for it (DatabaseDirectory); its
// INDEX.MME is reached through it, never by its path again.
//
// What each ending leaves, decided here and nowhere else. The work files
// are Platform::TempFile (temp_file.h), and they have one owner in the
// program, the work files held here: TMP001.TXT is the build's until
// FinishWorkFile and is then held until SortWorkFile deletes it; TMP001.SRT
// (and the sort's run files) are the sort's until it ends and TMP001.SRT is
// then held until the run ends. Whatever the ending of the run, a file this
// program made is gone afterwards:
//   - success: the run driver calls RemoveWorkFiles() after the last reader
//     of TMP001.SRT (a failed removal is reported as any failure);
//   - a failure or an interrupt in a pass: the unfinished file and the run
//     files go with their owners as the error unwinds the pass; the work
//     files held go when the run does (WorkFilesOfRun, held at the top of the
//     run), before the error report or the end by the signal. Until then
//     a run driver that failed still finds TMP001.SRT as its passes left it;
//   - an ending on a signal, also a second Ctrl+C or a crash: the cleanup
//     list of signals.h removes every one of them.
// Only a run killed outright (kill -9, a power cut) leaves them; a work file
// this program did not make (left so, or planted) is replaced by the next
// build or sort, and TMP001.SRT otherwise left alone.
//
// Progress: for each database, opened(recordCount) once its INDEX.MME is
// open, gathered(count, recordNumber) for every record gathered, before its
// line is written (count runs on across the databases of one build), and
// finished() after its last record, before its index is closed. Any of them
// may be empty. They are called per record: what they do must be cheap.
//
// Failures throw Platform::RunTimeError (an INDEX.MME that cannot be opened,
// a full disk, a missing TMP001.TXT when sorting: 53). A signal during a
// build or sort throws Platform::Interrupted on to the run driver, which
// ends the program.
//
// Recipe numbers above 99,999 do not fit "##,###": RecipeNumberField writes
// 100000-999999 as six plain digits and 1000000-9999999 as seven, the
// seventh in the first of the four blank columns, so the path stays in
// column 131 and the columns read back stay right; larger ones are error 6.
// Among lines of equal key and title, those numbers and the ones from 10,000
// to 99,999 are ordered by text, not by value (100000 before 20,000).
//
// The rewrite's record number is right-aligned so that lines of identical
// titles sort by the old record number as a number: a second sort of a
// sorted database then keeps every recipe where it is. Seventeen columns
// hold the largest record number an index can have (its length in bytes
// over 634); the readers skip the blanks before the digits.
//
// A line feed byte in a key or title is written as a space, so that every
// record stays one line (a carriage return is kept: only the CR LF pair or a
// lone LF ends a line). A rewrite line still keeps every title byte: the
// title columns that held a line feed are named after the record number,
// "+" and the column as two digits for each (" ...12 +05+17" from column
// 121), and the readers put the line feeds back. The marks start in column
// 140, after the number and its blank, so they never change the order of
// two lines; a title without a line feed gives exactly the fixed columns. A title-list line (the sorted
// reports) shows a line feed as a space.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/external_sort.h"
#include "dbfiles/index_record.h"
#include "platform/buffered_io.h"
#include "platform/directory.h"
#include "platform/file_identity.h"
#include "platform/temp_file.h"

namespace DbFiles {

inline const std::string WorkFileName = "TMP001.TXT";
inline const std::string SortedFileName = "TMP001.SRT";

// The record number field of a rewrite line: columns 122-138.
inline constexpr std::size_t RecordNumberColumns = 17;
inline constexpr std::int64_t LargestRewriteRecord = 99'999'999'999'999'999;

// One line as written.
std::string TitleListLine(std::string_view key, std::string_view title, std::int64_t recipeNumber,
                          std::string_view databasePath);
// (Rewrite lines are built in place by the rewrite build; tests check them
// against tests/support/reference_work_lines.h.)

// "##,###" of a recipe number.
std::string RecipeNumberField(std::int64_t recipeNumber);

// A line read back.
struct WorkLine {
    std::string title;         // columns 61-120, 60 characters
    std::string numberText;    // title-list: columns 121-127
    std::string databasePath;  // title-list: from column 131
    std::int64_t recordNumber = 0;  // rewrite: value from column 121
};

WorkLine ParseTitleListLine(std::string_view line);

// Puts the line feeds named by the marks at the start of `marks` (the text
// after a rewrite line's record number) back into the 60 title columns.
// Text that is not a mark of a blank column is passed over.
void RestoreLineFeeds(std::string_view marks, char* titleColumns);

// The program's gathering rules for the all-databases form.
struct GatherRules {
    std::function<bool(const IndexRecord&)> gathers;         // whether a record is gathered
    std::function<std::string(std::string_view title)> key;  // the key (already upper case)
    // Optional: the key written at out (room for as many bytes as the title
    // has, at least 60), its length returned, for rules whose gathers and
    // key depend on the record and the title alone. With it, the records are
    // gathered on several threads at once, ahead of the progress calls (which
    // stay on the calling thread, in record order), and key is not called.
    std::function<std::size_t(std::string_view title, char* out)> putKey = nullptr;
};

// What a build reports as it goes; see above.
struct BuildProgress {
    std::function<void(std::int64_t recordCount)> opened;
    std::function<void(std::int64_t gathered, std::int64_t recordNumber)> gathered;
    std::function<void()> finished;
};

// One build of TMP001.TXT, from StartWorkFile to FinishWorkFile. The build
// owns the unfinished work file: a failure or an interrupt that unwinds it
// removes the file.
struct WorkFileBuild {
    Platform::TempFile owner;      // TMP001.TXT, until FinishWorkFile hands it on
    Platform::BufferedWriter work;  // its file, written through the buffer
    std::int64_t gathered = 0;     // lines written so far
    bool finished = false;
    // The INDEX.MME that AddRewriteLines read, as it was opened: the rewrite
    // that follows must find the same file (index_rewrite.h).
    Platform::FileIdentity indexRead;
    // Whether every line so far came in sorted order (each one no less than
    // the one before, as the sort compares them), and the last line, without
    // its line end. A file built in order needs no sort (SortWorkFile).
    bool inOrder = true;
    std::string lastLine;
};

WorkFileBuild StartWorkFile(const Platform::Directory& working);

// Title-list lines of the records of the database's INDEX.MME that rules
// gather; databasePath is the database as the path table names it, the text
// the lines carry from column 131.
void AddGatheredTitles(WorkFileBuild& build, const Platform::Directory& database, const std::string& databasePath,
                       const GatherRules& rules, const BuildProgress& progress = {});

// The title filter of a rewrite build.
inline constexpr std::size_t FilteredTitleRoom = 128;

struct RewriteFilter {
    std::function<std::string(std::string_view title)> filter;  // the filtered title
    // Optional: the filtered title written at out (room for FilteredTitleRoom
    // bytes; only the first 60 are kept), its length returned, for a filter
    // that may run on several threads at once. With it, the lines are made on
    // several threads, ahead of the progress calls (which stay on the calling
    // thread, in record order), and filter is not called.
    std::function<std::size_t(std::string_view title, char* out)> putTitle = nullptr;
};

// Rewrite lines of every record 2..n of the database's INDEX.MME, with the
// title passed through filter; build.indexRead tells which file they came
// from. The first form is the second with filter alone.
void AddRewriteLines(WorkFileBuild& build, const Platform::Directory& database,
                     const std::function<std::string(std::string_view title)>& filter,
                     const BuildProgress& progress = {});
void AddRewriteLines(WorkFileBuild& build, const Platform::Directory& database, const RewriteFilter& filter,
                     const BuildProgress& progress = {});

// Closes TMP001.TXT and hands it to the work files held; returns the build's
// count of lines.
std::int64_t FinishWorkFile(WorkFileBuild& build);

// All-databases form, for a caller outside a run: the gathered titles of
// every directory, in order, each opened once by its path
// (Platform::OpenDirectory).
std::int64_t BuildWorkFile(const Platform::Directory& working, const std::vector<std::string>& databasePaths,
                           const GatherRules& rules, const BuildProgress& progress = {});

// Single-database form: the rewrite lines of one database.
std::int64_t BuildWorkFile(const Platform::Directory& working, const Platform::Directory& database,
                           const std::function<std::string(std::string_view title)>& filter,
                           const BuildProgress& progress = {});

// Sorts TMP001.TXT into TMP001.SRT, which is then held, and deletes
// TMP001.TXT. limits: the sort's (external_sort.h; tests give small ones
// to have run files).
void SortWorkFile(const Platform::Directory& working, const SortLimits& limits = {});

// Removes the work files held, now: the end of a run that succeeded. A
// failed removal throws (the file stays held).
void RemoveWorkFiles();

// Held at the top of a run: when it goes, whatever the ending, the work
// files still held are removed (quietly: the report of a failure stands).
struct WorkFilesOfRun {
    WorkFilesOfRun() = default;
    WorkFilesOfRun(const WorkFilesOfRun&) = delete;
    WorkFilesOfRun& operator=(const WorkFilesOfRun&) = delete;
    ~WorkFilesOfRun();
};

}  // namespace DbFiles
