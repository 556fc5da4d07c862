// The command line: the parser read from a table of argument lists, the
// setting options of each program, what a command line changes in the state,
// and the help, version and usage texts.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "checker/checker_option_table.h"
#include "checker/match_method.h"
#include "shell/apply_command_line.h"
#include "shell/command_options.h"
#include "shell/usage_text.h"
#include "sorter/sorter_option_table.h"
#include "tests/support/program_kind.h"

namespace {

using Shell::CommandAction;
using Shell::CommandLine;
using Shell::SettingValue;

// Built at the first call and kept until the program ends, so the reference stays valid for every
// test.
const Shell::ProgramProfile& Velmora() {
    static const Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    return profile;
}

// Shared by the tests, hence const: a test that wants further options has to work on a copy.
const std::vector<Shell::CommandOption>& VelmoraOptions() {
    static const std::vector<Shell::CommandOption> options = Shell::ProgramCommandOptions(Velmora());
    return options;
}

// The arguments go in without the program's name, so an empty list stands for a call with nothing
// after it.
Shell::ParsedCommandLine Parse(const std::vector<std::string>& arguments) {
    return Shell::ParseCommandLine(VelmoraOptions(), arguments);
}

// Pads the characters with blanks to the 15 the setting holds: "()" becomes two brackets and 13
// blanks. A longer text would be cut, so callers pass at most 15.
std::string Filter(const std::string& characters) {
    std::string list = characters;
    list.resize(15, ' ');
    return list;
}

// Gives DB1/, DB2/ and so on, all different, so that a lost or misplaced database shows in the
// comparison.
std::vector<std::string> Many(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back("DB" + std::to_string(i) + "/");
    return names;
}

TEST(CommandLineParser, ReadsEveryFormOfTheOptions) {
    struct Case {
        std::vector<std::string> arguments;
        CommandLine expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{"-h"}, {.action = CommandAction::Help}},
        {{"--help"}, {.action = CommandAction::Help}},
        {{"-V"}, {.action = CommandAction::Version}},
        {{"--version"}, {.action = CommandAction::Version}},
        // --help and --version end the reading where they stand.
        {{"--help", "--bogus"}, {.action = CommandAction::Help}},
        {{"-bV", "-x"}, {.action = CommandAction::Version, .batch = true}},
        {{"-b"}, {.batch = true}},
        {{"--batch"}, {.batch = true}},
        // --wait alone waits as long as it takes; --wait=SECONDS at most that long.
        {{"-b", "--wait"}, {.batch = true, .wait = true, .waitSeconds = -1}},
        {{"--wait=30", "-b"}, {.batch = true, .wait = true, .waitSeconds = 30}},
        {{"--restore", "db", "2", "--wait=0"},
         {.action = CommandAction::Restore, .generationDirectory = "db", .generationNumber = 2, .wait = true,
          .waitSeconds = 0}},
        {{"--utf8"}, {.utf8Reports = true}},
        // The output directory in every spelling, alone and combined.
        {{"-o", "out/"}, {.outputGiven = true, .outputPath = "out/"}},
        {{"-oout/"}, {.outputGiven = true, .outputPath = "out/"}},
        {{"--output=out/"}, {.outputGiven = true, .outputPath = "out/"}},
        {{"--output", "out/"}, {.outputGiven = true, .outputPath = "out/"}},
        {{"-bo", "out/"}, {.batch = true, .outputGiven = true, .outputPath = "out/"}},
        {{"-boout/"}, {.batch = true, .outputGiven = true, .outputPath = "out/"}},
        {{"-o", "-b"}, {.outputGiven = true, .outputPath = "-b"}},
        {{"--output=a=b"}, {.outputGiven = true, .outputPath = "a=b"}},
        // Databases, in order, anywhere among the options; "--" ends the
        // options; a lone "-" is a database.
        {{"main/", "baking/"}, {.databases = {"main/", "baking/"}}},
        {{"main/", "-b", "baking/"}, {.batch = true, .databases = {"main/", "baking/"}}},
        {{"-b", "--", "-o", "--help", "x"}, {.batch = true, .databases = {"-o", "--help", "x"}}},
        {{"-"}, {.databases = {"-"}}},
        {{"--", "--"}, {.databases = {"--"}}},
        {Many(90), {.databases = Many(90)}},
        // Settings: alone Y, =Y/=N in either case, --no-NAME.
        {{"--keep-sorted-list"}, {.settings = {{1, "Y"}}}},
        {{"--keep-sorted-list=N"}, {.settings = {{1, "N"}}}},
        {{"--sort-databases=n", "--tilde-to-comma=y"}, {.settings = {{2, "N"}, {5, "Y"}}}},
        {{"--no-sort-databases"}, {.settings = {{2, "N"}}}},
        {{"--squeeze-spaces", "--no-squeeze-spaces"}, {.settings = {{6, "Y"}, {6, "N"}}}},
        // The character list, blank-padded to 15 as the screen holds it.
        {{"--filter-characters=()"}, {.settings = {{7, Filter("()")}}}},
        {{"--filter-characters", "#_{}\" "}, {.settings = {{7, Filter("#_{}\" ")}}}},
        {{"--filter-characters="}, {.settings = {{7, Filter("")}}}},
        {{"--filter-characters=" + std::string(15, '#')}, {.settings = {{7, std::string(15, '#')}}}},
        // A preview, the count of kept indexes, history and restore.
        {{"-n"}, {.preview = true}},
        {{"--preview", "db/"}, {.databases = {"db/"}, .preview = true}},
        {{"-bn"}, {.batch = true, .preview = true}},
        {{"--dry-run"}, {.preview = true}},
        // Quiet, and the defaults in place of the saved settings.
        {{"-q"}, {.quiet = true}},
        {{"-bq"}, {.batch = true, .quiet = true}},
        {{"--quiet", "--batch"}, {.batch = true, .quiet = true}},
        {{"-bqn", "--defaults"}, {.batch = true, .preview = true, .quiet = true, .defaults = true}},
        {{"--defaults", "db/"}, {.databases = {"db/"}, .defaults = true}},
        {{"-q", "--restore", "db/", "2"},
         {.action = CommandAction::Restore, .quiet = true, .generationDirectory = "db/", .generationNumber = 2}},
        {{"--keep=0"}, {.keepGenerations = 0}},
        {{"--keep", "99"}, {.keepGenerations = 99}},
        {{"--keep=07", "--keep=5"}, {.keepGenerations = 5}},
        {{"--history", "db/"}, {.action = CommandAction::History, .generationDirectory = "db/"}},
        {{"--history=/home/ann/mm"}, {.action = CommandAction::History, .generationDirectory = "/home/ann/mm"}},
        {{"--restore", "db/", "3"}, {.action = CommandAction::Restore, .generationDirectory = "db/", .generationNumber = 3}},
        {{"--restore=db/", "12"}, {.action = CommandAction::Restore, .generationDirectory = "db/", .generationNumber = 12}},
        // Or the name of the kept file, in any case.
        {{"--restore", "db/", "INDEX.ORG"},
         {.action = CommandAction::Restore, .generationDirectory = "db/", .generationName = "INDEX.ORG"}},
        {{"--restore", "db/", "index.004"},
         {.action = CommandAction::Restore, .generationDirectory = "db/", .generationName = "INDEX.004"}},
        {{"--restore", "db/", "Index.999"},
         {.action = CommandAction::Restore, .generationDirectory = "db/", .generationName = "INDEX.999"}},
        // Unlike --help, they do not end the reading: a later --keep counts.
        {{"--restore", "db/", "1", "--keep=2"},
         {.action = CommandAction::Restore, .keepGenerations = 2, .generationDirectory = "db/", .generationNumber = 1}},
        {{"--history", "db/", "--help"}, {.action = CommandAction::Help, .generationDirectory = "db/"}},
        // --diff: the directory, then up to two indexes wherever they stand.
        {{"--diff", "db/"}, {.action = CommandAction::Diff, .generationDirectory = "db/"}},
        {{"--diff=db/", "3"}, {.action = CommandAction::Diff, .generationDirectory = "db/", .diffIndexes = {"3"}}},
        {{"2", "--utf8", "--diff", "db/", "INDEX.MME"},
         {.action = CommandAction::Diff, .utf8Reports = true, .generationDirectory = "db/",
          .diffIndexes = {"2", "INDEX.MME"}}},
        {{"--diff", "db/", "--", "-1"}, {.action = CommandAction::Diff, .generationDirectory = "db/", .diffIndexes = {"-1"}}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
        SCOPED_TRACE(shown);
        Shell::ParsedCommandLine parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.line, c.expected);
    }
}

TEST(CommandLineParser, UsageErrorsNameTheArgument) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--wait"}, "'--wait' needs '--batch'"},
        {{"--history", "db", "--wait"}, "'--wait' needs '--batch'"},
        {{"-b", "--wait=soon"}, "invalid value 'soon' for '--wait': give a number of seconds"},
        {{"-b", "--wait="}, "invalid value '' for '--wait': give a number of seconds"},
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
        // No abbreviations: a later option must not change an old script.
        {{"--keep-sorted"}, "unrecognized option '--keep-sorted'"},
        {{"--out=x/"}, "unrecognized option '--out=x/'"},
        {{"--no-batch"}, "unrecognized option '--no-batch'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"-bx"}, "invalid option -- 'x'"},
        {{"--bogus", "--help"}, "unrecognized option '--bogus'"},
        {{"-o"}, "option requires an argument -- 'o'"},
        {{"-b", "-o"}, "option requires an argument -- 'o'"},
        {{"--output"}, "option '--output' requires an argument"},
        {{"--output="}, "empty output directory"},
        {{"--filter-characters"}, "option '--filter-characters' requires an argument"},
        {{"--batch=Y"}, "option '--batch' doesn't allow an argument"},
        {{"--help=1"}, "option '--help' doesn't allow an argument"},
        {{"--no-keep-sorted-list=Y"}, "option '--no-keep-sorted-list' doesn't allow an argument"},
        {{"--keep-sorted-list=yes"}, "invalid value 'yes' for '--keep-sorted-list': give Y or N"},
        {{"--keep-sorted-list="}, "invalid value '' for '--keep-sorted-list': give Y or N"},
        {{"--filter-characters=a()"},
         "invalid character 'a' for '--filter-characters': only characters that are neither letters nor digits"},
        {{"--filter-characters=(7)"},
         "invalid character '7' for '--filter-characters': only characters that are neither letters nor digits"},
        {{"--filter-characters=" + std::string(16, '#')}, "too many characters for '--filter-characters': at most 15"},
        {{""}, "empty database path"},
        {{"--", ""}, "empty database path"},
        {Many(91), "too many databases: 91 given, at most 90"},
        // The count of kept indexes: plain digits, 0 to 99.
        {{"--keep"}, "option '--keep' requires an argument"},
        {{"--keep="}, "invalid value '' for '--keep': give a number from 0 to 99"},
        {{"--keep=100"}, "invalid value '100' for '--keep': give a number from 0 to 99"},
        {{"--keep=007"}, "invalid value '007' for '--keep': give a number from 0 to 99"},
        {{"--keep=-1"}, "invalid value '-1' for '--keep': give a number from 0 to 99"},
        {{"--keep=+5"}, "invalid value '+5' for '--keep': give a number from 0 to 99"},
        {{"--keep= 5"}, "invalid value ' 5' for '--keep': give a number from 0 to 99"},
        {{"--keep=5x"}, "invalid value '5x' for '--keep': give a number from 0 to 99"},
        {{"--keep", "all"}, "invalid value 'all' for '--keep': give a number from 0 to 99"},
        // History and restore: one directory, a number from 1, no databases.
        {{"--history"}, "option '--history' requires an argument"},
        {{"--history="}, "empty database directory"},
        {{"--restore", "db/"}, "option '--restore' requires 2 arguments"},
        {{"--restore", "db/", "x"}, "invalid number 'x' for '--restore': give the number --history shows"},
        {{"--restore", "db/", "0"}, "invalid number '0' for '--restore': give the number --history shows"},
        {{"--restore", "db/", "-1"}, "invalid number '-1' for '--restore': give the number --history shows"},
        {{"--restore", "db/", "INDEX.MME"}, "invalid number 'INDEX.MME' for '--restore': give the number --history shows"},
        {{"--restore", "db/", "INDEX.000"}, "invalid number 'INDEX.000' for '--restore': give the number --history shows"},
        {{"--restore", "db/", "INDEX.12"}, "invalid number 'INDEX.12' for '--restore': give the number --history shows"},
        {{"--restore", "db/", "INDEX.1234"}, "invalid number 'INDEX.1234' for '--restore': give the number --history shows"},
        {{"--restore", "db/", "1234567890"},
         "invalid number '1234567890' for '--restore': give the number --history shows"},
        {{"--restore", "", "1"}, "empty database directory"},
        {{"--history", "db/", "main/"}, "'--history' takes no database: 'main/'"},
        {{"main/", "--restore", "db/", "1"}, "'--restore' takes no database: 'main/'"},
        {{"--history", "a/", "--restore", "b/", "1"}, "only one '--history' or '--restore' is taken"},
        {{"--history", "a/", "--history", "b/"}, "only one '--history' or '--restore' is taken"},
        {{"-n", "--restore", "db/", "1"}, "'--preview' and '--restore' exclude each other"},
        {{"--dry-run", "--restore", "db/", "1"}, "'--preview' and '--restore' exclude each other"},
        {{"-q", "--history", "db/"}, "'--quiet' and '--history' exclude each other"},
        {{"--quiet=Y"}, "option '--quiet' doesn't allow an argument"},
        {{"--no-defaults"}, "unrecognized option '--no-defaults'"},
        {{"--diff"}, "option '--diff' requires an argument"},
        {{"--diff="}, "empty database directory"},
        {{"--diff", "db/", "1", "2", "3"}, "'--diff' compares two indexes, not more: '3'"},
        {{"--diff", "db/", "1", ""}, "empty database path"},
        {{"--diff", "a/", "--history", "b/"}, "only one '--history', '--restore' or '--diff' is taken"},
        {{"--restore", "a/", "1", "--diff", "b/"}, "only one '--history', '--restore' or '--diff' is taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string() : c.arguments.front());
        Shell::ParsedCommandLine parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.line, CommandLine{}) << "a failed reading gives no half-read record";
    }
}

TEST(CommandLineParser, ANewOptionIsOneRow) {
    // A copy, because the shared list must stay as it is for the other tests.
    std::vector<Shell::CommandOption> options = VelmoraOptions();
    // A row holds the long name, the letter, whether a value is needed, the value's name in the
    // help, the help text and the action. The parser has to run the action without knowing the
    // option, so the test gives it an effect that can be seen: an entry in the database list.
    options.push_back({"rehearse", 'r', Shell::OptionArgument::None, "", "show what a run would do",
                       [](CommandLine& line, const std::vector<std::string>&) {
                           line.databases.push_back("PREVIEW");
                           // The action returns an error text, and an empty one accepts the
                           // option.
                           return std::string();
                       }});
    // The letter 0 means that there is no short form. The 2 at the end of the row is the number of
    // values, which the row above leaves at its default.
    options.push_back({"bring-back", 0, Shell::OptionArgument::Required, "DIR N", "put back copy N from DIR",
                       [](CommandLine& line, const std::vector<std::string>& values) {
                           // Stores the values in the order received, so the test can see what the
                           // parser handed over.
                           line.databases.insert(line.databases.end(), values.begin(), values.end());
                           return std::string();
                       },
                       2});
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> taken;
        std::string error;
    };
    // Both spellings of the first new option run its action, hence PREVIEW twice. "--bring-back
    // old/ 3 x/" takes two values and leaves x/ as an ordinary database, so all three end up in
    // the list. With "=", the first value is the text behind the sign and the second is the next
    // argument. When the second is not there, the action does not run and the list stays empty.
    const Case cases[] = {
        {{"-br", "--rehearse"}, {"PREVIEW", "PREVIEW"}, ""},
        {{"--bring-back", "old/", "3", "x/"}, {"old/", "3", "x/"}, ""},
        {{"--bring-back=old/", "3"}, {"old/", "3"}, ""},
        {{"--bring-back", "old/"}, {}, "option '--bring-back' requires 2 arguments"},
        {{"--bring-back=old/"}, {}, "option '--bring-back' requires 2 arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        Shell::ParsedCommandLine parsed = Shell::ParseCommandLine(options, c.arguments);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.line.databases, c.taken);
    }
}

// The name is the one the program must show in its help, version and error texts, not only a label
// for failures.
struct ProgramCase {
    std::string name;
    Shell::ProgramProfile profile;
};

// Returns a new list on each call, so a caller that keeps one entry has to copy it rather than
// hold a reference.
std::vector<ProgramCase> Programs() {
    return {
        {"velmora", TestSupport::ProfileFor(TestSupport::ProgramKind::Velmora)},
        {"tazorin", TestSupport::ProfileFor(TestSupport::ProgramKind::Tazorin)},
        {"pondrel", TestSupport::ProfileFor(TestSupport::ProgramKind::Pondrel)},
    };
}

TEST(CommandLineSettings, EveryFieldOfEveryProgramHasOneName) {
    for (const ProgramCase& program : Programs()) {
        SCOPED_TRACE(program.name);
        const auto& fields = program.profile.optionTable.fields;
        // Field numbers and names are collected apart, because two settings could share either one
        // without sharing the other.
        std::set<int> named;
        std::set<std::string> spelled;
        for (const Shell::SettingName& name : program.profile.settingNames) {
            // insert reports false in its second part when the value was already there, which is
            // how a repeated field is noticed.
            EXPECT_TRUE(named.insert(name.field).second) << "field " << name.field << " named twice";
            EXPECT_TRUE(spelled.insert(name.longName).second) << name.longName;
            EXPECT_GE(name.field, 1);
            EXPECT_LE(name.field, static_cast<int>(fields.size()));
        }
        // The numbers are distinct and lie between 1 and the number of fields, so equal counts
        // mean that no field is left without a name.
        EXPECT_EQ(named.size(), fields.size());
        // No setting takes the name of a common option or its --no- form.
        for (const Shell::CommandOption& common : Shell::CommonCommandOptions(program.profile)) {
            EXPECT_FALSE(spelled.count(common.longName)) << common.longName;
            EXPECT_FALSE(spelled.count("no-" + common.longName)) << common.longName;
        }
        // Each setting option sets its own field and nothing else.
        for (const Shell::SettingName& name : program.profile.settingNames) {
            // Settings number their fields from 1 and the table is indexed from 0. A character
            // list needs a value, so it is given "%", while the other kinds stand alone and mean
            // Y.
            const bool list = fields[name.field - 1].kind == Shell::FieldKind::CharacterList;
            Shell::ParsedCommandLine parsed = Shell::ParseCommandLine(
                Shell::ProgramCommandOptions(program.profile),
                {"--" + name.longName + (list ? "=%" : "")});
            ASSERT_EQ(parsed.error, "") << name.longName;
            // Ends the test on any other count, because the next line reads the first element.
            ASSERT_EQ(parsed.line.settings.size(), 1u);
            EXPECT_EQ(parsed.line.settings[0], (SettingValue{name.field, list ? Filter("%") : "Y"}));
        }
    }
}

TEST(CommandLineOptions, OnlyTheProgramsThatRewriteTakeKeepHistoryAndRestore) {
    // One complete, valid command line for each option, so a program that has the option reads it
    // without error and any error comes from its absence.
    const std::vector<std::vector<std::string>> rewritingOnly = {
        {"--keep=3"}, {"--history", "db/"}, {"--restore", "db/", "1"}};
    for (const ProgramCase& program : Programs()) {
        SCOPED_TRACE(program.name);
        const std::vector<Shell::CommandOption> options = Shell::ProgramCommandOptions(program.profile);
        EXPECT_EQ(Shell::ParseCommandLine(options, {"-n"}).line.preview, true) << "all three take a preview";
        for (const std::vector<std::string>& arguments : rewritingOnly) {
            Shell::ParsedCommandLine parsed = Shell::ParseCommandLine(options, arguments);
            // A program that does not rewrite databases must lack these options altogether: they
            // are refused like a misspelt name, "--keep=3" with its value included.
            if (program.profile.rewritesDatabases)
                EXPECT_EQ(parsed.error, "") << arguments[0];
            else
                EXPECT_EQ(parsed.error, "unrecognized option '" + arguments[0] + "'");
        }
    }
}

TEST(CommandLineSettings, TheHelpLineIsTheLabelOfTheOptionsScreen) {
    // The indexes count from 0, so fields[2] is the setting numbered 3 elsewhere in these tests.
    const auto fields = Sorter::SorterOptionTable().fields;
    EXPECT_EQ(Shell::SettingLabel(fields[0]), "Generate and keep a sorted list of recipes");
    EXPECT_EQ(Shell::SettingLabel(fields[2]), "Change & to and");
    EXPECT_EQ(Shell::SettingLabel(fields[6]), "Filter out the following characters");
    EXPECT_EQ(Shell::SettingLabel(Checker::CheckerOptionTable().fields[3]),
              "Ignore numerics ... such as 0123456789");
}

// A state as start-up leaves it after loading a parameter file.
Shell::ProgramState LoadedState(const Shell::ProgramProfile& profile) {
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.settings.optionValues = {"N", "Y", "N", "Y", "N", "N", Filter("#")};
    state.settings.paths.OutputPath = "\\REPORTS\\";
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    Shell::PathAt(state.settings.paths, 1, 2) = "SAVED\\";
    Shell::PathAt(state.settings.paths, 3, 4) = "FAR\\";
    return state;
}

TEST(ApplyCommandLine, SettingsGoIntoTheirFieldsWithTheScreensExclusion) {
    const ProgramCase velmora = Programs()[0];
    Shell::ProgramState state = LoadedState(velmora.profile);
    Shell::ApplyCommandLine(state.settings, {.settings = {{1, "Y"}, {3, "Y"}, {7, Filter("()")}}});
    EXPECT_EQ(state.settings.optionValues, (std::vector<std::string>{"Y", "Y", "Y", "N", "N", "N", Filter("()")}));
    Shell::ApplyCommandLine(state.settings, {.settings = {{4, "Y"}}});
    EXPECT_EQ(state.settings.optionValues[2], "N");
    EXPECT_EQ(state.settings.optionValues[3], "Y");
    // N for one of the pair leaves the other as it is.
    Shell::ApplyCommandLine(state.settings, {.settings = {{3, "N"}}});
    EXPECT_EQ(state.settings.optionValues[3], "Y");
    // Nothing given: paths and settings as loaded.
    Shell::ProgramState untouched = LoadedState(velmora.profile);
    Shell::ApplyCommandLine(untouched.settings, {});
    EXPECT_EQ(untouched.settings.optionValues, LoadedState(velmora.profile).settings.optionValues);
    EXPECT_EQ(Shell::PathAt(untouched.settings.paths, 3, 4), "FAR\\");
    EXPECT_EQ(untouched.settings.paths.OutputPath, "\\REPORTS\\");
}

TEST(ApplyCommandLine, DatabasesReplaceTheWholeListAsThePathScreenHoldsThem) {
    const ProgramCase velmora = Programs()[0];
    Shell::ProgramState state = LoadedState(velmora.profile);
    const std::string longPath = "/home/ann/" + std::string(200, 'q') + "/mm";
    std::vector<std::string> databases = {"main/", "/home/ann/Baking", "c:\\mm", ".", "./", "\\"};
    databases.push_back(longPath);
    for (int i = 0; i < 4; ++i) databases.push_back("x" + std::to_string(i));
    Shell::ApplyCommandLine(state.settings, {.outputGiven = true, .outputPath = "out", .databases = databases});
    EXPECT_EQ(state.settings.paths.OutputPath, "OUT\\");
    const std::vector<std::string> held = {"MAIN\\", "\\HOME\\ANN\\BAKING\\", "C:\\MM\\", ".\\", ".\\", "\\",
                                           "\\HOME\\ANN\\" + std::string(200, 'Q') + "\\MM\\",
                                           "X0\\", "X1\\", "X2\\", "X3\\"};
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(Shell::PathAt(state.settings.paths, static_cast<int>(i) / 10 + 1, static_cast<int>(i) % 10 + 1), held[i])
            << i;
    for (int entry = static_cast<int>(held.size()); entry < 90; ++entry)
        EXPECT_EQ(Shell::PathAt(state.settings.paths, entry / 10 + 1, entry % 10 + 1), "") << entry;
}

// The spellings given are kept for the lookups; a path given in two
// spellings, and every path not given, is looked up as held, a DOS path.
TEST(ApplyCommandLine, PathsAreLookedUpInTheSpellingGiven) {
    const ProgramCase velmora = Programs()[0];
    Shell::ProgramState state = LoadedState(velmora.profile);
    Shell::ApplyCommandLine(state.settings, {.outputGiven = true,
                                             .outputPath = "../Out",
                                             .databases = {"../db/", "Main", "c:\\mm", "two/", "TWO", "../db/"}});
    struct Case {
        std::string held;
        std::string looked;
        Platform::NameMatch match;
    };
    const Case cases[] = {
        {"..\\OUT\\", "../Out\\", Platform::NameMatch::Exact},
        {"..\\DB\\", "../db/", Platform::NameMatch::Exact},
        {"MAIN\\", "Main\\", Platform::NameMatch::Exact},
        {"C:\\MM\\", "c:\\mm\\", Platform::NameMatch::Exact},
        {"TWO\\", "TWO\\", Platform::NameMatch::Dos},
        {"SAVED\\", "SAVED\\", Platform::NameMatch::Dos},
    };
    for (const Case& c : cases) {
        const Shell::PathLookup lookup = Shell::LookupOf(state.settings.paths, c.held);
        EXPECT_EQ(lookup.path, c.looked) << c.held;
        EXPECT_EQ(lookup.match, c.match) << c.held;
    }
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 4), "TWO\\");
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 5), "TWO\\");
    // A later start's command line keeps none of them.
    Shell::ApplyCommandLine(state.settings, {});
    EXPECT_EQ(Shell::LookupOf(state.settings.paths, "..\\DB\\").match, Platform::NameMatch::Dos);
}

TEST(UsageTexts, HelpListsEveryOptionAndVersionNamesTheProgram) {
    for (const ProgramCase& program : Programs()) {
        SCOPED_TRACE(program.name);
        const std::string help = Shell::HelpText(program.profile);
        EXPECT_EQ(help.rfind("Usage: " + program.name + " [OPTION]... [DATABASE]...\n", 0), 0u);
        for (const Shell::CommandOption& option : Shell::ProgramCommandOptions(program.profile))
            EXPECT_NE(help.find("--" + option.longName), std::string::npos) << option.longName;
        for (const char* spelling : {"-h, --help", "-V, --version", "-b, --batch", "-o, --output=DIR"})
            EXPECT_NE(help.find(spelling), std::string::npos) << spelling;
        std::size_t start = 0;
        for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
        EXPECT_EQ(Shell::VersionText(program.profile).rfind(program.name + " 1.00\n", 0), 0u);
        EXPECT_EQ(Shell::UsageErrorText(program.profile, "invalid option -- 'x'"),
                  program.name + ": invalid option -- 'x'\nTry '" + program.name + " --help'.\n");
    }
}

TEST(CommandLineParser, PondrelsMatchTakesOneOfItsMethods) {
    const Shell::ProgramProfile pondrel = TestSupport::ProfileFor(TestSupport::ProgramKind::Pondrel);
    const std::vector<Shell::CommandOption> options = Shell::ProgramCommandOptions(pondrel);
    const struct {
        std::vector<std::string> arguments;
        std::vector<Shell::ChoiceValue> choices;
        std::string error;
    } cases[] = {
        {{"--match=exact"}, {{"match", "exact"}}, ""},
        {{"--match=words"}, {{"match", "words"}}, ""},
        {{"--match", "near", "db/"}, {{"match", "near"}}, ""},
        {{"-b", "--match=near", "--match", "words"}, {{"match", "near"}, {"match", "words"}}, ""},
        {{"--match=fuzzy"}, {}, "invalid value 'fuzzy' for '--match': give exact, words or near"},
        {{"--match=Near"}, {}, "invalid value 'Near' for '--match': give exact, words or near"},
        {{"--match="}, {}, "invalid value '' for '--match': give exact, words or near"},
        {{"--match"}, {}, "option '--match' requires an argument"},
        {{"--no-match"}, {}, "unrecognized option '--no-match'"},
        {{"--match-words"}, {}, "unrecognized option '--match-words'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const Shell::ParsedCommandLine parsed = Shell::ParseCommandLine(options, c.arguments);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.line.choices, c.choices);
    }
    EXPECT_EQ(Parse({"--match=near"}).error, "unrecognized option '--match=near'") << "velmora has no --match";

    // Into the run settings, the last one given winning; none given is exact.
    Shell::ProgramState state = TestSupport::RunState(TestSupport::ProgramKind::Pondrel);
    EXPECT_EQ(Checker::MatchMethodOf(state.settings), Checker::MatchMethod::Exact);
    Shell::ApplyCommandLine(state.settings, Shell::ParseCommandLine(options, {"--match=near", "--match=words"}).line);
    EXPECT_EQ(Checker::MatchMethodOf(state.settings), Checker::MatchMethod::Words);
    EXPECT_EQ(state.settings.optionValues, TestSupport::RunState(TestSupport::ProgramKind::Pondrel).settings.optionValues)
        << "no setting of the options screen";

    const std::string help = Shell::HelpText(pondrel);
    EXPECT_NE(help.find("      --match=METHOD "), std::string::npos) << help;
    EXPECT_LT(help.find("      --match=METHOD "), help.find("  -h, --help")) << help;
    EXPECT_EQ(Shell::HelpText(Velmora()).find("--match"), std::string::npos);
}

}  // namespace
