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
//                                settings (LoadSavedSettings), then the
//                                command line; then the path checks. False
//                                when a path fails: its message and the entry
//                                are on standard error (PathFailureText).
//   the run driver               as on the screens.
//   PrintBatchSummary(summary)   the summary the run driver returned, as
//                                text lines, on standard output
//                                (SummaryText in run_summary.h).
//   ReportBatchError(profile, section, n, file)
//                                a run-time error that ended the run: one
//                                line on standard error (BatchErrorText);
//                                returns the exit status 1. A directory
//                                in use (cause InUse) is "velmora: "DB\" is
//                                in use by tazorin (pid 4242); nothing was
//                                changed" and status 75 (database_locks.h).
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

#include "platform/run_time_error.h"
#include "shell/command_line.h"
#include "shell/program_profile.h"
#include "shell/program_state.h"
#include "shell/run_summary.h"

namespace Shell {

bool StartBatch(ProgramState& state, const CommandLine& line);
void PrintBatchSummary(const RunSummary& summary);
int ReportBatchError(const ProgramProfile& profile, int section, int number, std::string_view file,
                     Platform::FailureCause cause = Platform::FailureCause::Unstated);

// The saved settings and paths of the parameter file when it exists and is
// not empty; else the defaults a fresh file would get (output ".\", first
// path ".\" when the current directory holds a non-empty INDEX.MME). Creates
// and changes no file; a file that ends early is read as far as it goes, as
// at start-up. Throws as LoadParameterFile does.
void LoadSavedSettings(RunSettings& settings);

// "velmora: database 2 "MAIN\": [Path not found]" for the entry that
// ValidateAll left the cursor on ("output directory" for the output path).
std::string PathFailureText(const RunSettings& settings, const ScreenState& screens);

// "velmora: error 61: Disk full, section 3100" and ", file NAME" when the
// error names its file.
std::string BatchErrorText(const ProgramProfile& profile, int section, int number, std::string_view file,
                           Platform::FailureCause cause = Platform::FailureCause::Unstated);

}  // namespace Shell
