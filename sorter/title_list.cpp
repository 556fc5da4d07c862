/*
 * Gathers, sorts and writes in three passes that must keep this order, because sorting needs the
 * work file that gathering leaves and writing needs the sorted one.
 */
#include "sorter/title_list.h"

#include "dbfiles/index_record.h"
#include "shell/title_list_file.h"
#include "dbfiles/work_file.h"
#include "shell/path_table.h"
#include "shell/work_file_screens.h"
#include "sorter/sorter_sections.h"

namespace Sorter {

void WriteTitleList(Shell::ProgramState& state, std::int64_t& titlesGathered) {
    state.marks.Section = GatherSection;
    DbFiles::GatherRules rules{
        [](const DbFiles::IndexRecord& record) { return !DbFiles::IsFlaggedForDeletion(record); },
        [](std::string_view title) { return Shell::UpperCase(title); },
    };
    std::int64_t gathered = Shell::BuildWorkFileOnScreen(state, rules);
    // The sort below gets this call's count alone, while the writing gets the running total.
    titlesGathered += gathered;
    state.marks.Section = RewriteSection;
    Shell::SortWorkFileOnScreen(state, gathered);

    state.marks.Section = TitleListSection;
    Shell::WriteTitleListFile(state, {}, titlesGathered);
}

}  // namespace Sorter
