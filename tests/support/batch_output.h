// What a batch run prints on standard output besides the lines of the
// summary screen: the settings line first (shell/settings_line.h) and
// velmora's counts of what its sort changed (sorter/sorter_summary.h).
#pragma once

#include <regex>
#include <string>

namespace TestSupport {

// out without its first line when that is a settings line
// ("velmora: settings: ..."); out as it is otherwise.
inline std::string WithoutSettingsLine(const std::string& out) {
    const std::size_t end = out.find('\n');
    if (end == std::string::npos || out.find(": settings: ") >= end) return out;
    return out.substr(end + 1);
}

// That first line, without its "\n"; "" when there is none.
inline std::string SettingsLineOf(const std::string& out) {
    const std::size_t end = out.find('\n');
    if (end == std::string::npos || out.find(": settings: ") >= end) return "";
    return out.substr(0, end);
}

// out without velmora's count lines ("12 recipes had their titles
// changed.", "3 recipes would get a new number." and so on): the summary as
// the screen shows it.
inline std::string WithoutSortCounts(const std::string& out) {
    static const std::regex counts(
        "[0-9,]+ recipes (had their titles changed|got a new number|would have their titles changed|would get a "
        "new number)\\.\n");
    return std::regex_replace(out, counts, "");
}

}  // namespace TestSupport
