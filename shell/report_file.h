// Creating a report (TITLES.TXT, CAT.TXT, NOCAT.TXT, DUPES.TXT).
//
// CreateReportFile(settings, dosPath) creates or empties the file as
// Platform::CreateTextFile does; its text is written in code page 437, or in
// UTF-8 when settings.Utf8Reports is set (--utf8). Only reports are made this
// way: the indexes, the work files and the parameter file keep their bytes.
// Fails as CreateTextFile does.
#pragma once

#include <string_view>

#include "platform/buffered_io.h"
#include "shell/run_settings.h"

namespace Shell {

Platform::BufferedWriter CreateReportFile(const RunSettings& settings, std::string_view dosPath);

}  // namespace Shell
