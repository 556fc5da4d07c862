// The texts a program prints about its command line, on standard output for
// --help and --version and on standard error for a usage error.
//
// HelpText(profile): the usage line, what the program does, how the
// arguments act, the common options with the program's choices (command-line
// only, from its profile), the program's settings (from its option
// table and setting names) and the exit statuses; lines end in "\n".
// VersionText(profile): "velmora 1.00\n", then the copyright line and the
// two lines of the terms it is distributed under.
// UsageErrorText(profile, error): "velmora: ERROR\nTry 'velmora --help'.\n".
// ProgramName(profile): the name the program is started by, the display name
// in lower case.
#pragma once

#include <string>
#include <vector>

#include "shell/command_options.h"
#include "shell/program_profile.h"

namespace Shell {

// (ProgramName, the name a program is started by, is in program_profile.h.)
std::string HelpText(const ProgramProfile& profile);
std::string VersionText(const ProgramProfile& profile);
std::string UsageErrorText(const ProgramProfile& profile, const std::string& error);

}  // namespace Shell
