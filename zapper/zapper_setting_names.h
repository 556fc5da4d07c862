// The long command-line names of this program's settings, one per field of
// its options screen (zapper_option_table.h): --NAME[=Y|N] and --no-NAME, or
// --NAME=CHARS for a character list (shell/command_options.h); the profile
// hands them to the shell.
#pragma once

#include <vector>

#include "shell/option_table.h"

namespace Zapper {

std::vector<Shell::SettingName> ZapperSettingNames();

}  // namespace Zapper
