/*
 * Builds the table of options that ParseCommandLine reads by, from one program's profile.
 * ProgramCommandOptions joins the common options, the program's choices, its own actions and the
 * options made from its options-screen fields. The take functions stored in the rows run later,
 * during parsing: they check the values, write the CommandLine record and return "" or the text of
 * a usage error. The reader has by then counted the values and reduced those of YesNo options to
 * "Y" or "N".
 */
#include "shell/command_options.h"

#include "dbfiles/generation_catalogue.h"
#include "dbfiles/index_generations.h"
#include "shell/path_table.h"
#include "shell/program_profile.h"

namespace Shell {

namespace {

// A row of the common table: the option and the programs that take it.
struct CommonOption {
    CommandOption option;
    bool rewritingOnly = false;  // only programs that rewrite databases take it
};

std::string TakeYesNoSetting(CommandLine& line, int field, const std::string& value) {
    // An option given twice leaves two entries, in command-line order.
    line.settings.push_back({field, value});
    return "";
}

std::string TakeCharacterList(CommandLine& line, int field, const std::string& longName, const std::string& value) {
    // The cast keeps bytes above 127 from arriving as negative numbers where char is signed.
    for (char c : value)
        if (!IsListCharacter(static_cast<unsigned char>(c)))
            return "invalid character '" + std::string(1, c) + "' for '--" + longName +
                   "': only characters that are neither letters nor digits";
    if (value.size() > CharacterListLength)
        return "too many characters for '--" + longName + "': at most " + std::to_string(CharacterListLength);
    std::string list = value;
    // The field has a fixed length, so a shorter list is filled with blanks; an empty value gives
    // blanks only.
    list.resize(CharacterListLength, ' ');
    line.settings.push_back({field, list});
    return "";
}

// "exact, words or near".
std::string ChoiceList(const std::vector<std::string>& values) {
    std::string text;
    // The test for i == 0 comes first, so that a single value is shown without "or".
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + values[i];
    return text;
}

std::string DefaultShown(const OptionField& field) {
    // A list that is empty or all blanks would be invisible in the help line, so it shows as
    // "none".
    if (field.kind == FieldKind::CharacterList)
        return field.defaultValue.find_first_not_of(' ') == std::string::npos ? "none" : field.defaultValue;
    return field.defaultValue;
}

// A whole number of at most maxDigits digits (no sign, no blanks), or -1.
int PlainNumber(const std::string& text, std::size_t maxDigits) {
    // The length limit also prevents overflow: callers pass at most 9, and 999999999 fits a 32-bit
    // int. Leading zeros are accepted ("07" is 7). As a sign is refused, -1 cannot be a number
    // that was read.
    if (text.empty() || text.size() > maxDigits) return -1;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The name of a kept index as --history shows it, in any case: "INDEX.ORG"
// or "INDEX." and three digits, 001 to 999; upper case, or "" for another.
std::string KeptFileName(const std::string& value) {
    std::string name = UpperCase(value);
    if (name == DbFiles::OriginalName) return name;
    // Nine characters are the six of "INDEX." and three digits, so the positions read below exist.
    // "index.004" gives "INDEX.004"; "INDEX.4" is too short and gives "".
    if (name.size() != 9 || name.compare(0, 6, "INDEX.") != 0 || name == "INDEX.000") return "";
    for (std::size_t i = 6; i < 9; ++i)
        if (name[i] < '0' || name[i] > '9') return "";
    return name;
}

// --history, --restore and --diff: one of them, once.
std::string TakeGenerationAction(CommandLine& line, CommandAction action, const std::string& directory) {
    // The same option given twice is refused too. Both tests come before the record is written, so
    // a refused option leaves it unchanged.
    if (line.action == CommandAction::History || line.action == CommandAction::Restore ||
        line.action == CommandAction::Diff)
        return line.action == CommandAction::Diff || action == CommandAction::Diff
                   ? "only one '--history', '--restore' or '--diff' is taken"
                   : "only one '--history' or '--restore' is taken";
    if (directory.empty()) return "empty database directory";
    line.action = action;
    line.generationDirectory = directory;
    return "";
}

const std::vector<CommonOption>& CommonOptions() {
    // Built on the first call and then kept. A row is the braces of a CommandOption, followed by
    // true if only programs that rewrite databases take it.
    static const std::vector<CommonOption> options = {
        {{"batch", 'b', OptionArgument::None, "", "run without a screen, for scripts and cron",
          [](CommandLine& line, const std::vector<std::string>&) {
              line.batch = true;
              return std::string();
          }}},
        {{"output", 'o', OptionArgument::Required, "DIR", "write the reports into DIR",
          [](CommandLine& line, const std::vector<std::string>& values) {
              // values[0] exists, because TakeValues calls take only with the full count, but
              // "--output=" makes it empty.
              if (values[0].empty()) return std::string("empty output directory");
              line.outputGiven = true;
              line.outputPath = values[0];
              return std::string();
          }}},
        {{"utf8", 0, OptionArgument::None, "", "write the reports in UTF-8, not code page 437",
          [](CommandLine& line, const std::vector<std::string>&) {
              line.utf8Reports = true;
              return std::string();
          }}},
        {{"preview", 'n', OptionArgument::None, "",
          "run as usual, but replace no index: change no database",
          [](CommandLine& line, const std::vector<std::string>&) {
              line.preview = true;
              return std::string();
          }}},
        {{"dry-run", 0, OptionArgument::None, "", "the same as -n, --preview",
          [](CommandLine& line, const std::vector<std::string>&) {
              // Sets the same field as --preview, so both may be given, and the check against
              // --restore in ReadAll covers either name.
              line.preview = true;
              return std::string();
          }}},
        {{"quiet", 'q', OptionArgument::None, "",
          "print nothing when all goes well; errors still go to standard error",
          [](CommandLine& line, const std::vector<std::string>&) {
              line.quiet = true;
              return std::string();
          }}},
        {{"defaults", 0, OptionArgument::None, "",
          "start from the default settings and paths, not the saved ones",
          [](CommandLine& line, const std::vector<std::string>&) {
              line.defaults = true;
              return std::string();
          }}},
        {{"keep", 0, OptionArgument::Required, "N",
          "keep N replaced indexes per database besides the original (0-99; " +
              std::to_string(DbFiles::DefaultKeepCount) + ")",
          [](CommandLine& line, const std::vector<std::string>& values) {
              // With two digits at most, "100" comes back as -1 and is refused like a word. 0 is a
              // valid count; the optional field tells it from --keep not given.
              const int count = PlainNumber(values[0], 2);
              if (count < 0 || count > DbFiles::MaxKeepCount)
                  return "invalid value '" + values[0] + "' for '--keep': give a number from 0 to " +
                         std::to_string(DbFiles::MaxKeepCount);
              line.keepGenerations = count;
              return std::string();
          }},
         true},
        {{"history", 0, OptionArgument::Required, "DIR",
          "list the kept indexes of the database in DIR, newest first, and exit",
          [](CommandLine& line, const std::vector<std::string>& values) {
              return TakeGenerationAction(line, CommandAction::History, values[0]);
          }},
         true},
        {{"restore", 0, OptionArgument::Required, "DIR N",
          "put kept index N (or the file --history names) of the database in DIR back as its INDEX.MME, and exit",
          [](CommandLine& line, const std::vector<std::string>& values) {
              // The second value is read both ways: "3" gives number 3 and name "", "index.004"
              // gives number -1 and name "INDEX.004", and "0" gives 0 and "", which is refused.
              const int number = PlainNumber(values[1], 9);
              const std::string name = KeptFileName(values[1]);
              if (number < 1 && name.empty())
                  return "invalid number '" + values[1] + "' for '--restore': give the number --history shows";
              std::string error = TakeGenerationAction(line, CommandAction::Restore, values[0]);
              // With a name the number stays 0; with a number the name is "". Neither is written
              // if the action was refused.
              if (error.empty() && name.empty()) line.generationNumber = number;
              if (error.empty()) line.generationName = name;
              return error;
          },
          2},
         true},
        {{"wait", 0, OptionArgument::Optional, "SECONDS",
          "in a batch run, wait for a database another program uses, at most SECONDS (none: as long as it takes), instead of refusing it",
          [](CommandLine& line, const std::vector<std::string>& values) {
              // -1 means no limit but is also PlainNumber's refusal, so the test below asks
              // whether a value came: "--wait" gives -1, "--wait=0" gives 0, and "--wait=" is an
              // error.
              const int seconds = values.empty() ? -1 : PlainNumber(values[0], 9);
              if (!values.empty() && seconds < 0)
                  return "invalid value '" + values[0] + "' for '--wait': give a number of seconds";
              line.wait = true;
              line.waitSeconds = seconds;
              return std::string();
          }}},
        {{"diff", 0, OptionArgument::Required, "DIR [N [M]]",
          "show what changed from kept index N of the database in DIR (1) to M (INDEX.MME), and exit",
          [](CommandLine& line, const std::vector<std::string>& values) {
              // Only DIR comes here, as valueCount is 1. N and M may be absent, so they are read
              // as databases and ReadAll moves them to diffIndexes.
              return TakeGenerationAction(line, CommandAction::Diff, values[0]);
          }},
         true},
        {{"help", 'h', OptionArgument::None, "", "display this help and exit",
          [](CommandLine& line, const std::vector<std::string>&) {
              // Replaces an action taken earlier without a test, and makes Ended true, which stops
              // the reading.
              line.action = CommandAction::Help;
              return std::string();
          }}},
        {{"version", 'V', OptionArgument::None, "", "output version information and exit",
          [](CommandLine& line, const std::vector<std::string>&) {
              line.action = CommandAction::Version;
              return std::string();
          }}},
    };
    return options;
}

}  // namespace

// Returns copies, so the change to the help of --wait leaves the shared table alone. That change
// replaces the first 14 characters, so the text in the table must keep beginning with "in a batch
// run".
std::vector<CommandOption> CommonCommandOptions(const ProgramProfile& profile) {
    std::vector<CommandOption> options;
    for (const CommonOption& row : CommonOptions())
        if (!row.rewritingOnly || profile.rewritesDatabases) options.push_back(row.option);
    // --restore waits as a batch run does.
    for (CommandOption& option : options)
        if (option.longName == "wait" && profile.rewritesDatabases)
            option.help.replace(0, std::string("in a batch run").size(), "in a batch run or --restore");
    return options;
}

std::string SettingLabel(const OptionField& field) {
    std::string text;
    for (const TextPiece& piece : field.label) text += piece.text;
    // Cuts at the last colon; with none, rfind gives npos and the whole text stays. A label "Sort
    // databases? : " becomes "Sort databases".
    text = text.substr(0, text.rfind(':'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '?')) text.pop_back();
    return text;
}

std::vector<CommandOption> SettingCommandOptions(const OptionTable& table, const std::vector<SettingName>& names) {
    std::vector<CommandOption> options;
    for (const SettingName& name : names) {
        // name.field counts from 1; 0 or a number beyond the table makes at() throw
        // std::out_of_range while the options are built.
        const OptionField& field = table.fields.at(static_cast<std::size_t>(name.field - 1));
        const std::string help = SettingLabel(field) + " (" + DefaultShown(field) + ")";
        const int number = name.field;
        if (field.kind == FieldKind::CharacterList) {
            // The take function outlives this call, so it captures copies, not references into
            // names.
            const std::string longName = name.longName;
            options.push_back({name.longName, 0, OptionArgument::Required, "CHARS", help,
                               [number, longName](CommandLine& line, const std::vector<std::string>& values) {
                                   return TakeCharacterList(line, number, longName, values[0]);
                               }});
        } else {
            options.push_back({name.longName, 0, OptionArgument::YesNo, "", help,
                               [number](CommandLine& line, const std::vector<std::string>& values) {
                                   return TakeYesNoSetting(line, number, values[0]);
                               }});
        }
    }
    return options;
}

// The take functions capture the whole choice by value, its values and check included, so they do
// not depend on the caller's list afterwards.
std::vector<CommandOption> ChoiceCommandOptions(const std::vector<CommandChoice>& choices) {
    std::vector<CommandOption> options;
    for (const CommandChoice& choice : choices) {
        if (choice.kind == ChoiceKind::Flag) {
            // As a YesNo option a flag can also be given as --no-NAME; the "N" is then recorded,
            // not dropped.
            options.push_back({choice.longName, 0, OptionArgument::YesNo, "", choice.help,
                               [choice](CommandLine& line, const std::vector<std::string>& values) {
                                   line.choices.push_back({choice.longName, values[0]});
                                   return std::string();
                               }});
            continue;
        }
        if (choice.kind == ChoiceKind::Text) {
            options.push_back({choice.longName, 0, OptionArgument::Required, choice.valueName, choice.help,
                               [choice](CommandLine& line, const std::vector<std::string>& values) {
                                   if (values[0].empty()) return "empty value for '--" + choice.longName + "'";
                                   // Calling an empty std::function would throw, so a choice
                                   // without a check takes any value that is not empty.
                                   std::string error = choice.check ? choice.check(values[0]) : std::string();
                                   if (error.empty()) line.choices.push_back({choice.longName, values[0]});
                                   return error;
                               }});
            continue;
        }
        options.push_back({choice.longName, 0, OptionArgument::Required, choice.valueName, choice.help,
                           [choice](CommandLine& line, const std::vector<std::string>& values) {
                               // The match is exact, case included: with the values exact, words
                               // and near, "--match=Near" ends in "invalid value 'Near' for
                               // '--match': give exact, words or near".
                               for (const std::string& value : choice.values)
                                   if (values[0] == value) {
                                       line.choices.push_back({choice.longName, value});
                                       return std::string();
                                   }
                               return "invalid value '" + values[0] + "' for '--" + choice.longName +
                                      "': give " + ChoiceList(choice.values);
                           }});
    }
    return options;
}

std::vector<CommandOption> ActionCommandOptions(const std::vector<ProgramAction>& actions) {
    std::vector<CommandOption> options;
    for (const ProgramAction& action : actions) {
        const std::string name = action.longName;
        // The option itself takes no value, whatever valueName shows in the help; arguments after
        // it are read as databases.
        options.push_back({name, 0, OptionArgument::None, action.valueName, action.help,
                           [name](CommandLine& line, const std::vector<std::string>&) {
                               // Also refuses the same action given twice; the message names the
                               // one already recorded first.
                               if (line.action == CommandAction::Program)
                                   return "'--" + line.programAction + "' and '--" + name + "' exclude each other";
                               line.action = CommandAction::Program;
                               line.programAction = name;
                               return std::string();
                           }});
    }
    return options;
}

// The order decides when names collide: FindLong returns the first match, so a common option hides
// a choice, action or setting of the same name.
std::vector<CommandOption> ProgramCommandOptions(const ProgramProfile& profile) {
    std::vector<CommandOption> options = CommonCommandOptions(profile);
    // The returned list lives until its loop ends, so its rows can be moved out.
    for (CommandOption& option : ChoiceCommandOptions(profile.choices)) options.push_back(std::move(option));
    for (CommandOption& option : ActionCommandOptions(profile.actions)) options.push_back(std::move(option));
    for (CommandOption& option : SettingCommandOptions(profile.optionTable, profile.settingNames))
        options.push_back(std::move(option));
    return options;
}

}  // namespace Shell
