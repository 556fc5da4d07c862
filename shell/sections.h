// The section numbers of the shared screens and steps. RunMarks::Section
// (run_marks.h) holds the section now running; the error report names it,
// and section 1111 absorbs errors (error_handler.h). The passes of each program have their
// own numbers in the program's folder (sorter/sorter_sections.h,
// zapper/zapper_sections.h, checker/checker_sections.h).
#pragma once

namespace Shell {

inline constexpr int SectionStartUp = 1;
inline constexpr int SectionPathHeader = 10000;
inline constexpr int SectionPathOutput = 10100;
inline constexpr int SectionPathRows = 10200;
inline constexpr int SectionPathWait = 10300;
inline constexpr int SectionPathKeyIndex = 10399;
inline constexpr int SectionPathAction = 10400;
inline constexpr int SectionAbsorbing = 1111;
inline constexpr int SectionRunDriver = 3000;

}  // namespace Shell
