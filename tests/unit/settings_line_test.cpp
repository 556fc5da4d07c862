// The settings line of a batch run: every setting as the option that gives
// it, in a form a shell takes back as it is.
#include "shell/settings_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/command_options.h"
#include "shell/run_settings.h"
#include "tests/support/program_kind.h"

namespace {

using TestSupport::ProgramKind;

// Each row fills a RunSettings and compares the whole line, so the order counts as well: the
// program's own options, then choices, --keep, --preview and --utf8.
TEST(SettingsLine, NamesEverySettingAsItsOption) {
    struct Case {
        const char* trace;
        ProgramKind kind;
        std::vector<std::string> optionValues;  // empty: the program's defaults
        // Keyed by option name without the dashes. A "Y" comes out as a bare --census, another
        // value as --rename='R 1.TXT'. Without an entry, census and rename are left out, while
        // match is still written with its default, exact.
        std::map<std::string, std::string> choices;
        int keep;
        bool preview;
        bool utf8;
        std::string expected;
    };
    // The character list is padded with blanks at its end, and these are dropped from the line
    // while a blank inside stays. A single quote in it closes the quoted part, follows as \' and
    // opens a new one, so a leading quote gives ''\'' before the rest.
    const Case cases[] = {
        {"velmora defaults", ProgramKind::Velmora, {}, {}, 5, false, false,
         "velmora: settings: --no-keep-sorted-list --sort-databases --no-ampersand-to-and --no-and-to-ampersand "
         "--no-tilde-to-comma --no-squeeze-spaces --filter-characters='' --keep=5"},
        {"velmora filters", ProgramKind::Velmora, {"Y", "N", "Y", "N", "Y", "Y", "#!             "}, {}, 0, true, true,
         "velmora: settings: --keep-sorted-list --no-sort-databases --ampersand-to-and --no-and-to-ampersand "
         "--tilde-to-comma --squeeze-spaces --filter-characters='#!' --keep=0 --preview --utf8"},
        {"a quote, a blank inside", ProgramKind::Velmora, {"N", "Y", "N", "N", "N", "N", "' $`\\\"         "}, {}, 5,
         false, false,
         "velmora: settings: --no-keep-sorted-list --sort-databases --no-ampersand-to-and --no-and-to-ampersand "
         "--no-tilde-to-comma --no-squeeze-spaces --filter-characters=''\\'' $`\\\"' --keep=5"},
        {"tazorin", ProgramKind::Tazorin, {}, {}, 12, false, false,
         "tazorin: settings: --no-list-no-category --zap-categories --no-remove-invalid --no-change-subset "
         "--remove-duplicates --no-add-none --keep=12"},
        {"tazorin, a census and a rename table", ProgramKind::Tazorin, {}, {{"census", "Y"}, {"rename", "R 1.TXT"}}, 5,
         false, false,
         "tazorin: settings: --no-list-no-category --zap-categories --no-remove-invalid --no-change-subset "
         "--remove-duplicates --no-add-none --census --rename='R 1.TXT' --keep=5"},
        {"pondrel, no --keep, its choice", ProgramKind::Pondrel, {}, {{"match", "near"}}, 5, true, false,
         "pondrel: settings: --no-keep-sorted-list --check-duplicates --no-ignore-special --no-ignore-numerics "
         "--no-subset-matches --no-include-flagged --match=near --preview"},
        {"pondrel, the default choice", ProgramKind::Pondrel, {}, {}, 5, false, false,
         "pondrel: settings: --no-keep-sorted-list --check-duplicates --no-ignore-special --no-ignore-numerics "
         "--no-subset-matches --no-include-flagged --match=exact"},
    };
    for (const Case& c : cases) {
        // All rows share one expectation, so the trace tells which of them failed.
        SCOPED_TRACE(c.trace);
        const Shell::ProgramProfile profile = TestSupport::ProfileFor(c.kind);
        Shell::RunSettings settings;
        // The settings hold a pointer to the profile, which therefore has to be declared first and
        // outlive them.
        settings.profile = &profile;
        settings.optionValues = c.optionValues.empty() ? profile.defaultOptionValues : c.optionValues;
        settings.Choices = c.choices;
        // Set for pondrel as well, whose expected lines have no --keep: the count must be left out
        // for a program without that option.
        settings.KeepCount = c.keep;
        settings.Preview = c.preview;
        settings.Utf8Reports = c.utf8;
        EXPECT_EQ(Shell::SettingsLineText(settings), c.expected);
    }
}

// The line read back by the program's own option table gives the same
// values: every option in it exists and takes its value.
TEST(SettingsLine, ItsOptionsAreTheProgramsOwn) {
    const Shell::ProgramProfile profile = TestSupport::ProfileFor(ProgramKind::Velmora);
    Shell::RunSettings settings;
    settings.profile = &profile;
    settings.optionValues = {"Y", "N", "N", "Y", "N", "Y", "()#             "};
    // The last check compares values exactly, so the list has to be 15 characters wide however
    // many blanks the literal holds. The line shows only '()#', and parsing has to pad it back.
    settings.optionValues.back().resize(15);
    const std::string line = Shell::SettingsLineText(settings);
    // Split as a shell would: this line quotes only the character list.
    std::vector<std::string> arguments;
    // Skips the leading "velmora: settings: ", which holds no double dash.
    std::size_t start = line.find("--");
    while (start < line.size()) {
        // Cutting at every blank works only while no value holds one, which is true here once the
        // padding is gone.
        std::size_t end = line.find(' ', start);
        // The last word has no blank after it; it runs to the end of the line, and start then
        // passes the size and ends the loop.
        if (end == std::string::npos) end = line.size();
        std::string word = line.substr(start, end - start);
        // Takes off the quotes as a shell would. In --filter-characters='()#' the quote is at 20
        // of 25 characters, so 25 - 20 - 2 = 3 characters are kept from position 21.
        if (const std::size_t quote = word.find('\''); quote != std::string::npos)
            word = word.substr(0, quote) + word.substr(quote + 1, word.size() - quote - 2);
        arguments.push_back(word);
        start = end + 1;
    }
    const Shell::ParsedCommandLine parsed = Shell::ParseCommandLine(Shell::ProgramCommandOptions(profile), arguments);
    ASSERT_EQ(parsed.error, "");
    // An ASSERT, as the loop below indexes both lists with the same i and must not run when their
    // sizes differ.
    ASSERT_EQ(parsed.line.settings.size(), settings.optionValues.size());
    for (std::size_t i = 0; i < parsed.line.settings.size(); ++i) {
        // Fields count from 1 and the list from 0, so the first option, --keep-sorted-list, is
        // field 1.
        EXPECT_EQ(parsed.line.settings[i].field, static_cast<int>(i) + 1);
        EXPECT_EQ(parsed.line.settings[i].value, settings.optionValues[i]);
    }
    // The test never sets KeepCount, so the 5 expected here is the count RunSettings starts with.
    EXPECT_EQ(parsed.line.keepGenerations, 5);
}

TEST(SettingsLine, ShellQuotedOnlyWhereTheShellWouldChangeIt) {
    // An empty text becomes '' because a shell would otherwise drop the word altogether. In it's
    // the quoting is closed, the quote escaped and the quoting reopened: 'it'\''s'.
    const std::pair<std::string, std::string> cases[] = {
        {"exact", "exact"}, {"a-b_c./=,:+@%", "a-b_c./=,:+@%"}, {"", "''"},     {"#!", "'#!'"},
        {"a b", "'a b'"},   {"it's", "'it'\\''s'"},            {"$HOME", "'$HOME'"}, {"*", "'*'"},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(Shell::ShellQuoted(text), quoted) << text;
}

}  // namespace
