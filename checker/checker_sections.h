// The section numbers of pondrel (the program of the checker/ folder), which
// the error report names when a step fails (see shell/sections.h for the
// shared screens).
#pragma once

#include "shell/sections.h"

namespace Checker {

inline constexpr int DriverSection = Shell::SectionRunDriver;  // 3000: run driver and summary
inline constexpr int GatherSection = 3100;     // gathering titles and keys
inline constexpr int SortSection = 3200;       // sorting them
inline constexpr int TitleListSection = 3300;  // writing TITLES.TXT
inline constexpr int DuplicateSection = 3400;  // the duplicate search and DUPES.TXT
inline constexpr int HelpSection = 3400;       // the help screens of the path and options screens

}  // namespace Checker
