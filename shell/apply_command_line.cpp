/*
 * Lays a parsed command line over settings that are already loaded, so whatever the line leaves
 * out keeps its loaded value. Paths are stored in held form, with the typed spelling filed under
 * that form for later lookups.
 */
#include "shell/apply_command_line.h"

#include "shell/given_path.h"
#include "shell/program_profile.h"

namespace Shell {

namespace {

void SetField(RunSettings& settings, int field, const std::string& value) {
    const OptionTable& table = settings.profile->optionTable;
    // Field numbers count from 1; a number outside the table is ignored.
    if (field < 1 || field > static_cast<int>(table.fields.size())) return;
    // A list shorter than the table is first filled up with defaults, so the index below exists.
    for (std::size_t i = settings.optionValues.size(); i < table.fields.size(); ++i)
        settings.optionValues.push_back(table.fields[i].defaultValue);
    settings.optionValues[field - 1] = value;
    // An exclusiveFirst of 0 means no pair. With a pair 3 and 4, 3=Y followed by 4=Y ends as N and
    // Y: the later one wins.
    if (value != "Y" || table.exclusiveFirst == 0) return;
    if (field == table.exclusiveFirst) settings.optionValues[table.exclusiveSecond - 1] = "N";
    if (field == table.exclusiveSecond) settings.optionValues[table.exclusiveFirst - 1] = "N";
}

}  // namespace

std::string HeldPath(std::string_view argument) {
    std::string path(argument);
    for (char& c : path)
        if (c == '/') c = '\\';
    path = UpperCase(path);
    // An empty argument stays empty instead of turning into a lone separator.
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

std::string SpelledPath(std::string_view argument) {
    std::string path(argument);
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path;
}

void ApplyCommandLine(RunSettings& settings, const CommandLine& line) {
    NoteGivenPaths(line);
    for (const SettingValue& setting : line.settings) SetField(settings, setting.field, setting.value);
    for (const ChoiceValue& choice : line.choices) settings.Choices[choice.name] = choice.value;
    PathTable& paths = settings.paths;
    paths.Spellings.clear();
    if (line.outputGiven) {
        paths.OutputPath = HeldPath(line.outputPath);
        KeepSpelling(paths, paths.OutputPath, SpelledPath(line.outputPath));
    }
    if (line.databases.empty()) return;
    for (int page = 1; page <= PathPages; ++page)
        for (int row = 1; row <= PathRows; ++row) PathAt(paths, page, row).clear();
    // Entries beyond the table's capacity are dropped. Index PathRows lands on page 2, row 1.
    for (std::size_t i = 0; i < line.databases.size() && i < static_cast<std::size_t>(PathPages * PathRows); ++i) {
        std::string& entry = PathAt(paths, static_cast<int>(i) / PathRows + 1, static_cast<int>(i) % PathRows + 1);
        entry = HeldPath(line.databases[i]);
        KeepSpelling(paths, entry, SpelledPath(line.databases[i]));
    }
}

}  // namespace Shell
