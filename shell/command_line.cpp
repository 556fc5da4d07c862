/*
 * Turns a program's arguments into a CommandLine record, or the text of the first usage error,
 * using the caller's table of options. ReadAll walks the arguments with one shared index and sends
 * them to ReadLong, ReadShort or ReadDatabase. The two option readers gather values by the
 * option's kind and pass them to its take function, which fills the record and returns "" or an
 * error text. Reading stops at an error, Help or Version; the checks between options follow a full
 * read.
 */
#include "shell/command_line.h"

#include <string_view>

namespace Shell {

namespace {

// Gives a pointer into the caller's table; the first row wins when two share a name.
const CommandOption* FindLong(const std::vector<CommandOption>& options, std::string_view name) {
    for (const CommandOption& option : options)
        if (option.longName == name) return &option;
    return nullptr;
}

const CommandOption* FindShort(const std::vector<CommandOption>& options, char name) {
    for (const CommandOption& option : options)
        if (option.shortName != 0 && option.shortName == name) return &option;
    return nullptr;
}

// Y, N, y or n as "Y" or "N"; "" for anything else.
std::string YesNoValue(std::string_view text) {
    if (text == "Y" || text == "y") return "Y";
    if (text == "N" || text == "n") return "N";
    return "";
}

// Reads the arguments one by one; the first error ends the reading.
struct Reader {
    const std::vector<CommandOption>& options;
    const std::vector<std::string>& arguments;
    // The first argument not yet read. ReadAll and TakeValues both advance it, so a value taken by
    // an option is not read again as a database.
    std::size_t next = 0;
    ParsedCommandLine result;

    bool Failed() const { return !result.error.empty(); }
    bool Ended() const {
        return result.line.action == CommandAction::Help || result.line.action == CommandAction::Version;
    }

    // The values must already fit the option: take functions read values[0] or values[1] without a
    // size check.
    void Take(const CommandOption& option, std::vector<std::string> values) {
        result.error = option.take(result.line, values);
    }

    // A Required option: the first value if it came with the option, then
    // the next arguments up to its count. False (with the error) when the
    // arguments run out.
    bool TakeValues(const CommandOption& option, std::vector<std::string> values, const std::string& missing) {
        // "--restore=DIR 3" starts with {DIR} and takes one more argument; "--restore DIR 3"
        // starts empty and takes two. They are taken whatever they look like: "-o -b" makes "-b"
        // the value.
        const std::size_t count = option.valueCount > 0 ? static_cast<std::size_t>(option.valueCount) : 1;
        while (values.size() < count && next < arguments.size()) values.push_back(arguments[next++]);
        if (values.size() < count) {
            result.error = missing;
            return false;
        }
        Take(option, std::move(values));
        return true;
    }

    static std::string RequiresLong(const CommandOption& option) {
        if (option.valueCount > 1)
            return "option '--" + option.longName + "' requires " + std::to_string(option.valueCount) + " arguments";
        return "option '--" + option.longName + "' requires an argument";
    }

    // --name, --name=value, --no-name.
    void ReadLong(std::string_view text) {
        std::string_view name = text;
        std::string_view value;
        bool valueGiven = false;
        // Only the first "=" splits, so "--output=a=b" has the value "a=b". valueGiven tells
        // "--output=", an empty value, from "--output", which takes the next argument.
        if (std::size_t equals = text.find('='); equals != std::string_view::npos) {
            name = text.substr(0, equals);
            value = text.substr(equals + 1);
            valueGiven = true;
        }
        const CommandOption* option = FindLong(options, name);
        bool negated = false;
        // The full name is tried first, so an option whose own name begins with "no-" is found as
        // itself. Otherwise the prefix works only for YesNo options: "--no-output" is
        // unrecognized.
        if (!option && name.substr(0, 3) == "no-") {
            option = FindLong(options, name.substr(3));
            negated = option && option->argument == OptionArgument::YesNo;
            if (!negated) option = nullptr;
        }
        const std::string shown = "--" + std::string(name);
        if (!option) {
            result.error = "unrecognized option '--" + std::string(text) + "'";
            return;
        }
        switch (option->argument) {
        case OptionArgument::None:
            if (valueGiven) {
                result.error = "option '" + shown + "' doesn't allow an argument";
                return;
            }
            Take(*option, {});
            return;
        case OptionArgument::YesNo: {
            if (negated) {
                if (valueGiven) {
                    result.error = "option '" + shown + "' doesn't allow an argument";
                    return;
                }
                Take(*option, {"N"});
                return;
            }
            std::string yesNo = valueGiven ? YesNoValue(value) : "Y";
            if (yesNo.empty()) {
                result.error = "invalid value '" + std::string(value) + "' for '" + shown + "': give Y or N";
                return;
            }
            Take(*option, {yesNo});
            return;
        }
        case OptionArgument::Optional:
            Take(*option, valueGiven ? std::vector<std::string>{std::string(value)} : std::vector<std::string>{});
            return;
        case OptionArgument::Required:
            TakeValues(*option, valueGiven ? std::vector<std::string>{std::string(value)} : std::vector<std::string>{},
                       RequiresLong(*option));
            return;
        }
    }

    // -x, -xyz, -oVALUE, -o VALUE.
    void ReadShort(std::string_view text) {
        // Stopping at Failed keeps a later letter from overwriting the first error.
        for (std::size_t at = 0; at < text.size() && !Failed() && !Ended(); ++at) {
            const CommandOption* option = FindShort(options, text[at]);
            if (!option) {
                result.error = std::string("invalid option -- '") + text[at] + "'";
                return;
            }
            if (option->argument != OptionArgument::Required) {
                Take(*option, option->argument == OptionArgument::YesNo ? std::vector<std::string>{"Y"}
                                                                         : std::vector<std::string>{});
                continue;
            }
            std::vector<std::string> values;
            // The rest of the argument is the value, even if it looks like more options: "-boDIR"
            // gives o the value "DIR".
            if (at + 1 < text.size()) values.push_back(std::string(text.substr(at + 1)));
            TakeValues(*option, std::move(values), std::string("option requires an argument -- '") + text[at] + "'");
            return;
        }
    }

    void ReadDatabase(const std::string& text) {
        if (text.empty()) {
            result.error = "empty database path";
            return;
        }
        result.line.databases.push_back(text);
    }

    void ReadAll() {
        bool optionsEnded = false;
        while (next < arguments.size() && !Failed() && !Ended()) {
            const std::string& argument = arguments[next++];
            // The size test comes first: it sends "-" and "" to ReadDatabase, where "" is an
            // error, and makes sure that argument[1] exists for the tests below.
            if (optionsEnded || argument.size() < 2 || argument[0] != '-')
                ReadDatabase(argument);
            else if (argument == "--")
                optionsEnded = true;
            else if (argument[1] == '-')
                ReadLong(std::string_view(argument).substr(2));
            else
                ReadShort(std::string_view(argument).substr(1));
        }
        // Help and Version skip the checks below, so "--quiet --history DIR --help" still ends as
        // Help.
        if (Failed() || Ended()) return;
        CommandLine& line = result.line;
        // The indexes for --diff were gathered as databases. One or two move to diffIndexes and
        // leave databases empty; with three nothing moves, and the check below reports the last.
        if (line.action == CommandAction::Diff && line.databases.size() <= 2) line.databases.swap(line.diffIndexes);
        const bool generations = line.action == CommandAction::History || line.action == CommandAction::Restore ||
                                 line.action == CommandAction::Diff;
        if (line.databases.size() > static_cast<std::size_t>(MostDatabases))
            result.error = "too many databases: " + std::to_string(line.databases.size()) + " given, at most " +
                           std::to_string(MostDatabases);
        else if (generations && !line.databases.empty())
            result.error = line.action == CommandAction::Diff
                               ? "'--diff' compares two indexes, not more: '" + line.databases.back() + "'"
                               : std::string("'--") + (line.action == CommandAction::History ? "history" : "restore") +
                                     "' takes no database: '" + line.databases.front() + "'";
        else if (line.action == CommandAction::Restore && line.preview)
            result.error = "'--preview' and '--restore' exclude each other";
        else if (line.action == CommandAction::History && line.quiet)
            result.error = "'--quiet' and '--history' exclude each other";
        else if (line.wait && !line.batch && line.action != CommandAction::Restore)
            result.error = "'--wait' needs '--batch'";
    }
};

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<CommandOption>& options,
                                   const std::vector<std::string>& arguments) {
    Reader reader{options, arguments, 0, ParsedCommandLine{}};
    reader.ReadAll();
    // After an error the caller gets a default record, not the options taken before it.
    if (reader.Failed()) reader.result.line = CommandLine{};
    return reader.result;
}

}  // namespace Shell
