// Placeholder: the full table replaces it.
#include "zapper/zapper_option_table.h"

namespace Zapper {

Shell::OptionTable ZapperOptionTable() { return Shell::OptionTable{}; }

}  // namespace Zapper
