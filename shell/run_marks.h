// What a program marks as it goes, for the error handler and the run
// driver: the section now running (the error report names it; sections.h),
// the number of the error seen last (and, when it was a name that stood for
// two entries, the two), and whether Esc asked for an abort.
#pragma once

#include <string>
#include <vector>

namespace Shell {

struct RunMarks {
    int Section = 1;
    int LastError = 0;
    std::vector<std::string> LastNames;
    bool AbortRequested = false;
};

}  // namespace Shell
