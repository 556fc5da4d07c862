// velmora: binds the shell to this program's option table and run driver.
#include "sorter/sorter_option_table.h"
#include "sorter/sorter_setting_names.h"
#include "sorter/run_sorter.h"
#include "shell/program_start.h"
#include "shell/program_profiles.h"

int main(int argc, char** argv) {
    Shell::ProgramProfile profile = Shell::VelmoraProfile();
    profile.optionTable = Sorter::SorterOptionTable();
    profile.runDriver = Sorter::RunSorter;
    return Shell::StartProgram(profile, Sorter::SorterSettingNames(), argc, argv);
}
