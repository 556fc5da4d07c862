// --diff DIR [N [M]]: what changed between two indexes of the database in
// DIR, recipe by recipe (dbfiles/index_difference.h). N and M are kept
// indexes as --history lists them, by number or by file name ("INDEX.007",
// "INDEX.ORG"), or "INDEX.MME" for the index in use; N is 1 (the newest kept
// index) and M INDEX.MME when not given. The command needs no terminal,
// shows no screen, reads no parameter file and changes no file; it holds a
// shared lock on DIR (not waited for) while it reads.
//
// DiffFromCommandLine(profile, line) prints on standard output, the paths
// as the argument DIR was given ("/" or "\" added before the file name):
//   --- db/INDEX.003  kept index 1
//   +++ db/INDEX.MME
// then for each recipe whose title, categories or deletion mark differ, one
// line per field that differs, its recipe number before and after first:
//   ~ 12 -> 40  title: Apple pie -> Apple Pie
//   ~ 12 -> 40  categories: Desserts, Pies -> Desserts
//   ~ 13 -> 13  deletion mark: 0 -> 30000 (flagged)
// (categories are the five slots, a blank one inside the list as "-", no
// category at all "(none)"), then each recipe only before and only after:
//   - 17  Old title  [Desserts, Pies]
//   + 18  New title  [Cakes]
// and one line of counts:
//   3 changed, 1 only before, 1 only after, 1200 only got a new number, 5000 the same
// Titles and categories are code page 437 as the index holds them, UTF-8
// with --utf8.
//
// Returns 0 when no recipe differs (recipes that only got a new number do
// not differ), 1 when some do, 2 for trouble (one line on standard error,
// the GenerationErrorText form for a failed file step):
//   velmora: "db/" is not a database: [Path not found]
//   velmora: "db/" is not a database: [INDEX.MME not found in this path]
//   velmora: "db/" has no kept index 7; velmora --history db/ lists them
//   velmora: error 70: Permission denied, file DB\INDEX.003
// and 75 when another program holds the database's lock for writing:
//   velmora: "db/" is in use by another program; try again later
// A failed write on standard output is trouble too (2).
#pragma once

#include "shell/command_line.h"
#include "shell/program_profile.h"

namespace Shell {

inline constexpr int DiffInUseStatus = 75;

int DiffFromCommandLine(const ProgramProfile& profile, const CommandLine& line);

}  // namespace Shell
