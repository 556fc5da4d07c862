/*
 * Fills in one profile with the fixed texts, file names, option descriptions and driver of this
 * program, and returns it by value. Nothing is run or read from disk by the assignments to its
 * text fields; the driver is only stored here, to be called later with the program state.
 */
#include "zapper/tazorin_profile.h"

#include "zapper/run_zapper.h"
#include "zapper/zapper_choices.h"
#include "zapper/zapper_option_table.h"
#include "zapper/zapper_options.h"
#include "zapper/zapper_sections.h"
#include "zapper/zapper_setting_names.h"

namespace Zapper {

Shell::ProgramProfile TazorinProfile() {
    Shell::ProgramProfile p;
    p.shortName = "TAZO";
    p.displayName = "Tazorin";
    p.titleBarLead = "            TAZO ";
    p.bannerColumn = 13;
    p.description = {"      Tazorin will examine recipe categories and zap those which are not on",
                     "      the master category database based on the operators selected criteria."};
    p.parameterFileName = "TAZO.PRM";
    p.reportFileName = "CAT.TXT";
    p.outputInCurrentDirectory = "   [CAT.TXT/NOCAT.TXT in current directory]";
    p.outputFieldStart = 27;
    p.pathExample = "(eg. C:\\MM\\)";
    p.pathErrorLead = "[";
    p.pathHelpOpening = {"Before Tazorin can look for categories you need to specify what your recipe",
                         "database(s) and Tazorin output paths are. Do not include a file name",
                         "as Tazorin already knows them. An example of some valid path names:"};
    p.helpSection = HelpSection;
    // The defaults come from a default-constructed ZapperOptions, so they are changed there and
    // not here. RunZapper turns the option values back with ZapperOptionsFrom, so the two
    // conversions must agree.
    p.defaultOptionValues = ValuesOf(ZapperOptions{});
    p.optionTable = ZapperOptionTable();
    p.settingNames = ZapperSettingNames();
    p.choices = {CensusChoice(), RenameChoice()};
    p.runDriver = RunZapper;
    return p;
}

}  // namespace Zapper
