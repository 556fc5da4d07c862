// The line by which the summary of a preview (-n, --preview) says that no
// database was changed; the same in the three programs.
//
// PrintPreviewNotice(settings) prints, in a preview only, an empty line and
// PreviewNotice at the cursor, as the summaries print their lines (the
// cursor then stands at the start of the next row). Outside a preview it
// prints nothing.
#pragma once

#include <string>

#include "shell/run_settings.h"

namespace Shell {

inline const std::string PreviewNotice = "This was a preview: no database has been changed.";

void PrintPreviewNotice(const RunSettings& settings);

}  // namespace Shell
