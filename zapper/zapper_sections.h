// The section numbers of tazorin (the program of the zapper/ folder), which
// the error report names when a step fails (see shell/sections.h for the
// shared screens).
#pragma once

#include "shell/sections.h"

namespace Zapper {

inline constexpr int DriverSection = Shell::SectionRunDriver;  // 3000: run driver and summary
inline constexpr int ZapSection = 3100;   // the zap pass and CAT.TXT
inline constexpr int CensusSection = 3200;  // the census, CATSTAT.TXT
inline constexpr int ListSection = 3300;  // the no-category list, NOCAT.TXT
inline constexpr int HelpSection = 3300;  // the help screens of the path and options screens

}  // namespace Zapper
