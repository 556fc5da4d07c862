/*
 * Outside batch mode an aborted run still saves its parameters, and it gets the header too,
 * because AbortRequested is read last.
 */
#include "shell/run_driver_start.h"

#include "shell/error_handler.h"
#include "shell/parameter_file.h"
#include "shell/screen_kit.h"

namespace Shell {

bool BeginRunDriver(ProgramState& state) {
    state.Section = SectionAbsorbing;
    if (!state.Batch) Absorb(state, [&] { SaveParameterFile(state); });
    state.Section = SectionRunDriver;
    DrawPlainHeader(state);
    return !state.AbortRequested;
}

}  // namespace Shell
