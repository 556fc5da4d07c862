// The manual pages and the README name every command-line option of every
// program, so that an option added to a table cannot go undocumented.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/checker_option_table.h"
#include "checker/checker_setting_names.h"
#include "shell/command_options.h"
#include "shell/program_profiles.h"
#include "sorter/sorter_option_table.h"
#include "sorter/sorter_setting_names.h"
#include "tests/support/scratch_directory.h"
#include "zapper/zapper_option_table.h"
#include "zapper/zapper_setting_names.h"

namespace {

// A manual page's text with the roff escape of "-" undone.
std::string PageText(const std::string& name) {
    std::string text = TestSupport::ReadWholeFile(std::string(RECIPE_SOURCE_DIR) + "/man/" + name + ".1");
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    return text;
}

TEST(CommandLineDocumentation, EveryOptionIsInTheManualPageAndTheReadme) {
    struct Case {
        std::string program;
        Shell::ProgramProfile profile;
        std::vector<Shell::SettingName> names;
    };
    Case cases[] = {
        {"velmora", Shell::VelmoraProfile(), Sorter::SorterSettingNames()},
        {"tazorin", Shell::TazorinProfile(), Zapper::ZapperSettingNames()},
        {"pondrel", Shell::PondrelProfile(), Checker::CheckerSettingNames()},
    };
    cases[0].profile.optionTable = Sorter::SorterOptionTable();
    cases[1].profile.optionTable = Zapper::ZapperOptionTable();
    cases[2].profile.optionTable = Checker::CheckerOptionTable();
    const std::string readme = TestSupport::ReadWholeFile(std::string(RECIPE_SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(readme.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string page = PageText(c.program);
        ASSERT_FALSE(page.empty());
        for (const Shell::CommandOption& option : Shell::ProgramCommandOptions(c.profile, c.names)) {
            EXPECT_NE(page.find("--" + option.longName), std::string::npos) << option.longName;
            EXPECT_NE(readme.find("--" + option.longName), std::string::npos) << option.longName;
            if (option.argument == Shell::OptionArgument::YesNo) {
                EXPECT_NE(page.find("--no-" + option.longName), std::string::npos) << option.longName;
            }
            if (option.shortName) {
                EXPECT_NE(page.find(std::string("-") + option.shortName + " "), std::string::npos) << option.shortName;
            }
        }
    }
}

}  // namespace
