// What differs between the three programs, as data: names, texts, columns,
// file names, the option table and the run driver. The programs/ entry points
// fill one ProgramProfile each and start the shared start-up sequence.
#pragma once

#include <string>
#include <vector>

#include "shell/option_table.h"
#include "shell/program_state.h"

namespace Shell {

enum class ProgramKind { Velmora, Tazorin, Pondrel };

struct ProgramProfile {
    ProgramKind kind = ProgramKind::Velmora;
    std::string shortName;          // "VELM"
    std::string displayName;        // "Velmora"
    std::string titleBarLead;       // blanks + short name + blank
    int bannerColumn = 11;          // first column of the title-screen banner
    std::vector<std::string> description;  // rows 13-14 of the title screen
    std::string parameterFileName;  // "VELM.PRM"
    std::string reportFileName;     // report used for the output path test
    std::string outputInCurrentDirectory;  // "   [TITLES.TXT in current directory]"
    int outputFieldStart = 32;      // column of the output path on the path screen
    std::vector<std::string> pathHelpOpening;  // rows 4-6 of the path help
    std::vector<std::string> defaultOptionValues;
    OptionTable optionTable;
    void (*runDriver)(ProgramState& state) = nullptr;  // never returns normally unless the program ends
};

}  // namespace Shell
