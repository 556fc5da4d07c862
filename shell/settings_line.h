// The settings a batch run used, as one line of the options that give them,
// for a log to say what ran:
//   velmora: settings: --no-keep-sorted-list --sort-databases
//       --no-ampersand-to-and ... --filter-characters='#!' --keep=5
// (one line). Each setting of the options screen in its order (a YesNo
// field as --NAME or --no-NAME, a character list as --NAME= and its
// characters without the blanks that pad them, always quoted), then the
// program's choices (--match=exact, the default when not given), --keep=N
// for the programs that rewrite databases, and --preview and --utf8 when
// they are on. Every value is quoted so that a POSIX shell takes it back
// as it is (ShellQuoted): the line pasted after the program's name gives
// the same settings. Paths are not in it. Nothing here fails.
//
// Calling sequence: StartBatch (batch_run.h) prints it on standard output
// once the path checks have passed, unless the run is quiet.
#pragma once

#include <string>
#include <string_view>

#include "shell/run_settings.h"

namespace Shell {

std::string SettingsLineText(const RunSettings& settings);

// text as a POSIX shell word: as it is when it holds only letters, digits
// and "-_./=,:+@%", else in single quotes, each quote in it as '\''.
std::string ShellQuoted(std::string_view text);

}  // namespace Shell
