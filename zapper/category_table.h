// CategoryTable: the category names of one database, read from its
// CATFILE.MME.
//
// CATFILE.MME is a sequence of 12-byte records without a header: a length
// byte, then 11 name bytes of which the first length belong to the name (all
// 11 when the byte is above 11). A record whose length byte is 0, or the end
// of the file, ends the table; a partial last record reads as its bytes
// followed by zero bytes. Names stay in file order and in the case stored;
// duplicates stay separate entries.
//
// A table may hold up to CategoryTableLimit (10,000) names, five times the
// 2,000 of a real table; at that size the index of the subset rule is built
// within a fraction of a second even for names made to overlap. A longer one is never cut short (with "Remove
// invalid categories" on, the names left out would delete valid categories):
// it is refused whole, and at most the limit + 1 records are ever read of it.
//
// Calling sequence: HasCategoryTable(dir) first (a database without a table is
// passed over by the zap pass, never treated as having an empty one), then
// ReadCategoryTable(dir), which tells a table over the limit (to pass the
// database over with CategoryTableTooLargeReason before anything of it
// changes), or LoadCategoryTable(dir), which throws for one. dir is the
// database directory's handle, the one its lock holds (platform/directory.h):
// CATFILE.MME is reached through it and named in errors as dir.dosPath +
// "CATFILE.MME". The file is opened for reading only and never created. A
// file that cannot be read throws Platform::RunTimeError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"

namespace Zapper {

inline constexpr int CategoryRecordSize = 12;
inline const std::string CategoryFileName = "CATFILE.MME";

// The most names a table may hold.
inline constexpr int CategoryTableLimit = 10000;
// The run-time error of LoadCategoryTable for a longer table: 9
// "Subscript out of range", as for a list longer than its room.
inline constexpr int ErrorCategoryTableTooLarge = 9;
// Why the zap pass leaves such a database as it is.
inline const std::string CategoryTableTooLargeReason = CategoryFileName + " holds over 10,000 names";

struct CategoryTable {
    std::vector<std::string> Names;  // entry 1 is Names[0]
};

struct CategoryTableRead {
    CategoryTable table;     // empty when tooLarge
    bool tooLarge = false;   // more than CategoryTableLimit names
};

// True when the directory's CATFILE.MME exists. Creates nothing.
bool HasCategoryTable(const Platform::Directory& directory);

// The table of the directory's CATFILE.MME, or tooLarge.
CategoryTableRead ReadCategoryTable(const Platform::Directory& directory);

// The table; a table over the limit is error ErrorCategoryTableTooLarge.
CategoryTable LoadCategoryTable(const Platform::Directory& directory);

// The table held in the bytes of a CATFILE.MME, however many names.
CategoryTable ParseCategoryTable(std::string_view fileBytes);

}  // namespace Zapper
