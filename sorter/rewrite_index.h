// The sorted index rewrite of one database.
//
// RewriteIndex(state, row, database) gathers the database's titles,
// filtered by FilterTitle with the program's settings, into TMP001.TXT, sorts
// them into TMP001.SRT and rewrites the index through RewriteDatabaseIndex
// (dbfiles/index_rewrite.h): INDEX.NEW gets the header record unchanged,
// then the recipe at sorted position k as record k + 1, its title field and
// length byte replaced by the filtered title and every other byte as it was;
// then INDEX.NEW replaces INDEX.MME, which becomes INDEX.BAK and the newest
// kept generation (an index already in title order is left as it is, its
// backup too). TMP001.SRT is
// left for the run driver to delete. row is the entry's row within its page
// of the path table (the progress screens show it). database is the
// directory's handle, the one its lock holds (shell/database_locks.h):
// INDEX.MME, INDEX.NEW and the replacement go through it, and the screens
// name it by its DOS path.
//
// Sections: state.marks.Section is 3200 throughout (the build, the sort and the
// rewrite). Failures throw Platform::RunTimeError, with INDEX.MME as it was
// and INDEX.NEW removed:
//   - a missing TMP001.SRT or an index that cannot be opened: their file
//     errors;
//   - a sorted work file that does not name every old record 2..n exactly
//     once: error 51 "Internal error";
//   - an INDEX.MME that changed after the work file was built from it, or
//     during the rewrite: error 75 (cause ChangedDuringRun), INDEX.MME kept;
//   - failures of the replacement itself as DbFiles::ReplaceIndex reports them.
// An INDEX.MME shorter than one record (no header) is not replaced.
//
// A preview (state.settings.Preview) takes every step but the replacement:
// INDEX.NEW is written whole and removed, and the database stays as it was. Given a
// SortPreview (sort_preview.h), the database's part of PREVIEW.TXT is
// written too: its heading, the titles the filters change, the counts.
// An interrupt (SIGINT, SIGTERM, SIGHUP) during the build, the sort, the
// rewrite or the flush of INDEX.NEW throws Platform::Interrupted with the
// unfinished files removed and INDEX.MME alone; one held back during the
// replacement lets it complete.
//
// The old records are read a batch of sorted lines at a time, each batch in
// record order, neighbours in one read (sorted_batch.h); memory stays near
// 45 MB whatever the size of the database. The progress fields are drawn at the
// first record, whenever a frame is due (platform/progress.h) and after
// the last one. Recipe numbers above 99,999 are drawn as plain digits
// (FormatRecipeNumberField below), so that they stay inside the box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dbfiles/index_rewrite.h"
#include "platform/buffered_io.h"
#include "platform/directory.h"
#include "shell/program_state.h"
#include "sorter/sort_preview.h"
#include "sorter/sorter_sections.h"

namespace Sorter {

void RewriteIndex(Shell::ProgramState& state, int row, const Platform::Directory& database,
                  SortPreview* preview = nullptr);

// The rewrite step alone, after the build and the sort: TMP001.SRT in rewrite
// layout into the new index of databasePath, with the progress screen, and
// the replacement. gathered is the build's count of titles (the percentage's
// base); indexRead, when given, the INDEX.MME the work file was built from,
// which the rewrite must find unchanged. Fails as RewriteIndex does;
// NoWholeRecord when INDEX.MME is shorter than one record (left as it is,
// nothing created); Unchanged when the sorted index is the old one byte for
// byte (nothing replaced).
DbFiles::RewriteOutcome RewriteSortedIndex(Shell::ProgramState& state, const Platform::Directory& database,
                                           std::int64_t gathered, SortPreview* preview = nullptr,
                                           const Platform::FileIdentity* indexRead = nullptr);

// The record transform of that step, as RewriteDatabaseIndex runs it: the
// progress screen, the header and the sorted records from sorted into
// newIndex, with their early flushes to disk. Throws Platform::Interrupted
// between two records when a signal asked the program to end.
void WriteSortedRecords(Shell::ProgramState& state, const std::string& databasePath,
                        Platform::BufferedReader& sorted, std::int64_t gathered, DbFiles::IndexReader& oldIndex,
                        DbFiles::NewIndex& newIndex, SortPreview* preview = nullptr);

// The old and new recipe numbers of the progress box stand at column
// RecipeNumberColumn; the box's right side is column RecipeBoxRight.
// FormatRecipeNumberField writes a number's field into out (24 bytes at
// least) and returns its length: "##,###" up to 99,999; a larger number as
// plain digits, which keep the six columns up to 999,999 and stay inside the
// box up to 99,999,999.
inline constexpr int RecipeNumberColumn = 29;
inline constexpr int RecipeBoxRight = 38;
std::size_t FormatRecipeNumberField(std::int64_t number, char* out);

}  // namespace Sorter
