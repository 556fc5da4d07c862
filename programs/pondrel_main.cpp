// pondrel: binds the shell to this program's option table and run driver.
#include "checker/checker_option_table.h"
#include "checker/run_checker.h"
#include "shell/flow.h"
#include "shell/program_profiles.h"

int main() {
    Shell::ProgramProfile profile = Shell::PondrelProfile();
    profile.optionTable = Checker::CheckerOptionTable();
    profile.runDriver = Checker::RunChecker;
    return Shell::StartProgram(profile);
}
