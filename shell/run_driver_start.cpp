#include "shell/run_driver_start.h"

#include "platform/run_time_error.h"
#include "shell/error_handler.h"
#include "shell/parameter_file.h"
#include "shell/screen_kit.h"

namespace Shell {

namespace {

// The save, its failure absorbed; but a parameter file that is a symbolic
// link, which is never written through, goes on to the error report, which
// says that the settings were not saved.
void SaveSettings(ProgramState& state) {
    try {
        SaveParameterFile(state.settings);
    } catch (const Platform::RunTimeError& failure) {
        if (failure.cause == Platform::FailureCause::SymbolicLink) throw;
        state.marks.LastError = failure.number;
    }
}

}  // namespace

bool BeginRunDriver(ProgramState& state) {
    state.marks.Section = SectionAbsorbing;
    if (!state.settings.Batch) SaveSettings(state);
    state.marks.Section = SectionRunDriver;
    DrawPlainHeader(*state.settings.profile, state.colours);
    return !state.marks.AbortRequested;
}

}  // namespace Shell
