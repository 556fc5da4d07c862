/*
 * Turns the settings of a run into one line of text by walking the profile's setting names and
 * then its choices, so names and order come from the profile and not from what was given. Where
 * the run holds no value, the profile's default takes its place. Values reach the line through two
 * quoting routes: character lists are quoted in all cases, texts of choices when a character needs
 * it.
 */
#include "shell/settings_line.h"

#include <cctype>
#include <vector>

#include "shell/program_profile.h"

namespace Shell {

namespace {

// The parameter is unsigned because std::isalnum is undefined for negative values, which a plain
// char above 127 can have.
bool IsPlainCharacter(unsigned char c) {
    return std::isalnum(c) || std::string_view("-_./=,:+@%").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string QuotedAlways(std::string_view text) {
    std::string quoted = "'";
    // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
    // opens them again: a'b becomes 'a'\''b'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string WithoutPadding(const std::string& value) {
    // A list of blanks alone has no last character to find and gives an empty text, which
    // QuotedAlways then shows as ''.
    const std::size_t end = value.find_last_not_of(' ');
    return end == std::string::npos ? "" : value.substr(0, end + 1);
}

}  // namespace

std::string ShellQuoted(std::string_view text) {
    for (char c : text)
        if (!IsPlainCharacter(static_cast<unsigned char>(c))) return QuotedAlways(text);
    return text.empty() ? "''" : std::string(text);
}

std::string SettingsLineText(const RunSettings& settings) {
    const ProgramProfile& profile = *settings.profile;
    const std::vector<OptionField>& fields = profile.optionTable.fields;
    std::string line = ProgramName(profile) + ": settings:";
    for (const SettingName& name : profile.settingNames) {
        // Field numbers count from 1. A number of 0 wraps round to the largest size_t, so the one
        // range test below skips it as well as numbers past the table.
        const std::size_t index = static_cast<std::size_t>(name.field - 1);
        if (index >= fields.size()) continue;
        const std::string value =
            index < settings.optionValues.size() ? settings.optionValues[index] : fields[index].defaultValue;
        if (fields[index].kind == FieldKind::CharacterList)
            line += " --" + name.longName + "=" + QuotedAlways(WithoutPadding(value));
        else
            line += (value == "Y" ? " --" : " --no-") + name.longName;
    }
    for (const CommandChoice& choice : profile.choices) {
        const auto given = settings.Choices.find(choice.longName);
        // A choice that was not given takes the first of its listed values, or an empty text when
        // it lists none.
        const std::string value =
            given != settings.Choices.end() ? given->second : choice.values.empty() ? "" : choice.values.front();
        // A flag is named when it is given; a text value when there is one.
        if (choice.kind == ChoiceKind::Flag) {
            if (value == "Y") line += " --" + choice.longName;
        } else if (choice.kind == ChoiceKind::Text) {
            if (!value.empty()) line += " --" + choice.longName + "=" + ShellQuoted(value);
        } else {
            line += " --" + choice.longName + "=" + ShellQuoted(value);
        }
    }
    if (profile.rewritesDatabases) line += " --keep=" + std::to_string(settings.KeepCount);
    if (settings.Preview) line += " --preview";
    if (settings.Utf8Reports) line += " --utf8";
    return line;
}

}  // namespace Shell
