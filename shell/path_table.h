// The path table: up to 90 database directories on 9 pages of 10 rows, and
// the output directory. Entries are DOS directory paths in upper case ending
// in "\" (".\" is the current directory), or empty for a row not in use.
//
// Table order is page 1 rows 1-10, then page 2, ... page 9 row 10; the entry
// number is (page - 1) * 10 + row. Every pass walks the table in that order,
// calls NormaliseEntry() on every entry and works on those for which
// TakesPart() holds (WalkPathTable does exactly that).
//
// A path the command line gave is held in that form too, and the spelling
// it was given in is kept beside it (Spellings), for the lookups: the
// directories named as the user spelled them are found under exactly that
// spelling first (db beside DB is db). A path typed on the path screen or
// read from the parameter file is a DOS path, matched in any letter case.
// LookupOf tells the file calls which of the two a path of the table is.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/host_files.h"

namespace Shell {

inline constexpr int PathPages = 9;
inline constexpr int PathRows = 10;

struct PathTable {
    std::string Paths[PathPages][PathRows];  // [page - 1][row - 1]
    std::string OutputPath;
    // By the path as held: the spelling the command line gave it in; "" for
    // one given in two spellings (db and DB are both "DB\"), which is then
    // looked up as a DOS path. Not saved: the parameter file holds the paths.
    std::map<std::string, std::string> Spellings;
};

// How the file calls look up a path of the table: the spelling the command
// line gave (Exact), or the path as held (Dos).
struct PathLookup {
    std::string path;
    Platform::NameMatch match = Platform::NameMatch::Dos;
};

// 90 empty paths and an empty output path.
PathTable CreatePathTable();

// Access by 1-based page and row.
std::string& PathAt(PathTable& table, int page, int row);
const std::string& PathAt(const PathTable& table, int page, int row);

// Keeps the spelling a held path was given in (see Spellings).
void KeepSpelling(PathTable& table, const std::string& heldPath, const std::string& spelling);

// The lookup of a held path (an entry, the output path).
PathLookup LookupOf(const PathTable& table, const std::string& heldPath);

// An entry that is exactly ".\INDEX.MME" becomes ".\".
void NormaliseEntry(PathTable& table, int page, int row);

// True for every entry in use (any text but the empty one): every path the
// path checks accept is worked on, "2024\" and "..\MM\" as much as "C:\MM\".
bool TakesPart(std::string_view text);

// Walks the table in table order, normalising each entry, and calls visit
// with (page, row, path) for every entry that takes part. A RunTimeError
// that leaves visit without a path gets the entry's path (the database
// directory the step was working on) for the error report.
void WalkPathTable(PathTable& table, const std::function<void(int page, int row, const std::string& path)>& visit);

// The name of a report as a summary shows it: the bare file name when the
// output path begins with ".\", else the output path upper-cased + the name.
std::string ReportDisplayName(std::string_view outputPath, std::string_view fileName);

// Upper case of the letters a-z only.
std::string UpperCase(std::string_view text);

}  // namespace Shell
