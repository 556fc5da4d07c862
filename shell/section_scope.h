// Runs a stretch of a screen under another section number (marks.Section)
// and puts the previous one back when the scope ends, however it ends.
#pragma once

#include "shell/run_marks.h"

namespace Shell {

struct SectionScope {
    RunMarks& marks;
    int previous;
    SectionScope(RunMarks& m, int section) : marks(m), previous(m.Section) { marks.Section = section; }
    ~SectionScope() { marks.Section = previous; }
    SectionScope(const SectionScope&) = delete;
    SectionScope& operator=(const SectionScope&) = delete;
};

}  // namespace Shell
