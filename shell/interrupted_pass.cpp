#include "shell/interrupted_pass.h"

#include "platform/run_time_error.h"
#include "platform/signals.h"

namespace Shell {

void KeepReportOnInterrupt(Platform::BufferedWriter& report, const std::function<void()>& pass) {
    try {
        pass();
    } catch (const Platform::Interrupted&) {
        try {
            Platform::Finish(report);
        } catch (const Platform::RunTimeError&) {
            // The program ends either way; a report that cannot be closed stays as it is.
        }
        throw;
    }
}

}  // namespace Shell
