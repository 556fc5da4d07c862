// Velmora's sorted titles list, TITLES.TXT in the output directory.
//
// WriteTitleList(state, titlesGathered) gathers every recipe not flagged for
// deletion of every database in the path table (key: the upper case of the
// stored title), sorts them, and writes output path + "TITLES.TXT" through
// Shell::WriteTitleListFile (dbfiles/title_list_file.h), replacing an
// existing file: three heading lines, then one line per recipe in sorted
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

#include "shell/program_state.h"
#include "sorter/sorter_sections.h"

namespace Sorter {

void WriteTitleList(Shell::ProgramState& state, std::int64_t& titlesGathered);

}  // namespace Sorter
