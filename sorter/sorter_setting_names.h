// The long command-line names of this program's settings, one per field of
// its options screen (sorter_option_table.h): --NAME[=Y|N] and --no-NAME, or
// --NAME=CHARS for a character list (shell/command_options.h).
#pragma once

#include <vector>

#include "shell/command_options.h"

namespace Sorter {

std::vector<Shell::SettingName> SorterSettingNames();

}  // namespace Sorter
