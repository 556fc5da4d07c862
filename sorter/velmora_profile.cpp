/*
 * Fills in the one record through which the shell learns this program's texts, file names,
 * settings and driver.
 */
#include "sorter/velmora_profile.h"

#include "sorter/run_sorter.h"
#include "sorter/sorter_option_table.h"
#include "sorter/sorter_options.h"
#include "sorter/sorter_sections.h"
#include "sorter/sorter_setting_names.h"

namespace Sorter {

Shell::ProgramProfile VelmoraProfile() {
    Shell::ProgramProfile p;
    p.shortName = "VELM";
    p.displayName = "Velmora";
    p.titleBarLead = "           VELM ";
    p.bannerColumn = 11;
    p.description = {"      Velmora will sort one or more MM databases and filter",
                     "      titles based on the operators selected criteria."};
    p.parameterFileName = "VELM.PRM";
    // The name is spelled out again in outputInCurrentDirectory below, so the two change together.
    p.reportFileName = "TITLES.TXT";
    p.outputInCurrentDirectory = "   [TITLES.TXT in current directory]";
    p.outputFieldStart = 32;
    p.pathExample = " (eg. C:\\MM\\)";
    p.pathErrorLead = "[";
    p.pathHelpOpening = {"Before Velmora can begin sorting recipes you need to specify what your",
                         "recipe database(s) and Velmora output paths are. Do not include a file",
                         "name as Velmora already knows them. An example of some valid path names:"};
    p.helpSection = HelpSection;
    // The default values, the option table and the setting names describe the same seven settings
    // in the same order, so a new setting goes into all of them. The defaults come out as N, Y, N,
    // N, N, N and 15 blanks.
    p.defaultOptionValues = ValuesOf(SorterOptions{});
    p.optionTable = SorterOptionTable();
    p.settingNames = SorterSettingNames();
    // The driver is stored here, not called.
    p.runDriver = RunSorter;
    return p;
}

}  // namespace Sorter
