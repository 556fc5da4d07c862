// TITLES.TXT, the sorted list of titles that velmora and pondrel keep in the
// output directory, written from the sorted work file under the "Saving
// sorted titles list" panel. Each program gathers and sorts the titles its
// own way first (sorter/title_list.h, checker/title_list.h).
//
// WriteTitleListFile(state, headLines, titlesGathered) clears the screen
// (plain header), opens TMP001.SRT, creates output path + "TITLES.TXT"
// (replacing an old one) and writes headLines, the column heading ("Title",
// "Number", "Database" and their dashes) and an empty line, then one entry
// per work line (report_entry.h) in file order. The panel (rows 9-14) shows
// the lines written and their percentage of titlesGathered, drawn at the
// first line, whenever a frame is due (platform/progress.h) and after the
// last one.
//
// The caller sets the section. Failures throw Platform::RunTimeError: a
// missing TMP001.SRT is 53; an output directory that cannot be written fails
// when the report is created. An empty TMP001.SRT gives the head only.
// TMP001.SRT is left in place. An interrupt closes the report with what it
// holds and throws Platform::Interrupted on to the run driver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/program_state.h"

namespace Shell {

inline const std::string TitleListName = "TITLES.TXT";

void WriteTitleListFile(ProgramState& state, const std::vector<std::string>& headLines,
                        std::int64_t titlesGathered);

}  // namespace Shell
