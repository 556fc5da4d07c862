/*
 * Puts the gathering and sorting of titles on the screen while the work-file passes do the work. A
 * build is tied to the screen by callbacks: opening a database draws the panel and starts its
 * progress step, gathering reports counts, and finishing ends the step. One progress object and
 * one work file serve all databases of a build, and the count that comes back is what the sorting
 * screen is meant to be given.
 */
#include "shell/work_file_screens.h"

#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/batch_progress.h"
#include "shell/database_locks.h"
#include "shell/number_picture.h"
#include "shell/path_table.h"
#include "shell/screen_kit.h"

namespace Shell {

namespace {

constexpr int AllDatabasesSection = 3100;
constexpr int SortSection = 3200;

// The row 12 label of the all-databases build depends on whether the second
// entry of the path table, compared as a string, is not less than "A".
bool SecondEntryNotLessThanA(const PathTable& table) {
    const std::string& entry = PathAt(table, 1, 2);
    // Comparing the first byte is enough, as "A" is a single character: "C:\DB" passes, "/db" does
    // not, and an empty entry sorts before "A". The cast makes bytes above 127 count as greater
    // instead of negative.
    return !entry.empty() && static_cast<unsigned char>(entry[0]) >= 'A';
}

}  // namespace

void DrawBuildHeader(const RunSettings& settings, const ColourScheme& colours, int row,
                     const std::string& databasePath) {
    WriteNormal(colours, 6, 1, FormatPicture("Building work file from Database File ##:", row));
    // The blanks at the end overwrite what a longer path of the previous database left on this
    // row.
    WriteNormal(colours, 7, 1, "     " + databasePath + "INDEX.MME...               ");
    ReportBatchStep(settings, "building the work file from " + databasePath + "INDEX.MME");
}

Platform::Progress BuildCounters(const ProgramState& state) {
    // The callback keeps a reference to the colours inside state, so state has to outlive the
    // progress object returned here.
    return PassProgress(state.settings, [&colours = state.colours](const Platform::ProgressCounts& counts) {
        WriteNormal(colours, 11, 45, FormatPicture("#,###,###", static_cast<double>(counts.running)));
        WriteNormal(colours, 12, 48, FormatPicture("###.##%", DonePercent(counts)));
    });
}

DbFiles::BuildProgress BuildOnScreen(const ColourScheme& colours, Platform::Progress& counters,
                                     std::function<void()> drawLabels) {
    DbFiles::BuildProgress progress;
    // The labels are moved into the callback, which runs them again for each database opened. The
    // colours and the counters are held by reference and must still exist at that time.
    progress.opened = [&colours, &counters, drawLabels = std::move(drawLabels)](std::int64_t recordCount) {
        drawLabels();
        UseNormal(colours);
        DrawDoubleBox(9, 13, 14, 56);
        Platform::StartProgressStep(counters, recordCount);
    };
    progress.gathered = [&counters](std::int64_t gathered, std::int64_t recordNumber) {
        // The two numbers change places: the record number is the work done, the titles gathered
        // are the running count. With 120 titles gathered at record 300 of 1200, the panel shows
        // 120 and 25.00%.
        Platform::CountProgress(counters, recordNumber, gathered);
    };
    progress.finished = [&counters] { Platform::EndProgressStep(counters); };
    return progress;
}

std::int64_t BuildWorkFileOnScreen(ProgramState& state, const DbFiles::GatherRules& rules) {
    // Set before anything that can fail, so that an error in the build is reported under this
    // section.
    state.marks.Section = AllDatabasesSection;
    DrawPlainHeader(*state.settings.profile, state.colours);
    // Started once, before the walk: each database adds its titles to the same build, and the
    // count returned at the end covers them all.
    DbFiles::WorkFileBuild build = DbFiles::StartWorkFile(WorkingDirectoryOfRun(state.settings));
    Platform::Progress counters = BuildCounters(state);
    // Decided before the walk, which normalises the entries, and copied into the callback, so the
    // label is the same for all databases of the build.
    const bool percentLabel = SecondEntryNotLessThanA(state.settings.paths);
    const DbFiles::BuildProgress progress = BuildOnScreen(state.colours, counters, [&state, percentLabel] {
        WriteNormal(state.colours, 11, 15, "Titles gathered to process:              ");
        if (percentLabel) WriteNormal(state.colours, 12, 15, "(% for this database only):              ");
        else WriteNormal(state.colours, 12, 41, ":");
    });

    WalkPathTable(state.settings.paths, [&](int, int row, const std::string& path) {
        DrawBuildHeader(state.settings, state.colours, row, path);
        Platform::Directory unlocked;
        DbFiles::AddGatheredTitles(build, DatabaseDirectory(state.settings, path, unlocked), path, rules, progress);
    });
    return DbFiles::FinishWorkFile(build);
}

void SortWorkFileOnScreen(ProgramState& state, std::int64_t count) {
    state.marks.Section = SortSection;
    DrawPlainHeader(*state.settings.profile, state.colours);
    Platform::EndLine();
    Platform::WriteText("Sorting " + GroupDigits(count) + " titles in the work file...");
    ReportBatchStep(state.settings, "sorting " + GroupDigits(count) + " titles in the work file");
    static const char* const notice[] = {
        "The titles are sorted by this program itself; no outside sort program is used.",
        "A large work file is sorted in parts of at most 40 MB, which are kept for a",
        "moment beside it in the current directory and then merged into TMP001.SRT.",
        "Please wait: the work file TMP001.TXT is removed when the sort is done.",
    };
    for (int i = 0; i < 4; ++i) WriteNormal(state.colours, 17 + i, 1, notice[i]);
    Platform::Locate(6, 1);
    // The sort below reports no progress to the screen, so the notice is sent out now; otherwise
    // it might not be seen until the sort is over.
    Platform::FlushScreen();

    DbFiles::SortWorkFile(WorkingDirectoryOfRun(state.settings));
    // Clears the notice away once the sort has succeeded; if the sort throws, this is not reached
    // and the notice stays on the screen.
    DrawPlainHeader(*state.settings.profile, state.colours);
}

}  // namespace Shell
