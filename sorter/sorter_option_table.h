// The options screen table of this program: fields, labels, defaults, help.
#pragma once

#include "shell/option_table.h"

namespace Sorter {

Shell::OptionTable SorterOptionTable();

}  // namespace Sorter
