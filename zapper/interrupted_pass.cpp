#include "zapper/interrupted_pass.h"

#include <csignal>
#include <cstdlib>

#include "platform/run_time_error.h"
#include "platform/terminal.h"

namespace Zapper {

void EndInterruptedPass(Platform::BufferedWriter& report) {
    try {
        Platform::Finish(report);
    } catch (const Platform::RunTimeError&) {
        // The program ends either way; a report that cannot be closed stays as it is.
    }
    // PLATFORM END-ON-SIGNAL CALL SITE: replaced by the platform's own ending
    // once terminal.h offers it.
    Platform::RestoreTerminal();
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    std::_Exit(130);
}

}  // namespace Zapper
