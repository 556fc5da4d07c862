// The four settings lines at the head of DUPES.TXT and TITLES.TXT, each
// followed by an empty line except the last: "      Ignore special
// characters such as !@#$%^&*() ? : <Y>" and so on.
#pragma once

#include <string>
#include <vector>

#include "checker/checker_options.h"
#include "platform/buffered_io.h"

namespace Checker {

// The seven lines: four settings lines with an empty line between each two.
std::vector<std::string> SettingsLines(const CheckerOptions& options);

void WriteSettingsLines(Platform::BufferedWriter& report, const CheckerOptions& options);

}  // namespace Checker
