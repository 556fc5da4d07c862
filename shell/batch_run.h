// A run without a screen (--batch), for scripts, cron and pipes.
//
// The run is the run on the screens without the screens: the same start-up
// minus the colours, the title screen and its prompt; the same checks of
// every path as F5 on the path screen (ValidateAll); the same run driver,
// whose screens go into the grid only, since no terminal is ever opened. So
// it writes the same files, byte for byte, as a run on the screens with the
// same settings and paths. It never waits for a key and never saves the
// parameter file.
//
// Calling sequence (flow.cpp, with settings.Batch set):
//   StartBatch(state, line)      section 1: the message table, the saved
//                                settings (LoadSavedSettings; with
//                                --defaults LoadDefaultSettings), then the
//                                command line; then the path checks. False
//                                when a path fails: its message and the entry
//                                are on standard error (PathFailureText);
//                                false too when no database takes part (none
//                                saved, none given): NoDatabaseText is on
//                                standard error. No file is changed then.
//                                When they pass, a run that is not quiet
//                                prints on standard output the settings
//                                it runs with (settings_line.h).
//   the run driver               as on the screens.
//   PrintBatchSummary(summary, settings)
//                                the summary the run driver returned, as
//                                text lines, on standard output
//                                (SummaryText in run_summary.h), each path
//                                of the run in it as messages name paths
//                                (WithGivenPaths), then a line for each kept
//                                index the run dropped (generation_keeping.h).
// The messages name paths as given_path.h forms them: as the command line
// spelled them, else in the host's form.
//   ReportBatchError(profile, section, n, file)
//                                a run-time error that ended the run: one
//                                line on standard error (BatchErrorText);
//                                returns the exit status 1. A directory
//                                in use (cause InUse) is "velmora: "DB\" is
//                                in use by tazorin (pid 4242); nothing was
//                                changed" and status 75 (database_locks.h).
//   ReportBatchInterrupt(profile, databases)
//                                a signal that stopped the run (flow.cpp, before
//                                it ends the program by that signal): one line
//                                on standard error (InterruptedText) that says
//                                which databases the run rewrote before it
//                                stopped; the others are as they were, since
//                                an interrupted pass leaves its database whole.
//                                databases is what LookAtDatabases saw after
//                                the path checks.
// Progress: every pass draws its progress into the grid, which in a batch
// run nobody sees. Where the passes draw their headlines and counters
// (BuildOnScreen and the sort screen in shell/work_file_screens.h,
// zapper/progress_panel.h, the index rewrite, the report writers), a batch
// run also reports on standard error (batch_progress.h): a line per
// database and pass, or a one-line bar with the counts when standard error
// is a terminal. The summary and an error line blank that bar first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_identity.h"
#include "platform/run_time_error.h"
#include "shell/command_line.h"
#include "shell/path_table.h"
#include "shell/program_profile.h"
#include "shell/program_state.h"
#include "shell/run_summary.h"

namespace Shell {

bool StartBatch(ProgramState& state, const CommandLine& line);
void PrintBatchSummary(const RunSummary& summary, const RunSettings& settings);

int ReportBatchError(const ProgramProfile& profile, int section, int number, std::string_view file,
                     Platform::FailureCause cause = Platform::FailureCause::Unstated);

// The saved settings and paths of the parameter file when it exists and is
// not empty; else the defaults a fresh file would get (output ".\", first
// path ".\" when the current directory holds a non-empty INDEX.MME). Creates
// and changes no file; a file that ends early is read as far as it goes, as
// at start-up. Throws as LoadParameterFile does.
void LoadSavedSettings(RunSettings& settings);

// Those defaults alone, whatever is saved (--defaults). Reads no file but
// looks at the size of INDEX.MME; throws nothing.
void LoadDefaultSettings(RunSettings& settings);

// "velmora: database 2 "main/": [Path not found]" for the entry that
// ValidateAll left the cursor on ("output directory" for the output path).
std::string PathFailureText(const RunSettings& settings, const ScreenState& screens);

// Whether any database entry of the table takes part (path_table.h).
bool HasDatabase(const PathTable& paths);

// "velmora: no database given and none saved; nothing was changed"
std::string NoDatabaseText(const ProgramProfile& profile);

// "velmora: error 61: Disk full, section 3100" and ", file NAME" when the
// error names its file.
std::string BatchErrorText(const ProgramProfile& profile, int section, int number, std::string_view file,
                           Platform::FailureCause cause = Platform::FailureCause::Unstated);

// A database of the run and its INDEX.MME as the run found it. A run
// replaces an index by renaming the new one over it, so an index that is no
// longer the same file (file_identity.h) is one the run rewrote.
struct DatabaseAtStart {
    std::string path;             // the entry, as every pass names it ("MAIN\")
    Platform::FileIdentity index;  // its INDEX.MME; exists false when it could not be looked at
};

// Every database entry that takes part (path_table.h), in table order, with
// a look at its index. Changes no file and throws nothing: an index that
// cannot be looked at is recorded as not found.
std::vector<DatabaseAtStart> LookAtDatabases(const PathTable& paths);

// The entries of databases whose index is another file now than then.
std::vector<std::string> RewrittenDatabases(const std::vector<DatabaseAtStart>& databases);

// "velmora: interrupted; the databases are as they were", or with the ones
// rewritten named: "velmora: interrupted; "MAIN\" was rewritten, the other
// databases are as they were" ("... and ... were rewritten"; without the
// rest when every database was).
std::string InterruptedText(const ProgramProfile& profile, const std::vector<std::string>& rewritten,
                            std::size_t databaseCount);

void ReportBatchInterrupt(const ProgramProfile& profile, const std::vector<DatabaseAtStart>& databases);

}  // namespace Shell
