// The sorted titles report, TITLES.TXT in the output directory.
//
// SaveTitleList(state, titlesGathered) gathers every recipe not flagged for
// deletion of every database in the path table (key: the upper case of the
// stored title), sorts them, and writes output path + "TITLES.TXT", replacing
// an existing file: three heading lines, then one line per recipe in sorted
// order (title in columns 1-60, the "##,###" number in 62-67, the database
// path from column 69), with a counter and percentage on screen. The count
// gathered is added to titlesGathered, the run's total, which is the base of
// the percentage.
//
// Sections: 3100 while gathering, 3200 while sorting, 3300 while writing.
// Failures (an output directory that does not exist, a full disk, a missing
// TMP001.SRT) throw Platform::RunTimeError. TMP001.SRT is left in place.
// An interrupt while gathering or sorting leaves no work file behind; one
// while writing closes TITLES.TXT with what it holds. Either throws
// Platform::Interrupted on to the run driver, which ends the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/program_state.h"

namespace Sorter {

inline constexpr int GatherSection = 3100;
inline constexpr int TitleListSection = 3300;

inline const std::string TitleListName = "TITLES.TXT";

void SaveTitleList(Shell::ProgramState& state, std::int64_t& titlesGathered);

// One report line from one title-list work line.
std::string TitleListReportLine(std::string_view workLine);

}  // namespace Sorter
