// The section numbers of velmora (the program of the sorter/ folder), which
// the error report names when a step fails (see shell/sections.h for the
// shared screens).
#pragma once

#include "shell/sections.h"

namespace Sorter {

inline constexpr int DriverSection = Shell::SectionRunDriver;  // 3000: run driver and summary
inline constexpr int GatherSection = 3100;     // gathering the titles of the title list
inline constexpr int RewriteSection = 3200;    // a database's build, sort and rewrite; the title list's sort
inline constexpr int TitleListSection = 3300;  // writing TITLES.TXT
inline constexpr int HelpSection = 3300;       // the help screens of the path and options screens

}  // namespace Sorter
