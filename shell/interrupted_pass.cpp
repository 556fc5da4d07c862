#include "shell/interrupted_pass.h"

#include "platform/run_time_error.h"
#include "platform/terminal.h"

namespace Shell {

void EndInterruptedPass(Platform::BufferedWriter& report) {
    try {
        Platform::Finish(report);
    } catch (const Platform::RunTimeError&) {
        // The program ends either way; a report that cannot be closed stays as it is.
    }
    Platform::EndOnSignal();
}

}  // namespace Shell
