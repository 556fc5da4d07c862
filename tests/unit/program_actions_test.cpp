// A program's own actions and flag choices on the command line: pondrel's
// --not-duplicates, --take-back and --review take the arguments that are not
// options as theirs, exclude each other, and stand in --help; --mark-new is
// read as a yes/no option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_options.h"
#include "shell/usage_text.h"
#include "tests/support/program_kind.h"

namespace {

// Runs argument lists through the shell's parser with the options of the Pondrel profile and
// compares what comes back: an action with its operands, a list of choices, or an error text. The
// two parsing tests share this helper, and each call starts from the arguments alone. The help
// test parses nothing; it searches the text built from a profile.
Shell::ParsedCommandLine Parse(const std::vector<std::string>& arguments) {
    const Shell::ProgramProfile& profile = TestSupport::ProfileFor(TestSupport::ProgramKind::Pondrel);
    return Shell::ParseCommandLine(Shell::ProgramCommandOptions(profile), arguments);
}

TEST(ProgramActions, ActionsTakeTheirNumbersAndExcludeEachOther) {
    const struct {
        std::vector<std::string> arguments;
        std::string action;
        std::vector<std::string> numbers;
        // Empty when the line must be accepted.
        std::string error;
    } cases[] = {
        {{"--not-duplicates", "3", "7"}, "not-duplicates", {"3", "7"}, ""},
        {{"1", "-o", "out/", "--not-duplicates"}, "not-duplicates", {"1"}, ""},
        {{"--take-back"}, "take-back", {}, ""},
        {{"--review", "-o", "out/"}, "review", {}, ""},
        {{"--review", "--take-back", "1"}, "", {}, "'--review' and '--take-back' exclude each other"},
        {{"--review=Y"}, "", {}, "option '--review' doesn't allow an argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const Shell::ParsedCommandLine parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.error, c.error);
        // A refused line is checked for its message only, so the empty action and numbers in those
        // rows are not compared.
        if (!c.error.empty()) continue;
        EXPECT_EQ(parsed.line.action, Shell::CommandAction::Program);
        EXPECT_EQ(parsed.line.programAction, c.action);
        // Operands stay text and share the field with database paths. With "1 -o out/
        // --not-duplicates" only "1" is left, as "out/" belongs to -o.
        EXPECT_EQ(parsed.line.databases, c.numbers);
    }
    EXPECT_EQ(Parse({"db/"}).line.action, Shell::CommandAction::Run);
}

TEST(ProgramActions, AFlagChoiceIsReadAsYesOrNo) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<Shell::ChoiceValue> choices;
    } cases[] = {
        {{"--mark-new"}, {{"mark-new", "Y"}}},
        {{"--no-mark-new"}, {{"mark-new", "N"}}},
        {{"--mark-new=n", "--match=near"}, {{"mark-new", "N"}, {"match", "near"}}},
    };
    for (const auto& c : cases) {
        const Shell::ParsedCommandLine parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.error, "");
        // Whole lists are compared, so an extra choice or another order fails. The "n" typed must
        // come back as "N".
        EXPECT_EQ(parsed.line.choices, c.choices);
    }
}

TEST(ProgramActions, HelpListsThemWithTheirArguments) {
    const std::string help = Shell::HelpText(TestSupport::ProfileFor(TestSupport::ProgramKind::Pondrel));
    for (const char* spelling : {"      --not-duplicates N...", "      --take-back [N...]", "      --review  ",
                                 "      --mark-new[=Y|N]"})
        EXPECT_NE(help.find(spelling), std::string::npos) << spelling << "\n" << help;
    // Another program's help must not offer the action.
    const std::string velmora = Shell::HelpText(TestSupport::ProfileFor(TestSupport::ProgramKind::Velmora));
    EXPECT_EQ(velmora.find("--review"), std::string::npos);
}

}  // namespace
