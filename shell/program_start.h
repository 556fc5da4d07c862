// The entry of a program from main(): its command line first, then the run.
//
// StartProgram(profile, argc, argv) reads the arguments with the program's
// options (command_options.h: the common ones and profile.settingNames).
// --help and --version print on standard output and return 0; a usage error
// prints one line and "Try 'NAME --help'." on standard error and returns 2.
// All three happen before anything else: no file is read or made, the
// terminal is not touched. --history and --restore (velmora and tazorin) act
// on their database and end, without the terminal and without a parameter
// file (generation_commands.h). Otherwise a batch run (-b) starts with the signal
// handling of the terminal backend but without the terminal; every other
// start goes to the screens (flow.h), exactly as without arguments when
// there are none. -q with -b or --restore sends standard output to
// /dev/null. Returns the exit status; when anything written to standard
// output was lost (a full disk, a closed descriptor: platform/
// standard_output.h), "velmora: write error: CAUSE" on standard error and
// status 1 instead of 0.
#pragma once

#include "shell/program_profile.h"

namespace Shell {

int StartProgram(const ProgramProfile& profile, int argc, char** argv);

}  // namespace Shell
