// The command line of a program, read from its arguments by a table of
// options, the GNU way.
//
// ParseCommandLine(options, arguments) reads the arguments after the
// program's name into a CommandLine record, or gives the text of the first
// usage error. It touches nothing outside the record: no file, no terminal
// (only a program's own check of a Text choice may read the file it names).
//   --name                a long option, written in full (no abbreviations,
//                         so that a later option cannot change what an
//                         abbreviation in a script meant);
//   --name=VALUE          its value; a Required option also takes the next
//                         argument: --output DIR; one of valueCount 2 takes
//                         the one after that too: --name=A B, --name A B;
//   --name, --name=Y|N    a YesNo option: alone it is Y; Y, N, y or n after
//   --no-name             "="; --no-name is N;
//   -x                    a short option; several combine (-bV); the last
//   -xVALUE, -x VALUE     may take the rest of the argument or the next one
//                         as its value (-bo DIR, -boDIR, -oDIR);
//   --                    ends the options: every later argument is a
//                         database, even one that begins with "-";
//   anything else         a database; a lone "-" is one too. Options and
//                         databases may come in any order before "--".
// --help and --version end the reading where they stand (what follows them
// is not looked at), as in GNU programs. More than 90 databases, or an
// empty one, is a usage error. So are databases given with --history or
// --restore (which name their one directory themselves), both of these
// together, --preview with --restore, --quiet with --history (whose list
// is all it prints), and --wait without --batch or --restore. --diff DIR
// takes up to two more arguments, the indexes it compares (diffIndexes); a
// third is a usage error.
//
// Usage errors read like GNU getopt's ("unrecognized option '--bogus'",
// "invalid option -- 'x'", "option '--output' requires an argument") or
// like the option's own check ("invalid value 'maybe' for '--sort-databases':
// give Y or N"); the caller adds the program's name and the hint to --help.
//
// A new option is one row of the table: its names, its kind of value, its
// line for --help and the function that takes it into the record (plus the
// record's field that holds it). Which programs take it is decided where
// the table is made (command_options.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Shell {

inline constexpr int MostDatabases = 90;

// Run: the screens or a batch run. Help, Version: print and end. History,
// Restore: the kept indexes of one database (generationDirectory), listed or
// one of them (generationNumber) put back; no run, no screen. Diff: two of
// them compared (diffIndexes), no run, no screen. Program: an action of the
// program's own (programAction, its long name), which takes the arguments
// that are not options (databases) as its own.
enum class CommandAction { Run, Help, Version, History, Restore, Diff, Program };

// One setting of the options screen given on the command line: the field
// (1-based, options-screen order) and the value as the field holds it ("Y",
// "N", or velmora's 15 blank-padded filter characters).
struct SettingValue {
    int field = 0;
    std::string value{};
    bool operator==(const SettingValue&) const = default;
};

// A choice given on the command line (--match=near): the option's long name
// and the value, one of the values its CommandChoice lists.
struct ChoiceValue {
    std::string name{};
    std::string value{};
    bool operator==(const ChoiceValue&) const = default;
};

// A setting of a program that only the command line gives, for one start:
// it has no field on the options screen and is never saved. By its kind:
//   OneOf  --NAME=VALUE (or --NAME VALUE) takes one of values; without the
//          option the first of them holds;
//   Flag   --NAME alone, held as the value "Y"; without it the choice is
//          not held;
//   Text   --NAME=VALUE takes any value that check accepts (check returns ""
//          or the text of the usage error; it may read the file the value
//          names); without it the choice is not held.
// The program lists its choices in its profile.
// OneOf: --NAME=VALUE, one of its values. Flag: --NAME alone is "Y",
// --no-NAME or --NAME=N "N" (its values then {"N", "Y"}, as a YesNo option
// reads them). Text: any non-empty value its check accepts.
enum class ChoiceKind { OneOf, Flag, Text };

struct CommandChoice {
    std::string longName;             // "match"
    std::string valueName;            // for --help: "METHOD"
    std::vector<std::string> values;  // the values taken, the default first
    std::string help;                 // its line in --help
    ChoiceKind kind = ChoiceKind::OneOf;
    std::function<std::string(const std::string& value)> check{};  // Text only; none: any value
};

struct CommandLine {
    CommandAction action = CommandAction::Run;
    bool batch = false;
    bool utf8Reports = false;
    bool outputGiven = false;
    std::string outputPath{};              // as given
    std::vector<std::string> databases{};  // as given, in order
    std::vector<SettingValue> settings{};  // in command-line order
    bool preview = false;                  // -n: the passes run, no index is replaced
    bool quiet = false;                    // -q: nothing on standard output, no progress
    bool defaults = false;                 // --defaults: the saved settings and paths are not read
    std::optional<int> keepGenerations{};  // --keep=N, 0-99
    std::string generationDirectory{};     // --history DIR, --restore DIR N: as given
    int generationNumber = 0;              // --restore DIR N: N, 1 or more
    std::string generationName{};          // --restore DIR NAME: "INDEX.ORG", "INDEX.004" (upper case)
    std::vector<std::string> diffIndexes{};  // --diff DIR [N [M]]: N and M as given
    std::vector<ChoiceValue> choices{};    // the program's choices, in command-line order
    std::string programAction{};           // Program: the action's long name
    bool wait = false;                     // --wait[=SECONDS]: a database in use is waited for
    int waitSeconds = -1;                  // ... at most this long; -1: as long as it takes
    bool operator==(const CommandLine&) const = default;
};

enum class OptionArgument {
    None,      // --name
    Required,  // --name=VALUE or --name VALUE; -x VALUE or -xVALUE (valueCount values)
    YesNo,     // --name[=Y|N] and --no-name
    Optional,  // --name or --name=VALUE (long only; never the next argument)
};

struct CommandOption {
    std::string longName;   // without the dashes
    char shortName = 0;     // 0: none
    OptionArgument argument = OptionArgument::None;
    std::string valueName;  // for --help: "DIR", "CHARS", "DIR N" for two values
    std::string help;       // its line in --help
    // Takes the option into the record: its values (none for None, "Y" or
    // "N" for YesNo, valueCount of them for Required). Returns "" or the text
    // of the usage error.
    std::function<std::string(CommandLine& line, const std::vector<std::string>& values)> take;
    int valueCount = 1;     // Required: how many values follow it
};

struct ParsedCommandLine {
    CommandLine line;
    std::string error;  // empty: no usage error
};

ParsedCommandLine ParseCommandLine(const std::vector<CommandOption>& options,
                                   const std::vector<std::string>& arguments);

}  // namespace Shell
