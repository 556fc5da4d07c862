/*
 * Fills in the record through which the shell learns this program's names, screen texts, file
 * names, options, actions and run driver.
 */
#include "checker/pondrel_profile.h"

#include "checker/checker_option_table.h"
#include "checker/checker_options.h"
#include "checker/checker_sections.h"
#include "checker/checker_setting_names.h"
#include "checker/mark_commands.h"
#include "checker/match_method.h"
#include "checker/run_checker.h"

namespace Checker {

Shell::ProgramProfile PondrelProfile() {
    Shell::ProgramProfile p;
    p.shortName = "PONR";
    p.displayName = "Pondrel";
    p.titleBarLead = "             PONR ";
    p.bannerColumn = 13;
    p.description = {"      Pondrel will examine and compare several MM databases for Recipes",
                     "      appearing to be duplicates based on the operators selected criteria."};
    p.parameterFileName = "PONR.PRM";
    // The report's name is also spelled out in the outputInCurrentDirectory text, so a change of
    // name has to be made in both.
    p.reportFileName = "DUPES.TXT";
    p.outputInCurrentDirectory = "   [DUPES.TXT/TITLES.TXT in current directory]";
    p.outputFieldStart = 30;
    p.pathExample = " (eg. C:\\MM\\)";
    p.pathErrorLead = " [";
    p.rewritesDatabases = false;
    p.pathHelpOpening = {"Before Pondrel can look for duplicate recipes you need to specify what your",
                         "recipe database(s) and Pondrel output paths are. Do not include a file name",
                         "as Pondrel already knows them. An example of some valid path names:"};
    p.helpSection = HelpSection;
    // The defaults are taken from a freshly made CheckerOptions, so a default changed there
    // arrives here without another edit.
    p.defaultOptionValues = ValuesOf(CheckerOptions{});
    p.optionTable = CheckerOptionTable();
    p.settingNames = CheckerSettingNames();
    // MatchChoice registers the name under which MatchMethodOf later looks in the run settings.
    p.choices = {MatchChoice(), MarkNewChoice()};
    p.actions = MarkActions();
    p.runDriver = RunChecker;
    return p;
}

}  // namespace Checker
