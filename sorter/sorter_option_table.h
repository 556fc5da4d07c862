// The options screen table of velmora: fields, labels, help, and the defaults
// of SorterOptions (sorter_options.h).
#pragma once

#include "shell/option_table.h"

namespace Sorter {

Shell::OptionTable SorterOptionTable();

}  // namespace Sorter
