// The four settings lines at the head of DUPES.TXT and TITLES.TXT, each
// followed by an empty line except the last: "      Ignore special
// characters such as !@#$%^&*() ? : <Y>" and so on.
#pragma once

#include "checker/checker_options.h"
#include "platform/buffered_io.h"

namespace Checker {

void WriteSettingsLines(Platform::BufferedWriter& report, const CheckerOptions& options);

}  // namespace Checker
