// What a command line changes in the program settings for one start.
//
// ApplyCommandLine(settings, line), after the parameter file (or the defaults)
// is loaded:
//   settings   each value into its field of settings.optionValues, in order; Y
//              for one of the program's pair of fields that exclude each
//              other sets the other to N, as the options screen does;
//   choices    each into settings.Choices under its name, the last given
//              of one name winning;
//   -o DIR     settings.paths.OutputPath;
//   DATABASE   the whole list of database paths: page 1 row 1 onward in the
//              order given, every other row empty (the saved list is not
//              changed here: only a save of the settings writes it).
// Paths are held as the path screen holds them (HeldPath), and the spelling
// each was given in is kept beside it for the lookups (PathTable::Spellings:
// "../db/" is held "..\DB\" and looked up as ../db) and noted for the
// messages (NoteGivenPaths, given_path.h). Nothing is checked here: the path
// checks come afterwards, as for paths typed.
#pragma once

#include <string>
#include <string_view>

#include "shell/command_line.h"
#include "shell/run_settings.h"

namespace Shell {

void ApplyCommandLine(RunSettings& settings, const CommandLine& line);

// A path argument as the path table holds it: "/" read as "\", letters a-z
// in upper case, a final "\" added when missing. Any length.
std::string HeldPath(std::string_view argument);

// A path argument as it is looked up: as given, a final "\" added when it
// has no separator at the end.
std::string SpelledPath(std::string_view argument);

}  // namespace Shell
