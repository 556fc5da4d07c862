// A small collection of databases for the fault tests, and what the programs
// must make of it, worked out here without the programs' own code.
//
// WriteCollection() writes three databases into the current directory:
//   DB1\  INDEX.MME, CATFILE.MME; no kept generations yet
//   DB2\  INDEX.MME, CATFILE.MME and a stale INDEX.BAK (an older backup);
//         kept generations INDEX.ORG and INDEX.001-INDEX.005 (as many as
//         are kept: the next replacement drops INDEX.001) in INDEX.GEN
//   Db3\  index.mme (lower case on disk), CATFILE.MME  -- named "DB3\";
//         kept INDEX.ORG and INDEX.998, INDEX.999 (the next one's name is
//         INDEX.001 again)
// with real titles (repeated ones among them), flagged recipes, categories in
// and out of each table, repeated categories and recipes without any.
//
// The expected results:
//   SortedByTitle  -- velmora's rewrite with every filter off: records in the
//                     order of (upper-case title, title, old record
//                     number), titles padded with spaces and their length
//                     bytes without trailing spaces.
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
    bool keptBefore = false;  // the collection made it with kept generations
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

// The kept generations of a database directory (host path): the numbered
// ones in the order of their INDEX.GEN lines (oldest first), each line's
// file name and program, read here without the programs' code.
struct CatalogueLine {
    long long sequence = 0;
    std::string fileName;
    std::string program;
};
std::vector<CatalogueLine> ReadCatalogueLines(const std::string& hostDirectory);

// INDEX.ORG or INDEX.001 ... INDEX.999.
bool IsGenerationName(const std::string& fileName);
// Also INDEX.GEN, and the files of the store while it writes (INDEX.GNW,
// INDEX.CPY).
bool IsGenerationStoreName(const std::string& fileName);

}  // namespace FaultTest
