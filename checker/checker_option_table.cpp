// Placeholder: the full table replaces it.
#include "checker/checker_option_table.h"

namespace Checker {

Shell::OptionTable CheckerOptionTable() { return Shell::OptionTable{}; }

}  // namespace Checker
