/*
 * Sets the flag before throwing, so whoever catches AbortUnwind finds it set.
 */
#include "shell/abort.h"

namespace Shell {

void RequestAbort(ProgramState& state) {
    state.AbortRequested = true;
    throw AbortUnwind{};
}

}  // namespace Shell
