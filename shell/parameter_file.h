// The parameter file of a program (VELM.PRM, TAZO.PRM, PONR.PRM) in the
// current directory: one value per line, lines ending in CR LF.
//   option lines (7 in velmora, 6 in the others), in options-screen order;
//   the output path; the 90 database paths in table order (empty line for a
//   row not in use). 98 lines for velmora, 97 for the others.
//
// Calling sequence, at start-up (section 1):
//   EnsureParameterFile(settings)  writes the defaults when the file is
//                                  missing or empty (first path ".\" when the
//                                  current directory holds a non-empty
//                                  INDEX.MME; the test creates no file);
//   LoadParameterFile(settings)    reads it into settings.optionValues and
//                                  settings.paths: paths and output path
//                                  upper-cased, "/" read as "\", the line of
//                                  a character-list field (velmora's filter
//                                  characters) padded with blanks to 15;
//                                  lines after the last path line are
//                                  ignored.
// A file that ends early (one edited by hand) is read as far as it goes: a
// missing path line or output path line is empty (validation turns an empty
// output path into ".\"), and a missing option line, or a yes/no option line
// that is not "Y" or "N", takes the option's default ("y" and "n", written by
// hand, are read as "Y" and "N"). Every line that is there is kept. A failing
// file operation throws its error.
//
// SaveParameterFile(settings), first step of every run driver, rewrites the
// file from the settings, values exactly as held. It writes "<name>.NEW"
// first, a Platform::TempFile (temp_file.h), and commits it over the file:
// synced, renamed, the directory synced. So a failure (full disk, read-only
// directory) leaves the previous file whole and no .NEW: the owner removes
// it on every ending, a signal's too. A failure throws, naming the parameter
// file (never its temporary); the run driver absorbs it (section 1111). The
// fault hook is asked about every step of the save, the directory's sync
// included, with the parameter file's own names.
//
// A parameter file that is a symbolic link is never written through, nor
// replaced: the save (and EnsureParameterFile, for a link that leads nowhere
// or to an empty file) writes nothing and throws error 75 with the cause
// Platform::FailureCause::SymbolicLink, which the run driver does not absorb:
// the error report says that the settings were not saved. It is still read
// through the link.
//
// `working` is the handle of the working directory that holds the file;
// the forms without it open the current directory.
#pragma once

#include <string>
#include <vector>

#include "platform/directory.h"
#include "shell/path_table.h"
#include "shell/run_settings.h"

namespace Shell {

void EnsureParameterFile(const RunSettings& settings, const Platform::Directory& working);
void EnsureParameterFile(const RunSettings& settings);
void LoadParameterFile(RunSettings& settings);
void SaveParameterFile(const RunSettings& settings, const Platform::Directory& working);
void SaveParameterFile(const RunSettings& settings);

// The lines of the file for the given values (no line ends).
std::vector<std::string> ParameterLines(const std::vector<std::string>& optionValues, const PathTable& paths);

// The lines of a fresh file: default options, ".\" output, first path ".\"
// when currentIndexPresent.
std::vector<std::string> DefaultParameterLines(const RunSettings& settings, bool currentIndexPresent);

}  // namespace Shell
