/*
 * Turns the chosen options into report lines, kept apart from the writing so that a caller can
 * take the lines and add to them.
 */
#include "checker/settings_lines.h"

namespace Checker {

std::vector<std::string> SettingsLines(const CheckerOptions& options) {
    using Shell::YesNoValue;
    // The texts are padded to equal length, so every value starts in column 57; a reworded line
    // must keep that width.
    return {
        "      Ignore special characters such as !@#$%^&*() ? : <" + YesNoValue(options.IgnoreSpecial) + ">",
        "",
        "      Ignore numerics such as 0123456789 ?           : <" + YesNoValue(options.IgnoreNumerics) + ">",
        "",
        "      Include subset matches which start the same ?  : <" + YesNoValue(options.SubsetMatches) + ">",
        "",
        "      Include recipes flagged for deletion ?         : <" + YesNoValue(options.IncludeFlagged) + ">",
    };
}

void WriteSettingsLines(Platform::BufferedWriter& report, const CheckerOptions& options) {
    for (const std::string& line : SettingsLines(options)) Platform::WriteLine(report, line);
}

}  // namespace Checker
