// CATSTAT.TXT, the census report: every category name with its recipes in
// each database and in all, then the names used but in no table, the table
// names no recipe uses, and the names that are probably the same.
//
// WriteCensusReport(report, census) writes the whole report through the
// report writer (CR LF lines; code page 437 or UTF-8 as the writer was made)
// and returns its counts for the run summary. Sections, each a heading line
// (six leading blanks), an empty line, column heads with dashes under them,
// the lines, an empty line and a closing count:
//   1. the databases: the table read ("120 names", or why none was read),
//      recipes counted, recipes flagged for deletion (left out of every count),
//      the directory from column 69;
//   2. every name (SortedCensusNames): a line with the name and its recipes
//      in all databases ("All databases" in column 69), then one line per
//      database that uses it or whose table holds it: its recipes there,
//      whether that table has it (Yes, No, or "-" for a database whose table
//      was not read) and the directory;
//   3. per database with a table, the names its recipes use that its table
//      lacks, with their recipes there;
//   4. per database with a table, the table's names that none of its recipes
//      uses;
//   5. pairs of names that are probably the same (similar_names.h), side by
//      side with their recipes in all databases and the reason (none when
//      there are over SimilarNamesLimit names).
// A line feed byte in a name is written as a space. Columns are reached by
// spaces (shell/report_columns.h); nothing is cut. Failures are those of the
// writer (Platform::RunTimeError).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/buffered_io.h"
#include "zapper/category_census.h"

namespace Zapper {

inline const std::string CensusReportName = "CATSTAT.TXT";

// The most names section 5 pairs; with more it lists no pair and says so.
inline constexpr std::size_t SimilarNamesLimit = 100000;

struct CensusCounts {
    std::int64_t names = 0;       // distinct names, used or in a table
    std::int64_t recipes = 0;     // recipes counted, all databases
    std::int64_t notInTable = 0;  // lines of section 3
    std::int64_t unused = 0;      // lines of section 4
    std::int64_t similar = 0;     // pairs of section 5
};

CensusCounts WriteCensusReport(Platform::BufferedWriter& report, const CategoryCensus& census);

}  // namespace Zapper
