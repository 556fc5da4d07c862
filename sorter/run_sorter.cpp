// Placeholder: the full run driver replaces it.
#include "sorter/run_sorter.h"

#include "shell/screen_kit.h"

namespace Sorter {

void RunSorter(Shell::ProgramState& state) { Shell::DrawPlainHeader(state); }

}  // namespace Sorter
