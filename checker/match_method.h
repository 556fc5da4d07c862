// How pondrel's duplicate search matches titles, a choice of the command
// line only (--match=METHOD; it is no field of the options screen and is
// never saved in PONR.PRM):
//   exact  the comparison keys are equal (or, with subset matches, one is
//          contained in the other line): the search as it always was;
//   words  the same, on the key's words in sorted order (words_key.h), so
//          CHICKEN CURRY and CURRY CHICKEN meet;
//   near   the exact groups, then joined where two keys are one slip apart
//          (one_slip.h; near_groups.h).
//
// MatchChoice() is the choice as the profile hands it to the shell;
// MatchMethodOf(settings) reads it from the run settings (exact when the
// command line gave none). MatchMethodName(method) is its value.
#pragma once

#include <string>

#include "shell/command_line.h"
#include "shell/run_settings.h"

namespace Checker {

enum class MatchMethod { Exact, Words, Near };

Shell::CommandChoice MatchChoice();

MatchMethod MatchMethodOf(const Shell::RunSettings& settings);

std::string MatchMethodName(MatchMethod method);

}  // namespace Checker
