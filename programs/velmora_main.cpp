// velmora: binds the shell to this program's option table and run driver.
#include "sorter/sorter_option_table.h"
#include "sorter/run_sorter.h"
#include "shell/flow.h"
#include "shell/program_profiles.h"

int main() {
    Shell::ProgramProfile profile = Shell::VelmoraProfile();
    profile.optionTable = Sorter::SorterOptionTable();
    profile.runDriver = Sorter::RunSorter;
    return Shell::StartProgram(profile);
}
