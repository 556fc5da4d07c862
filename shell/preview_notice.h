// The line by which the summary of a preview (-n, --preview) says that no
// database was changed; the same in the three programs.
//
// AddPreviewNotice(summary, settings) adds, in a preview only, an empty line
// and PreviewNotice to the summary's lines. Outside a preview it adds
// nothing.
#pragma once

#include <string>

#include "shell/run_settings.h"
#include "shell/run_summary.h"

namespace Shell {

inline const std::string PreviewNotice = "This was a preview: no database has been changed.";

void AddPreviewNotice(RunSummary& summary, const RunSettings& settings);

}  // namespace Shell
