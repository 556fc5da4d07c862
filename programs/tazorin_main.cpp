// tazorin: binds the shell to this program's option table and run driver.
#include "zapper/zapper_option_table.h"
#include "zapper/zapper_setting_names.h"
#include "zapper/run_zapper.h"
#include "shell/program_start.h"
#include "shell/program_profiles.h"

int main(int argc, char** argv) {
    Shell::ProgramProfile profile = Shell::TazorinProfile();
    profile.optionTable = Zapper::ZapperOptionTable();
    profile.runDriver = Zapper::RunZapper;
    return Shell::StartProgram(profile, Zapper::ZapperSettingNames(), argc, argv);
}
