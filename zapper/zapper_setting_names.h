// The long command-line names of this program's settings, one per field of
// its options screen (zapper_option_table.h): --NAME[=Y|N] and --no-NAME, or
// --NAME=CHARS for a character list (shell/command_options.h).
#pragma once

#include <vector>

#include "shell/command_options.h"

namespace Zapper {

std::vector<Shell::SettingName> ZapperSettingNames();

}  // namespace Zapper
