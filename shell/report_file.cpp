/*
 * The encoding flag is set before the writer is handed out, so it covers the first write.
 */
#include "shell/report_file.h"

namespace Shell {

Platform::BufferedWriter CreateReportFile(const ProgramState& state, std::string_view dosPath) {
    Platform::BufferedWriter writer = Platform::CreateTextFile(dosPath);
    writer.utf8 = state.Utf8Reports;
    return writer;
}

}  // namespace Shell
