// Placeholder: the full run driver replaces it.
#include "sorter/run_sorter.h"

#include "shell/run_driver_start.h"

namespace Sorter {

void RunSorter(Shell::ProgramState& state) { Shell::BeginRunDriver(state); }

}  // namespace Sorter
