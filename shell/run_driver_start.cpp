#include "shell/run_driver_start.h"

#include "shell/error_handler.h"
#include "shell/parameter_file.h"
#include "shell/screen_kit.h"

namespace Shell {

bool BeginRunDriver(ProgramState& state) {
    state.marks.Section = SectionAbsorbing;
    if (!state.settings.Batch) Absorb(state.marks, [&] { SaveParameterFile(state.settings); });
    state.marks.Section = SectionRunDriver;
    DrawPlainHeader(*state.settings.profile, state.colours);
    return !state.marks.AbortRequested;
}

}  // namespace Shell
