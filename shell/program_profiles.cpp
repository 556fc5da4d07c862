/*
 * Fills one ProgramProfile per program and returns it by value; the functions share no state. Each
 * starts from the member defaults, so fields not assigned here, such as helpSection 0,
 * rewritesDatabases true and runDriver nullptr, hold those until a caller sets them. Texts and
 * columns belong together, since a longer text at the same start column ends further right on the
 * 80-column screen.
 */
#include "shell/program_profiles.h"

namespace Shell {

ProgramProfile VelmoraProfile() {
    ProgramProfile p;
    p.kind = ProgramKind::Velmora;
    p.shortName = "VELM";
    p.displayName = "Velmora";
    // Eleven blanks, the short name and a blank make 16 characters; TitleBarText appends the
    // version and the names and pads the resulting 56 to 80.
    p.titleBarLead = "           VELM ";
    p.bannerColumn = 11;
    p.description = {"      Velmora will sort one or more MM databases and filter",
                     "      titles based on the operators selected criteria."};
    p.parameterFileName = "VELM.PRM";
    p.reportFileName = "TITLES.TXT";
    p.outputInCurrentDirectory = "   [TITLES.TXT in current directory]";
    p.outputFieldStart = 32;
    p.pathHelpOpening = {"Before Velmora can begin sorting recipes you need to specify what your",
                         "recipe database(s) and Velmora output paths are. Do not include a file",
                         "name as Velmora already knows them. An example of some valid path names:"};
    // Values are matched by position with the options screen and the parameter file, so reordering
    // them changes their meaning. The seventh holds the 15 filter characters, blank by default.
    p.defaultOptionValues = {"N", "Y", "N", "N", "N", "N", std::string(15, ' ')};
    return p;
}

ProgramProfile TazorinProfile() {
    ProgramProfile p;
    p.kind = ProgramKind::Tazorin;
    p.shortName = "TAZO";
    p.displayName = "Tazorin";
    p.titleBarLead = "            TAZO ";
    p.bannerColumn = 13;
    p.description = {"      Tazorin will examine recipe categories and zap those which are not on",
                     "      the master category database based on the operators selected criteria."};
    p.parameterFileName = "TAZO.PRM";
    // The output path test uses this one name, although the text below names NOCAT.TXT too.
    p.reportFileName = "CAT.TXT";
    p.outputInCurrentDirectory = "   [CAT.TXT/NOCAT.TXT in current directory]";
    p.outputFieldStart = 27;
    p.pathHelpOpening = {"Before Tazorin can look for categories you need to specify what your recipe",
                         "database(s) and Tazorin output paths are. Do not include a file name",
                         "as Tazorin already knows them. An example of some valid path names:"};
    p.defaultOptionValues = {"N", "Y", "N", "N", "Y", "N"};
    return p;
}

ProgramProfile PondrelProfile() {
    ProgramProfile p;
    p.kind = ProgramKind::Pondrel;
    p.shortName = "PONR";
    p.displayName = "Pondrel";
    p.titleBarLead = "             PONR ";
    p.bannerColumn = 13;
    p.description = {"      Pondrel will examine and compare several MM databases for Recipes",
                     "      appearing to be duplicates based on the operators selected criteria."};
    p.parameterFileName = "PONR.PRM";
    p.reportFileName = "DUPES.TXT";
    // The longest of the three texts: 46 characters from column 30 end in column 75, still on the
    // screen.
    p.outputInCurrentDirectory = "   [DUPES.TXT/TITLES.TXT in current directory]";
    p.outputFieldStart = 30;
    p.pathHelpOpening = {"Before Pondrel can look for duplicate recipes you need to specify what your",
                         "recipe database(s) and Pondrel output paths are. Do not include a file name",
                         "as Pondrel already knows them. An example of some valid path names:"};
    p.defaultOptionValues = {"N", "Y", "N", "N", "N", "N"};
    return p;
}

}  // namespace Shell
