/*
 * Records the abort in the marks before throwing, because nothing after the throw runs.
 */
#include "shell/abort.h"

namespace Shell {

void RequestAbort(RunMarks& marks) {
    marks.AbortRequested = true;
    throw AbortUnwind{};
}

}  // namespace Shell
