// The run summary on the plain header: the sorted-list line when
// KeepSortedList is "Y"; the duplicates part when CheckDuplicates is "Y"
// (the count, the titles read, the percentage to two places, and where the
// report was saved). Report names are bare for an output path beginning
// ".\", otherwise the output path in upper case and the name.
#pragma once

#include "checker/checker_run.h"
#include "shell/program_state.h"
#include "shell/settings.h"

namespace Checker {

void DrawCheckerSummary(Shell::ProgramState& state, const Shell::CheckerOptions& options, const CheckerRun& run);

}  // namespace Checker
