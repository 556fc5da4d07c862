// Placeholder: the full table replaces it.
#include "sorter/sorter_option_table.h"

namespace Sorter {

Shell::OptionTable SorterOptionTable() { return Shell::OptionTable{}; }

}  // namespace Sorter
