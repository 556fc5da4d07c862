// CategoryTable: the category names of one database, read from its
// CATFILE.MME.
//
// CATFILE.MME is a sequence of 12-byte records without a header: a length
// byte, then 11 name bytes of which the first length belong to the name (all
// 11 when the byte is above 11). A record whose length byte is 0, or the end
// of the file, ends the table; a partial last record reads as its bytes
// followed by zero bytes. Names stay in file order and in the case stored;
// duplicates stay separate entries; every name of the file is kept, however
// many there are.
//
// Calling sequence: HasCategoryTable(dir) first (a database without a table is
// passed over by the zap pass, never treated as having an empty one), then
// LoadCategoryTable(dir). The file is opened for reading only and never
// created. A file that cannot be read throws Platform::RunTimeError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Zapper {

inline constexpr int CategoryRecordSize = 12;
inline const std::string CategoryFileName = "CATFILE.MME";

struct CategoryTable {
    std::vector<std::string> Names;  // entry 1 is Names[0]
};

// True when directory + "CATFILE.MME" exists. Creates nothing.
bool HasCategoryTable(std::string_view directory);

CategoryTable LoadCategoryTable(std::string_view directory);

// The table held in the bytes of a CATFILE.MME.
CategoryTable ParseCategoryTable(std::string_view fileBytes);

}  // namespace Zapper
