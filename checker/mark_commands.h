// pondrel's commands for the decisions a person makes on the groups of
// DUPES.TXT, and the --mark-new flag of a run.
//
//   pondrel --not-duplicates N...  marks groups N... of the last DUPES.TXT
//                                  (numbered 1 up in the report's order) as
//                                  not duplicates: each becomes a line of
//                                  NOTDUPES.TXT (not_duplicate_marks.h), in
//                                  place of the marks it holds whole (a
//                                  group come back, marked again);
//   pondrel --take-back N...       takes marks N... of NOTDUPES.TXT (numbered
//                                  1 up in the file's order) back; without N
//                                  it lists the marks with their numbers;
//   pondrel --review               the review screen (review_screen.h) on
//                                  the groups of the last DUPES.TXT, the
//                                  groups the marks hold whole marked; Esc
//                                  saves what was marked (as --not-duplicates)
//                                  and unmarked (as --take-back) and ends,
//                                  the plain header and the count of marked
//                                  groups left on the screen. Without a
//                                  terminal it prints one line, status 2;
//   pondrel --mark-new             (a run) marks the groups that were not in
//                                  the last DUPES.TXT "new" (group_checks.h).
// The commands read the settings as a batch run does (the parameter file,
// then the command line: -o DIR names where DUPES.TXT is, --ignore-special
// and the like change the keys, --utf8 says the report is in UTF-8); the
// arguments that are not options are the numbers. Each takes the working
// directory's lock, shows no screen, and says on standard output what it
// did, one line a group. A signal lets the command finish (the file whole,
// old or new) and then ends the program by that signal. Exit status 0; 1 with one line on standard error
// and nothing changed for a number that names no group or mark, no
// DUPES.TXT, a working directory in use, or a failed file step
// ("pondrel: error 61: Disk full, file NOTDUPES.TXT"); 2 for
// --not-duplicates without a number.
#pragma once

#include <vector>

#include "shell/command_line.h"
#include "shell/program_profile.h"

namespace Checker {

Shell::CommandChoice MarkNewChoice();

int MarkNotDuplicates(const Shell::ProgramProfile& profile, const Shell::CommandLine& line);
int TakeMarksBack(const Shell::ProgramProfile& profile, const Shell::CommandLine& line);
int ReviewGroups(const Shell::ProgramProfile& profile, const Shell::CommandLine& line);

// The actions as the profile lists them (--review among them).
std::vector<Shell::ProgramAction> MarkActions();

}  // namespace Checker
