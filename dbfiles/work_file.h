// WorkFile: the fixed-column sort lines of TMP001.TXT and TMP001.SRT in the
// current directory, lines ending in CR LF.
//
// Title-list layout: key 1-60, title 61-120, recipe number "##,###" 121-126,
// four spaces 127-130, database path from 131.
// Rewrite layout: key 1-60, title 61-120, from 121 " " + record number + " ".
//
// BuildWorkFile (both forms) shows its progress screen, truncates TMP001.TXT
// and appends one line per gathered record; SortWorkFile shows the sorting
// screen, sorts TMP001.TXT into TMP001.SRT inside the program with bounded
// memory (external_sort.h), and deletes TMP001.TXT.
//
// Sections: the all-databases build sets state.Section to 3100; the
// single-database build and SortWorkFile set it to 3200. The counters are
// drawn into the grid every few records and always after a database's last
// record; the screen is sent with Platform::FlushIfDue().
//
// Failures throw Platform::RunTimeError (an INDEX.MME that cannot be opened,
// a full disk, a missing TMP001.TXT when sorting: 53). A signal during a
// build or sort removes the unfinished work files and throws
// Platform::Interrupted on to the run driver, which ends the program.
//
// Recipe numbers above 99,999 do not fit "##,###": RecipeNumberField writes
// 100000-999999 as six plain digits and 1000000-9999999 as seven, the
// seventh in the first of the four blank columns, so the path stays in
// column 131 and the columns read back stay right; larger ones are error 6.
// Among lines of equal key and title, those numbers and the ones from 10,000
// to 99,999 are ordered by text, not by value (100000 before 20,000).
//
// A line feed byte in a key or title is written as a space, so that every
// record stays one line (a carriage return is kept: only the CR LF pair or a
// lone LF ends a line).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dbfiles/index_record.h"
#include "shell/program_state.h"

namespace DbFiles {

inline const std::string WorkFileName = "TMP001.TXT";
inline const std::string SortedFileName = "TMP001.SRT";

// One line as written.
std::string TitleListLine(std::string_view key, std::string_view title, std::int64_t recipeNumber,
                          std::string_view databasePath);
std::string RewriteLine(std::string_view key, std::string_view title, std::int64_t recordNumber);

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
WorkLine ParseRewriteLine(std::string_view line);

// The program's gathering rules for the all-databases form.
struct GatherRules {
    std::function<bool(const IndexRecord&)> gathers;         // whether a record is gathered
    std::function<std::string(std::string_view title)> key;  // the key (already upper case)
};

// All-databases form: returns the build's count; the caller adds it to the
// run total. Walks state.paths (normalising entries).
std::int64_t BuildWorkFile(Shell::ProgramState& state, const GatherRules& rules);

// Single-database form (velmora's rewrite): every record 2..n, rewrite layout,
// with the title passed through filter. Returns the build's count.
std::int64_t BuildWorkFile(Shell::ProgramState& state, int row, const std::string& databasePath,
                           const std::function<std::string(std::string_view title)>& filter);

// Sorts TMP001.TXT into TMP001.SRT; count is the build's count of titles.
void SortWorkFile(Shell::ProgramState& state, std::int64_t count);

}  // namespace DbFiles
