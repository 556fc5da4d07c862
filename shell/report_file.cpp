#include "shell/report_file.h"

namespace Shell {

Platform::BufferedWriter CreateReportFile(const RunSettings& settings, std::string_view dosPath) {
    Platform::BufferedWriter writer = Platform::CreateTextFile(dosPath);
    writer.utf8 = settings.Utf8Reports;
    return writer;
}

}  // namespace Shell
