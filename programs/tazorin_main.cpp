// tazorin: binds the shell to this program's option table and run driver.
#include "zapper/zapper_option_table.h"
#include "zapper/run_zapper.h"
#include "shell/flow.h"
#include "shell/program_profiles.h"

int main() {
    Shell::ProgramProfile profile = Shell::TazorinProfile();
    profile.optionTable = Zapper::ZapperOptionTable();
    profile.runDriver = Zapper::RunZapper;
    return Shell::StartProgram(profile);
}
