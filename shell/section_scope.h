// Runs a stretch of a screen under another section number (state.Section)
// and puts the previous one back when the scope ends, however it ends.
#pragma once

#include "shell/program_state.h"

namespace Shell {

struct SectionScope {
    ProgramState& state;
    int previous;
    SectionScope(ProgramState& s, int section) : state(s), previous(s.Section) { state.Section = section; }
    ~SectionScope() { state.Section = previous; }
    SectionScope(const SectionScope&) = delete;
    SectionScope& operator=(const SectionScope&) = delete;
};

}  // namespace Shell
