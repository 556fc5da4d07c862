// The end of a pass that an interrupt (SIGINT, SIGTERM, SIGHUP) stopped.
//
// The caller has already put its databases back in order (an unfinished
// INDEX.NEW discarded, INDEX.MME left alone). EndInterruptedPass() closes the
// report with what it holds so far and ends the program the way the platform
// ends on a signal (terminal restored, the signal's exit status). Never
// returns.
#pragma once

#include "platform/buffered_io.h"

namespace Shell {

[[noreturn]] void EndInterruptedPass(Platform::BufferedWriter& report);

}  // namespace Shell
