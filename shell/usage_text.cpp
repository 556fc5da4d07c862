/*
 * Assembles the help, version and usage-error texts as strings from the profile and leaves the
 * printing to the caller. For the help, the option tables are turned into lists, the longest
 * spelling in them sets one column for the descriptions, and each description is wrapped beside
 * its option. Notes on settings and the exit statuses are added according to what the profile
 * holds.
 */
#include "shell/usage_text.h"

#include <algorithm>

namespace Shell {

namespace {

// The left part of an option's help line: "  -o, --output=DIR".
std::string OptionSpelling(const CommandOption& option) {
    // Both forms are six characters wide, so the long names line up whether or not an option has a
    // short one.
    std::string text = option.shortName ? std::string("  -") + option.shortName + ", " : std::string(6, ' ');
    text += "--" + option.longName;
    // Several values, or optional ones after the first, follow a blank.
    const bool words = option.valueCount > 1 || option.valueName.find(' ') != std::string::npos;
    // One value is joined with an equals sign, as in --output=DIR. A value name made of several
    // words follows a blank instead, since its words are separate arguments.
    if (option.argument == OptionArgument::Required) text += (words ? " " : "=") + option.valueName;
    if (option.argument == OptionArgument::YesNo) text += "[=Y|N]";
    if (option.argument == OptionArgument::None && !option.valueName.empty()) text += " " + option.valueName;
    if (option.argument == OptionArgument::Optional) text += "[=" + option.valueName + "]";
    return text;
}

// Text broken between words into lines of at most 79 columns: the first
// line starts with `lead`, the others with `indent` blanks.
std::string Wrapped(const std::string& text, std::string lead = "", std::size_t indent = 0) {
    constexpr std::size_t Width = 79;
    std::string result;
    std::string line = std::move(lead);
    bool lineHasWords = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the blank before the word: a line of 70 columns takes a word of 8 (79 in all)
        // but not one of 9. The test applies once the line has a word, so a word too long for any
        // line is put on a line unbroken instead of starting new lines without end.
        if (lineHasWords && line.size() + 1 + word.size() > Width) {
            result += line + "\n";
            line = std::string(indent, ' ');
            lineHasWords = false;
        }
        // No blank is put between the lead and the first word; a lead has to bring its own
        // spacing, as the padded one from OptionLines does.
        line += (lineHasWords ? " " : "") + word;
        lineHasWords = true;
        start = end + 1;
    }
    // The last line is still pending here. An empty text gives the lead alone as a line.
    return result + line + "\n";
}

std::string OptionLines(const std::vector<CommandOption>& options, std::size_t width) {
    std::string text;
    for (const CommandOption& option : options) {
        std::string lead = OptionSpelling(option);
        // The help text starts in the column given by width, or one blank after a spelling that
        // reaches that column. Continuation lines are indented by width in both cases.
        lead.resize(std::max(width, lead.size() + 1), ' ');
        text += Wrapped(option.help, lead, width);
    }
    return text;
}

std::string Trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    // A text of blanks alone is caught here, because the arithmetic below needs a first character
    // that is not blank.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Gives the first name with that field number, or null when there is none. The pointer leads into
// the caller's vector and lasts no longer than its elements do.
const SettingName* NameOfField(const std::vector<SettingName>& names, int field) {
    for (const SettingName& name : names)
        if (name.field == field) return &name;
    return nullptr;
}

}  // namespace

std::string HelpText(const ProgramProfile& profile) {
    const std::string name = ProgramName(profile);
    const std::vector<SettingName>& names = profile.settingNames;
    const std::vector<CommandOption> common = [&profile] {
        // The program's choices and actions before --help and --version.
        std::vector<CommandOption> options = CommonCommandOptions(profile);
        // If there is no help option, this is the end of the list and the program's own options
        // are appended there.
        auto at = std::find_if(options.begin(), options.end(), [](const CommandOption& o) { return o.longName == "help"; });
        // An insert invalidates the iterator, so the one it returns is used from then on. Stepping
        // past the new element keeps the order: choices A and B, then action C, give A, B, C,
        // help.
        for (CommandOption& option : ChoiceCommandOptions(profile.choices)) at = options.insert(at, std::move(option)) + 1;
        for (CommandOption& option : ActionCommandOptions(profile.actions)) at = options.insert(at, std::move(option)) + 1;
        return options;
    }();
    const std::vector<CommandOption> settings = SettingCommandOptions(profile.optionTable, names);
    // Measured over both lists, so that common options and settings share one description column,
    // two blanks past the longest spelling.
    std::size_t width = 0;
    for (const auto* list : {&common, &settings})
        for (const CommandOption& option : *list) width = std::max(width, OptionSpelling(option).size() + 2);

    std::string text = "Usage: " + name + " [OPTION]... [DATABASE]...\n";
    // The description lines are indented for the title screen; here they are printed from the left
    // margin.
    for (const std::string& line : profile.description) text += Trimmed(line) + "\n";
    text += "\n"
            "Without arguments the screens start with the paths and settings saved in\n" +
            profile.parameterFileName +
            ". Each DATABASE is a directory holding INDEX.MME; the databases given\n"
            "replace the saved list, and the options below change the settings, for this\n"
            "start. The screens save what is in use, as always, when a run starts and on\n"
            "Esc; a batch run saves nothing.\n"
            "\n"
            "Options:\n" +
            OptionLines(common, width) +
            "\n"
            "Settings of the options screen; --NAME alone is Y, --no-NAME is N:\n" +
            OptionLines(settings, width);
    const OptionTable& table = profile.optionTable;
    const SettingName* first = NameOfField(names, table.exclusiveFirst);
    const SettingName* second = NameOfField(names, table.exclusiveSecond);
    // The note appears when both fields of the pair have a setting name. A table whose numbers
    // match no name gets no note.
    if (first && second)
        text += Wrapped("--" + first->longName + " and --" + second->longName +
                        " exclude each other: Y for one sets the other to N.");
    // Among the settings, a required argument is taken as the mark of a character list; a setting
    // of another kind with a required argument would get this note too.
    for (const CommandOption& option : settings)
        if (option.argument == OptionArgument::Required)
            text += Wrapped("--" + option.longName + " takes at most " + std::to_string(CharacterListLength) +
                            " characters that are neither letters nor digits.");
    text += "\n";
    // The statuses for --history, --restore and --diff are listed just for the programs that
    // rewrite databases.
    text += profile.rewritesDatabases
                ? "Exit status: 0 after a run (or Esc), 1 when a path check, the run, --history,\n"
                  "--restore or a write to standard output failed, 2 for a usage error or when\n"
                  "the screens have no terminal, 75 when a batch run, --history or --restore\n"
                  "found a database in use. --diff: 0 when no recipe differs, 1 when some do,\n"
                  "2 for trouble, 75 when the database is in use by another program.\n"
                : "Exit status: 0 after a run (or Esc), 1 when a path check, the run or a write\n"
                  "to standard output failed, 2 for a usage error or when the screens have no\n"
                  "terminal, 75 when a batch run found a database in use.\n";
    text += "\n"
            "Full documentation: man " +
            name + "\n";
    return text;
}

// The copyright and the terms of the title screen, as the file LICENSE
// states them.
std::string VersionText(const ProgramProfile& profile) {
    return ProgramName(profile) + " " + VersionString +
           "\n"
           "Copyright (C) 2026-2027 The recipe-tools authors\n"
           "This program is free: use it and pass it on, unchanged and complete.\n"
           "It may not be sold. It comes with no warranty of any kind.\n";
}

std::string UsageErrorText(const ProgramProfile& profile, const std::string& error) {
    // The error goes in as it is, between the name and the newline, so it should come without a
    // newline of its own.
    const std::string name = ProgramName(profile);
    return name + ": " + error + "\nTry '" + name + " --help'.\n";
}

}  // namespace Shell
