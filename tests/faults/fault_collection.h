// A small collection of databases for the fault tests, and what the programs
// must make of it, worked out here without the programs' own code.
//
// WriteCollection() writes three databases into the current directory:
//   DB1\  INDEX.MME, CATFILE.MME
//   DB2\  INDEX.MME, CATFILE.MME and a stale INDEX.BAK (an older backup)
//   Db3\  index.mme (lower case on disk), CATFILE.MME  -- named "DB3\"
// with real titles (repeated ones among them), flagged recipes, categories in
// and out of each table, repeated categories and recipes without any.
//
// The expected results:
//   SortedByTitle  -- velmora's rewrite with every filter off: records in the
//                     order of (upper-case title, title, old record number as
//                     the text " n "), titles padded with spaces and their
//                     length bytes without trailing spaces.
//   Zapped         -- tazorin's rewrite with RemoveInvalid, RemoveDuplicates
//                     and AddNone on, ChangeSubset off.
//   TitleList      -- velmora's TITLES.TXT over the given indexes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"

namespace FaultTest {

struct Database {
    std::string dosPath;    // as the path table holds it, "DB1\"
    std::string hostDirectory;
    std::string indexName;  // spelling of the index on disk
    std::vector<std::string> categoryTable;
    std::string IndexPath() const { return hostDirectory + "/" + indexName; }
    std::string BackupPath() const { return hostDirectory + "/INDEX.BAK"; }
    std::string NewPath() const { return hostDirectory + "/INDEX.NEW"; }
};

std::vector<Database> WriteCollection(int recipesPerDatabase, std::uint32_t seed);

// Records as file bytes and back (a trailing partial record dropped).
std::string BytesOf(const std::vector<DbFiles::IndexRecord>& records);
std::vector<DbFiles::IndexRecord> RecordsOf(const std::string& bytes);

std::string SortedByTitle(const std::string& index);
std::string Zapped(const std::string& index, const std::vector<std::string>& table);
std::string TitleList(const std::vector<Database>& databases, const std::vector<std::string>& indexes);

// "" when equal, else where the two indexes first differ (for messages).
std::string FirstDifference(const std::string& actual, const std::string& expected);

// "" when equal, else the first line where two texts differ, both ways.
std::string FirstLineDifference(const std::string& actual, const std::string& expected);

// The parameter file of a program: option lines, output path, 90 path lines.
void WriteParameterFile(const std::string& fileName, const std::vector<std::string>& options,
                        const std::string& outputPath, const std::vector<Database>& databases);

// Names of the files under the current directory, relative, sorted.
std::vector<std::string> Listing();

}  // namespace FaultTest
