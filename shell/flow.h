// Start-up and the flow between the screens.
//
// StartProgram() locks the working directory (exclusively, before any file
// in it is touched: shell/database_locks.h), then runs the start-up sequence
// of a program (colours, title screen, tables, parameter file), the prompt,
// then the path screen and the
// options screen until one of them passes control to the run driver. Esc
// (RequestAbort) enters the run driver with the abort mark set. A run-time
// error goes to HandleRunTimeError with the section kept in the state: it is
// reported (exit status 1) or, for error 62 in the start-up, the parameter
// file is deleted and the program starts over. A signal that stops a pass of
// the run driver (Platform::Interrupted, thrown by its record loops) is caught
// here, in this one place, and ends the program as Platform::EndOnSignal()
// does: terminal restored, the signal's exit status; a batch run first says
// on standard error which databases it rewrote before it stopped
// (ReportBatchInterrupt, batch_run.h). A signal that came after the last
// record of the run ends the program the same way once the run is complete
// (its summary shown or printed). Returns the exit status. Without a terminal on
// standard input and output it prints one line to standard error, which
// names -b for a run without the screens, and returns 2. A working directory another program of the suite holds ends
// the program at once with the error report (70 "Permission denied",
// section 1, the path ".\", "It is in use by another program: nothing in
// it was changed."), exit status 1, no file read or written. The locks the
// program takes are held until it ends.
//
// The command line (command_line.h) acts on every start: its settings,
// output path and databases are put into the state right after the
// parameter file is loaded (apply_command_line.h), its --utf8 into
// state.settings.Utf8Reports, -n into state.settings.Preview and --keep into
// state.settings.KeepCount. With line.batch set, RunProgram runs without the
// screens (batch_run.h) and needs no terminal. Once the terminal is put
// back, StartProgram names on standard output each kept index the run
// dropped (DroppedGenerationsText, generation_keeping.h).
#pragma once

#include "shell/command_line.h"
#include "shell/program_profile.h"

namespace Shell {

enum class NextScreen { PathScreen, OptionsScreen, RunDriver };

int StartProgram(const ProgramProfile& profile, const CommandLine& line = CommandLine{});

// Everything StartProgram does once it has the terminal: the start-up
// sequence, the screens and the run driver, starting over after a parameter
// file that ended early. Screen tests call it with scripted keys (they have
// no terminal). Returns the exit status: 0 after a run or an abort, 1 after
// the error report (or, in a batch run, a failed path check or no database
// to work on).
int RunProgram(const ProgramProfile& profile, const CommandLine& line = CommandLine{});

}  // namespace Shell
