// CategoryCensus: how many recipes of each database use each category name,
// and which names each database's CATFILE.MME holds, for the census report
// (census_report.h).
//
// Calling sequence, per database in path-table order:
//   BeginCensusDatabase(census, path, &table)   // nullptr: no table read, and why
//   for every recipe record: CountCensusRecipe(census, record);
// then SortedCensusNames(census) for the report.
//
// Names are compared byte for byte, as the category rules compare them: Beef
// and BEEF are two names. A recipe counts once for a name however many of its
// slots hold it. Recipes flagged for deletion are left out of every count of
// names and counted on their own (CensusDatabase::flagged). A recipe with no
// category at all counts in withoutCategory. Nothing here fails but for
// memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbfiles/index_record.h"
#include "zapper/category_table.h"

namespace Zapper {

struct CensusDatabase {
    std::string path;               // as the path table holds it
    bool hasTable = false;          // its CATFILE.MME was read
    std::string noTable;            // why not, when it was not: "no CATFILE.MME", ...
    std::int64_t tableNames = 0;    // entries of the table, duplicates included
    std::int64_t recipes = 0;       // recipes counted
    std::int64_t flagged = 0;       // recipes flagged for deletion, left out
    std::int64_t withoutCategory = 0;
};

// One name in one database: its recipes there and whether the table has it.
struct NameInDatabase {
    int database = 0;  // index into CategoryCensus::databases
    std::int64_t recipes = 0;
    bool inTable = false;
};

struct CensusName {
    std::string name;
    std::int64_t recipes = 0;                // over all databases
    std::vector<NameInDatabase> databases;   // in database order, only where used or in the table
};

struct CategoryCensus {
    std::vector<CensusDatabase> databases;
    std::vector<CensusName> names;                        // in the order first met
    std::unordered_map<std::string, std::size_t> where;   // name -> index into names
    std::string key;                                      // reused for lookups
};

// Starts the next database; table is its table, or nullptr with noTable
// saying why none was read.
void BeginCensusDatabase(CategoryCensus& census, const std::string& path, const CategoryTable* table,
                         const std::string& noTable = "");

// Counts one recipe of the current database.
void CountCensusRecipe(CategoryCensus& census, const DbFiles::IndexRecord& record);

// The names in report order: by their letters in upper case, then byte for
// byte (so that Beef and BEEF stand together).
std::vector<const CensusName*> SortedCensusNames(const CategoryCensus& census);

// The entry of name in database, or nullptr.
const NameInDatabase* InDatabase(const CensusName& name, int database);

}  // namespace Zapper
