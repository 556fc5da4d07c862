// Placeholder: the full run driver replaces it.
#include "zapper/run_zapper.h"

#include "shell/screen_kit.h"

namespace Zapper {

void RunZapper(Shell::ProgramState& state) { Shell::DrawPlainHeader(state); }

}  // namespace Zapper
