// What differs between the three programs, as data: names, texts, columns,
// file names, the option table and the run driver. The shell never asks which
// program it runs; whatever differs is a field here.
//
// Each program's folder makes its profile beside its option table and
// settings record (sorter/velmora_profile.h, zapper/tazorin_profile.h,
// checker/pondrel_profile.h); the entry point in programs/ hands it to
// StartProgram (flow.h).
//
// Velmora's character list (the options-screen field of its filter
// characters) needs no field of its own: the option table marks it, and the
// shell reads it from there (CharacterListField in option_table.h) for the
// cursor colour on it and the padding of its parameter-file line.
#pragma once

#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/option_table.h"
#include "shell/program_state.h"
#include "shell/run_summary.h"

namespace Shell {

inline const std::string VersionString = "1.00";

struct ProgramProfile;

// A command of the program's own (--NAME, no value of its own): the
// arguments that are not options are its arguments (line.databases). run
// does it without the screens' flow and returns the exit status.
struct ProgramAction {
    std::string longName;   // "review"
    std::string valueName;  // for --help: "N...", or empty
    std::string help;       // its line in --help
    int (*run)(const ProgramProfile& profile, const CommandLine& line) = nullptr;
};

struct ProgramProfile {
    std::string shortName;          // "VELM"
    std::string displayName;        // "Velmora"
    std::string titleBarLead;       // blanks + short name + blank
    int bannerColumn = 11;          // first column of the title-screen banner
    std::vector<std::string> description;  // rows 13-14 of the title screen
    std::string parameterFileName;  // "VELM.PRM"
    std::string reportFileName;     // report used for the output path test
    std::string outputInCurrentDirectory;  // "   [TITLES.TXT in current directory]"
    int outputFieldStart = 32;      // column of the output path on the path screen
    std::string pathExample;        // after the path screen's heading on row 4: " (eg. C:\MM\)"
    std::string pathErrorLead;      // before the text of a path's file error: "[", or " [" one column earlier
    std::vector<std::string> pathHelpOpening;  // rows 4-6 of the path help
    int helpSection = 0;            // the section of the path help and the option help screens
    bool rewritesDatabases = true;  // false: databases are only read (their directories need not be writable)
    std::vector<std::string> defaultOptionValues;  // options-screen order, as the parameter file holds them
    OptionTable optionTable;
    std::vector<SettingName> settingNames;  // the command-line names of its fields
    std::vector<CommandChoice> choices;     // settings only the command line gives (command_line.h)
    std::vector<ProgramAction> actions;     // commands of its own (--review)
    // The run driver, entered after the screens (and after an Esc there, with
    // state.marks.AbortRequested set). It runs the passes the settings ask
    // for, draws the summary and returns it (run_summary.h: a batch run
    // prints it); when it returns the program ends with status 0. A
    // RunTimeError it throws goes to the error handler. nullptr runs only the
    // shared beginning, BeginRunDriver (tests of the screens).
    RunSummary (*runDriver)(ProgramState& state) = nullptr;
};

// The name the program is started by: the display name in lower case
// ("velmora"); the kept generations record it.
std::string ProgramName(const ProgramProfile& profile);

}  // namespace Shell
