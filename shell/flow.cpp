// Placeholder start-up: the full sequence replaces it.
#include "shell/flow.h"

#include "shell/path_screen.h"

namespace Shell {

int StartProgram(const ProgramProfile& profile) {
    ProgramState state;
    state.profile = &profile;
    state.optionValues = profile.defaultOptionValues;
    if (profile.runDriver) profile.runDriver(state);
    return 0;
}

}  // namespace Shell
