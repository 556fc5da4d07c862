// --history DIR and --restore DIR N: the kept indexes of one database
// (dbfiles/index_generations.h), from the command line. Neither needs a
// terminal, shows a screen, or reads or makes a parameter file; both take
// the directory as a database argument is taken (HeldPath, looked up in the
// spelling given) and end with the exit status they return. Their messages
// name the directory as it was given and a command as a shell takes it
// (given_path.h).
//
// PrintHistory(profile, line) lists the database in line.generationDirectory
// on standard output: a heading, the INDEX.MME in use, then the kept
// indexes newest first, one FormatHistoryLine (generation_history.h) a line,
// the original last, then one FormatUnreadHistoryLine for each line of
// INDEX.GEN that cannot be read (it takes no number: the numbers are the
// ones --restore takes). It changes no file, and reads under a shared lock
// on the directory, so that a run or a restore that is replacing the index
// (an exclusive lock) has it in use. Returns 0; when nothing is kept yet,
// standard error says so (status 0).
//
// RestoreFromCommandLine(profile, line) puts kept index
// line.generationNumber back as INDEX.MME, or the one kept under the file
// name line.generationName (INDEX.ORG, INDEX.004: the name stays with the
// index while the numbers shift after each run): it takes the directory's
// lock exclusively first (platform/directory_lock.h), on the handle the
// command opened for the directory (both commands open it once and reach
// every file through it); with --wait (line.wait) a lock in use is waited
// for, at most line.waitSeconds, saying so once on standard error. Then
// RestoreGeneration replaces the index as a run does, keeping the one it
// replaces as the newest kept index, or by the kept one that holds its bytes
// already (an undo makes no second copy), and the line.keepGenerations
// newest (default 5). One line on standard output tells what was done and
// which number undoes it, then one for each kept index dropped. Returns 0,
// also when INDEX.MME holds that index already (nothing is changed then). A
// signal that arrives meanwhile lets the restore finish, then ends the
// program by that signal; one that arrives during the wait for the lock
// ends it at once, with nothing changed.
//
//   Kept index 2 (INDEX.ORG) is back in place as db/INDEX.MME; the index it replaced is kept as number 1 (INDEX.002).
//   Kept index INDEX.001 (number 2) is back in place as db/INDEX.MME; the index it replaced is kept already as number 3 (INDEX.ORG).
//   Dropped kept index db/INDEX.003 (--keep=2).
//
// A database in use: one line on standard error, the holder named where the
// host tells it (else "another program", database_locks.h), status 75:
//   velmora: "db/" is in use by tazorin (pid 4242); nothing was changed
//   velmora: "db/" is in use by tazorin (pid 4242); nothing was listed
// Other failures: one line on standard error and status 1, with nothing
// changed:
//   velmora: "db/" is not a database: [Path not found]
//   velmora: "db/" is not a database: [INDEX.MME not found in this path]
//   velmora: "db/" has no kept index 7; velmora --history db/ lists them
//   velmora: "my db/" has no kept index INDEX.004; velmora --history 'my db/' lists them
//   velmora: error 70: Permission denied, file db/INDEX.GEN
// The last form is a run-time error of a file step; one that comes after the
// replacement began leaves INDEX.MME complete, as ReplaceIndex tells.
#pragma once

#include <string>

#include "shell/command_line.h"
#include "shell/program_profile.h"

namespace Shell {

int PrintHistory(const ProgramProfile& profile, const CommandLine& line);

int RestoreFromCommandLine(const ProgramProfile& profile, const CommandLine& line);

// The one line of a failed file step: "velmora: error 53: File not found"
// and ", file NAME" when the error names its file.
std::string GenerationErrorText(const ProgramProfile& profile, int number, const std::string& file);

}  // namespace Shell
