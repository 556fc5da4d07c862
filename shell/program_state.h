// The state of one program: the parts its screens and drivers work on.
//
// Each program has exactly one ProgramState, made by the start-up sequence
// (flow.cpp) and handed to the screens, the error handler and the run
// driver with its passes. It only owns the parts; procedures that need one
// part take that part: drawing takes the colours, the leaves of a run take
// the settings, the leaves of the screens the screen state.
#pragma once

#include "shell/colour_scheme.h"
#include "shell/run_marks.h"
#include "shell/run_settings.h"
#include "shell/screen_state.h"

namespace Shell {

struct ProgramState {
    RunSettings settings;
    ScreenState screens;
    ColourScheme colours;
    RunMarks marks;
};

}  // namespace Shell
