#include "checker/find_duplicates.h"

#include <cstdint>
#include <string_view>

#include "checker/checker_sections.h"
#include "checker/duplicate_match.h"
#include "checker/group_checks.h"
#include "checker/near_groups.h"
#include "checker/settings_lines.h"
#include "checker/words_sort.h"
#include "dbfiles/report_entry.h"
#include "dbfiles/work_file.h"
#include "platform/buffered_io.h"
#include "platform/directory.h"
#include "platform/progress.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "shell/batch_progress.h"
#include "shell/database_locks.h"
#include "shell/interrupted_pass.h"
#include "shell/number_picture.h"
#include "shell/report_file.h"
#include "shell/screen_kit.h"

namespace Checker {

namespace {

// What the heading adds for a match other than the exact one.
const char* MethodTail(MatchMethod match) {
    switch (match) {
    case MatchMethod::Words: return " with words in any order";
    case MatchMethod::Near: return " and near spellings";
    case MatchMethod::Exact: break;
    }
    return "";
}

std::string MethodLine(const CheckerOptions& options) {
    bool inexact = options.IgnoreSpecial || options.IgnoreNumerics || options.SubsetMatches;
    return std::string("Potential duplicate Meal-Master (tm) 8.0x recipes found using the ") + (inexact ? "in" : "") +
           "exact method" + MethodTail(options.Match);
}

void WriteReportHead(Platform::BufferedWriter& report, const CheckerOptions& options) {
    Platform::WriteLine(report, MethodLine(options));
    Platform::WriteLine(report, "");
    WriteSettingsLines(report, options);
    for (int i = 0; i < 3; ++i) Platform::WriteLine(report, "");
    Platform::WriteLine(report, DbFiles::ReportHeading("Recipe Title", "Number", "Database"));
    Platform::WriteLine(report, DbFiles::ReportHeading("------------", "------", "--------"));
}

void DrawFrames() {
    Shell::DrawDoubleBox(9, 1, 13, 80);
    Shell::DrawDoubleBox(15, 1, 21, 80);
    Platform::WriteAt(9, 2, "Recipe Titles:");
    Platform::WriteAt(15, 2, "Statistics:");
    Platform::WriteAt(16, 14, "               Titles read: ");
    Platform::WriteAt(17, 14, "                          : ");
    Platform::WriteAt(19, 14, "Potential duplicates found: ");
    Platform::WriteAt(20, 14, "                          : ");
}

std::string TitleColumns(std::string_view line) {
    std::string title = line.size() > 60 ? std::string(line.substr(60, 60)) : std::string();
    title.resize(60, ' ');
    return title;
}

double Percent(std::int64_t count, std::int64_t total) {
    return total > 0 ? static_cast<double>(count) * 100.0 / static_cast<double>(total) : 0.0;
}

// The state at the top of the loop: the head's title on row 10, the line read
// last on row 12 (blank before the first read), the titles read (done) and
// the duplicates found (running) of the titles gathered (total).
void ShowState(std::string_view head, std::string_view last, const Platform::ProgressCounts& counts) {
    Platform::WriteAt(10, 14, TitleColumns(head));
    Platform::WriteAt(12, 14, last.empty() ? std::string(60, ' ') : TitleColumns(last));
    Platform::WriteAt(16, 42, Shell::FormatPicture("#,###,###", static_cast<double>(counts.done)));
    Platform::WriteAt(17, 42, Shell::FormatPicture("   ###.##%", Percent(counts.done, counts.total)));
    Platform::WriteAt(19, 42, Shell::FormatPicture("#,###,###", static_cast<double>(counts.running)));
    Platform::WriteAt(20, 42, Shell::FormatPicture("   ###.##%", Percent(counts.running, counts.total)));
}

void KeepGroupCounts(const GroupWriter& groups, CheckerRunTotals& run) {
    run.marksInForce = groups.checks->haveMarks;
    run.newMarked = groups.checks->markNew;
    run.groupsLeftOut = groups.groupsLeftOut;
    run.groupsBack = groups.groupsBack;
    run.newGroups = groups.newGroups;
}

// The search of --match=near (near_groups.h), from the first line read:
// the exact groups found as the loop below finds them, the screen showing
// the head and the line read last, then the slips and the groups written.
// The duplicates on the screen are the exact ones until the last frame,
// which shows the count of the groups written.
void FindNearDuplicates(Shell::ProgramState& state, const CheckerOptions& options, CheckerRunTotals& run,
                        Platform::BufferedReader& sorted, GroupWriter& groups, std::string& head,
                        const Platform::Directory& working) {
    Platform::BufferedWriter& report = *groups.report;
    const bool subset = options.SubsetMatches;
    NearSearch search = StartNearSearch(working, run.titlesGathered);
    std::int64_t titlesRead = 1;
    std::int64_t duplicates = 0;
    std::string line;
    Platform::Progress progress = Shell::PassProgress(
        state.settings, [&](const Platform::ProgressCounts& counts) { ShowState(head, line, counts); });
    Platform::StartProgressStep(progress, run.titlesGathered);
    Shell::KeepReportOnInterrupt(report, [&] {
        AddNearLine(search, head, true);
        while (Platform::ReadLine(sorted, line)) {
            Platform::CountProgress(progress, titlesRead, duplicates);
            ++titlesRead;
            const bool member = LinesMatch(head, line, subset);
            AddNearLine(search, line, !member);
            if (member)
                ++duplicates;
            else
                head = line;
            Platform::StopIfInterrupted();
        }
        FindSlips(search);
        std::int64_t leftOut = 0;
        duplicates = WriteNearGroups(
            search, subset, [&](std::string_view groupLine) { AddGroupLine(groups, groupLine); },
            [&] { leftOut += EndGroup(groups); });
        duplicates -= leftOut;
    });
    Platform::CountProgress(progress, titlesRead, duplicates);
    Platform::EndProgressStep(progress);
    Platform::WriteLine(report, Shell::GroupDigits(duplicates) + " potential duplicates found");
    Platform::Close(sorted);
    Platform::Finish(report);
    run.titlesRead = titlesRead;
    run.duplicatesFound = duplicates;
    KeepGroupCounts(groups, run);
}

}  // namespace

void FindDuplicates(Shell::ProgramState& state, const CheckerOptions& options, CheckerRunTotals& run,
                    const GroupChecks& checks) {
    state.marks.Section = DuplicateSection;
    Shell::DrawPlainHeader(*state.settings.profile, state.colours);
    Platform::EndLine();
    Platform::EndLine();
    Platform::WriteText("Finding duplicates:");
    Shell::ReportBatchStep(state.settings,
                           "finding duplicates among " + Shell::GroupDigits(run.titlesGathered) + " titles");

    // words: the lines again, sorted by their words keys; the search reads
    // those instead.
    const Platform::Directory working = Shell::WorkingDirectoryOfRun(state.settings);
    DbFiles::SortedFile byWords;
    std::string input = DbFiles::SortedFileName;
    if (options.Match == MatchMethod::Words) {
        byWords = SortByWords(working, options);
        input = WordsSortedName;
    }
    Platform::BufferedReader sorted = Platform::OpenTextFileIn(working, input);
    Platform::BufferedWriter report = Shell::CreateReportFile(state.settings, DuplicatesReportName);
    WriteReportHead(report, options);
    GroupWriter groups{&report, &checks};

    const bool subset = options.SubsetMatches;
    std::int64_t duplicates = 0;
    std::int64_t titlesRead = 1;
    std::string head;
    std::string line;
    if (!Platform::ReadLine(sorted, head)) {
        Platform::Finish(report);
        throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
    }
    DrawFrames();
    if (options.Match == MatchMethod::Near) {
        FindNearDuplicates(state, options, run, sorted, groups, head, working);
        return;
    }

    // The line after the current one is read ahead, so that the end of the
    // file is known before each pass, as the loop asks.
    std::string next;
    bool haveNext = Platform::ReadLine(sorted, next);
    auto readLine = [&]() {
        line.swap(next);
        haveNext = Platform::ReadLine(sorted, next);
        ++titlesRead;
    };

    // After the first pass the line read last is the one that became the
    // head, so both title rows show the head's title.
    std::int64_t passes = 0;
    // The progress fields are drawn when a frame is due (the first pass at
    // once) and after the loop, as the last pass began: its head is then in
    // 'line'. So the final screen is the same as with a draw per pass.
    const std::string* shownHead = &head;
    bool firstPass = true;
    Platform::Progress progress = Shell::PassProgress(state.settings, [&](const Platform::ProgressCounts& counts) {
        ShowState(*shownHead, firstPass ? std::string_view() : std::string_view(*shownHead), counts);
    });
    Platform::StartProgressStep(progress, run.titlesGathered);
    Shell::KeepReportOnInterrupt(report, [&] {
        while (haveNext) {
            firstPass = passes == 0;
            Platform::CountProgress(progress, titlesRead, duplicates);
            ++passes;
            readLine();
            if (LinesMatch(head, line, subset)) {
                AddGroupLine(groups, head);
                while (LinesMatch(head, line, subset)) {
                    AddGroupLine(groups, line);
                    ++duplicates;
                    if (!haveNext) break;
                    readLine();
                    Platform::StopIfInterrupted();
                }
                duplicates -= EndGroup(groups);
            }
            // The next head; 'line' now holds the head this pass started with.
            head.swap(line);
            Platform::StopIfInterrupted();
        }
    });
    shownHead = &line;
    Platform::EndProgressStep(progress);
    Platform::WriteLine(report, Shell::GroupDigits(duplicates) + " potential duplicates found");
    Platform::Close(sorted);
    Platform::Finish(report);
    run.titlesRead = titlesRead;
    run.duplicatesFound = duplicates;
    KeepGroupCounts(groups, run);
}

}  // namespace Checker
