// The command-line options of a program: the ones all three share, and one
// per setting of its options screen.
//
// CommonCommandOptions(profile): -h/--help, -V/--version, -b/--batch,
// -q/--quiet, --defaults, -o/--output=DIR, --utf8 and -n/--preview (also
// --dry-run), which all three take, and
// --keep=N, --history DIR and --restore DIR N, which only the programs that
// rewrite databases take (velmora and tazorin: profile.rewritesDatabases).
// --keep takes 0 to 99 (DbFiles::MaxKeepCount) as plain digits; --restore's
// N is a number from 1 up; anything else is a usage error.
//
// SettingCommandOptions(table, names): for each SettingName, an option of
// that long name for field `field` of the options table: a YesNo field gives
// --NAME[=Y|N] and --NO-NAME; a CharacterList field gives --NAME=CHARS, which
// takes at most 15 characters that are neither letters nor digits (the
// characters the options screen takes; anything else is a usage error), held
// blank-padded to 15 as the screen holds them. Each option's help line is the
// field's label from the table and its default. The names of a program are
// kept beside its option table (sorter/, zapper/, checker/) and handed over
// in its profile.
//
// ChoiceCommandOptions(choices): for each CommandChoice of the profile,
// --NAME=VALUE taking one of its values, spelled exactly; any other value
// is a usage error naming the values taken. A Flag choice is read as a
// YesNo option (--NAME, --no-NAME, --NAME=Y|N); a Text choice takes any
// non-empty value its check accepts.
//
// ActionCommandOptions(actions): for each ProgramAction, --NAME, which makes
// the line's action Program; two of them are a usage error.
#pragma once

#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/option_table.h"
#include "shell/program_profile.h"

namespace Shell {

std::vector<CommandOption> CommonCommandOptions(const ProgramProfile& profile);

std::vector<CommandOption> SettingCommandOptions(const OptionTable& table, const std::vector<SettingName>& names);

std::vector<CommandOption> ChoiceCommandOptions(const std::vector<CommandChoice>& choices);

std::vector<CommandOption> ActionCommandOptions(const std::vector<ProgramAction>& actions);

// The lists for the program (its profile, its option table and
// profile.settingNames): the common options, its choices, its actions, its
// settings.
std::vector<CommandOption> ProgramCommandOptions(const ProgramProfile& profile);

// A field's label as a sentence: "Generate and keep a sorted list of recipes"
// for "Generate and keep a sorted list of recipes ?   : < >".
std::string SettingLabel(const OptionField& field);

}  // namespace Shell
