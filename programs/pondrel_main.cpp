// pondrel: binds the shell to this program's option table and run driver.
#include "checker/checker_option_table.h"
#include "checker/checker_setting_names.h"
#include "checker/run_checker.h"
#include "shell/program_start.h"
#include "shell/program_profiles.h"

int main(int argc, char** argv) {
    Shell::ProgramProfile profile = Shell::PondrelProfile();
    profile.optionTable = Checker::CheckerOptionTable();
    profile.runDriver = Checker::RunChecker;
    return Shell::StartProgram(profile, Checker::CheckerSettingNames(), argc, argv);
}
