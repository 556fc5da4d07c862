#include "checker/settings_lines.h"

#include <string>

namespace Checker {

void WriteSettingsLines(Platform::BufferedWriter& report, const CheckerOptions& options) {
    const std::string lines[] = {
        "      Ignore special characters such as !@#$%^&*() ? : <" + Shell::YesNoValue(options.IgnoreSpecial) + ">",
        "      Ignore numerics such as 0123456789 ?           : <" + Shell::YesNoValue(options.IgnoreNumerics) + ">",
        "      Include subset matches which start the same ?  : <" + Shell::YesNoValue(options.SubsetMatches) + ">",
        "      Include recipes flagged for deletion ?         : <" + Shell::YesNoValue(options.IncludeFlagged) + ">",
    };
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        if (i > 0) Platform::WriteLine(report, "");
        Platform::WriteLine(report, lines[i]);
    }
}

}  // namespace Checker
