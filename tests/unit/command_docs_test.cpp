// The manual pages and the README name every command-line option of every
// program, so that an option added to a table cannot go undocumented.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_options.h"
#include "tests/support/program_kind.h"
#include "tests/support/scratch_directory.h"

namespace {

// A manual page's text with the roff escape of "-" undone.
std::string PageText(const std::string& name) {
    std::string text = TestSupport::ReadWholeFile(std::string(RECIPE_SOURCE_DIR) + "/man/" + name + ".1");
    // Erases the backslash and keeps the hyphen, so "\\-\\-keep" becomes "--keep". Each round
    // removes one backslash, so the loop ends.
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    return text;
}

TEST(CommandLineDocumentation, EveryOptionIsInTheManualPageAndTheReadme) {
    struct Case {
        std::string program;
        Shell::ProgramProfile profile;
    };
    const Case cases[] = {
        {"velmora", TestSupport::ProfileFor(TestSupport::ProgramKind::Velmora)},
        {"tazorin", TestSupport::ProfileFor(TestSupport::ProgramKind::Tazorin)},
        {"pondrel", TestSupport::ProfileFor(TestSupport::ProgramKind::Pondrel)},
    };
    const std::string readme = TestSupport::ReadWholeFile(std::string(RECIPE_SOURCE_DIR) + "/README.md");
    // Stops here on an empty text, which would otherwise fail once for every option below.
    ASSERT_FALSE(readme.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string page = PageText(c.program);
        ASSERT_FALSE(page.empty());
        for (const Shell::CommandOption& option : Shell::ProgramCommandOptions(c.profile)) {
            EXPECT_NE(page.find("--" + option.longName), std::string::npos) << option.longName;
            EXPECT_NE(readme.find("--" + option.longName), std::string::npos) << option.longName;
            // A yes/no option also has a --no- form. The manual page must spell it out, while the
            // README is checked for the plain name only.
            if (option.argument == Shell::OptionArgument::YesNo) {
                EXPECT_NE(page.find("--no-" + option.longName), std::string::npos) << option.longName;
            }
            // An option without a letter holds 0 here and is passed over.
            if (option.shortName) {
                // The blank after the letter matters: without it, "-b" would already be found
                // inside "--batch" and the check would prove nothing about the short form.
                EXPECT_NE(page.find(std::string("-") + option.shortName + " "), std::string::npos) << option.shortName;
            }
        }
    }
}

}  // namespace
