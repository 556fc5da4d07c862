/*
 * Writes the titles list by handing the settings lines and the gathered count to the Shell writer,
 * so the gathering that fills run.titlesGathered must come first.
 */
#include "checker/title_list.h"

#include <string>
#include <vector>

#include "checker/checker_sections.h"
#include "checker/settings_lines.h"
#include "shell/title_list_file.h"

namespace Checker {

void WriteTitleList(Shell::ProgramState& state, const CheckerOptions& options, const CheckerRunTotals& run) {
    state.marks.Section = TitleListSection;
    std::vector<std::string> head = SettingsLines(options);
    head.insert(head.end(), {"", ""});
    Shell::WriteTitleListFile(state, head, run.titlesGathered);
}

}  // namespace Checker
