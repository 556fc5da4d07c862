// The options screen table of pondrel: fields, labels, help, and the defaults
// of CheckerOptions (checker_options.h).
#pragma once

#include "shell/option_table.h"

namespace Checker {

Shell::OptionTable CheckerOptionTable();

}  // namespace Checker
