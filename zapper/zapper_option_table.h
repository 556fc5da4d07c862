// The options screen table of tazorin: fields, labels, help, and the defaults
// of ZapperOptions (zapper_options.h).
#pragma once

#include "shell/option_table.h"

namespace Zapper {

Shell::OptionTable ZapperOptionTable();

}  // namespace Zapper
