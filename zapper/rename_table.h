// The rename table of --rename=FILE: category names to be renamed in every
// recipe before the category rules, in the zap pass's rewrite.
//
// The file is plain text, one rename a line: OLD = NEW, each name as it
// stands in the index (case counts, at most 11 characters; blanks around a
// name are dropped, blanks inside it kept). "#" starts a comment that runs to
// the end of its line; empty lines and comment lines are passed over; a line
// may end in CR LF. Renames chain: with Pie = Pies and Pies = Pie Dish, Pie
// becomes Pie Dish. Naming one OLD twice with the same NEW is allowed.
//
// Calling sequence:
//   RenameTableRead read = ReadRenameTable(path);   // or ParseRenameTable(text)
//   if (!read.error.empty()) ... a usage error ...
//   per recipe: ApplyRenames(read.table, values);   // before ApplySlotRules
//
// Errors (read.error, naming the line "line 3: ..."): a line without exactly
// one "=" between two names, a name longer than 11 characters, one OLD given
// two different NEWs, and renames that go round in a loop (Beef = Meat, Meat
// = Beef; Beef = Beef too). ReadRenameTable gives "cannot read the file" when
// the file cannot be opened or read; it reads at most RenameFileLimit bytes
// (more is an error too). Nothing here throws but for memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "zapper/category_rules.h"

namespace Zapper {

inline constexpr std::size_t RenameFileLimit = std::size_t(1) << 20;

struct RenameTable {
    std::unordered_map<std::string, std::string> to;  // OLD -> the last NEW of its chain
};

struct RenameTableRead {
    RenameTable table;
    std::string error;  // "" or "line N: ..."
};

RenameTableRead ParseRenameTable(std::string_view text);

// The table of the file at dosPath.
RenameTableRead ReadRenameTable(const std::string& dosPath);

// Renames the values in place. A value that a rename makes equal to another
// value of the recipe is dropped (the lower slot keeps it) and the values
// after it move left. Returns whether anything changed.
bool ApplyRenames(const RenameTable& table, SlotValues& values);

}  // namespace Zapper
