// The form in which text outside the screens (batch runs, --history,
// --restore) names a file or directory: one that can be pasted into a
// shell. The screens keep the DOS form of the path table.
//
// NoteGivenPaths(line) records the paths of the command line (the
// databases, -o, the directory of --history and --restore) under the DOS
// form the path table holds them in (HeldPath), in place of those of an
// earlier command line; the first of two spellings of one directory stands
// for both. ApplyCommandLine calls it. GivenPath(dosPath) then
// gives a DOS path (a path table entry, a directory's dosPath, a failing
// file) as the user spelled its directory, the rest in the host's
// separators, each name as on disk where it is there:
//   argument "reports"   "REPORTS\DUPES.TXT"  ->  "reports/DUPES.TXT"
//   argument "./db/"     ".\DB\"              ->  "./db/"
// and a path no argument gave (a saved entry) in its host form, each name
// spelled as on disk where it is there (ResolveDosPath), a directory with
// a final "/":
//   "\HOME\ANN\MM\MAIN\"  ->  "/home/ann/mm/main/"
// WithGivenPaths(line, settings) is a line of a batch run's summary or
// progress with each path of the run that begins a word (the output
// directory as the report lines name it, a database entry) given as
// GivenPath gives it, the longest first:
//   "A report has been saved in: REPORTS\DUPES.TXT" -> "... reports/DUPES.TXT"
// A suggested command quotes its words with ShellQuoted (settings_line.h).
// Nothing here fails or changes a file.
#pragma once

#include <string>
#include <string_view>

#include "shell/command_line.h"
#include "shell/run_settings.h"

namespace Shell {

void NoteGivenPaths(const CommandLine& line);
std::string GivenPath(std::string_view dosPath);
std::string WithGivenPaths(std::string_view line, const RunSettings& settings);

}  // namespace Shell
