/*
 * Takes a run without a screen from its start-up to its last message. StartBatch fills the
 * settings, then has the paths checked; the cursor fields in state.screens carry the failing entry
 * from ValidateAll to PathFailureText. For an interrupt, the index identities taken by
 * LookAtDatabases are compared with those found afterwards, which shows what the run replaced. The
 * settings line and the summary go to standard output, failures and interrupts to standard error.
 */
#include "shell/batch_run.h"

#include <cstdio>

#include "platform/file_identity.h"
#include "platform/host_files.h"
#include "platform/standard_output.h"
#include "platform/progress_line.h"
#include "shell/apply_command_line.h"
#include "shell/database_locks.h"
#include "shell/error_handler.h"
#include "shell/generation_keeping.h"
#include "shell/given_path.h"
#include "shell/message_table.h"
#include "shell/parameter_file.h"
#include "shell/path_validation.h"
#include "shell/program_profile.h"
#include "shell/settings_line.h"
#include "shell/usage_text.h"

namespace Shell {

namespace {

void PrintTo(std::FILE* stream, const std::string& text) { Platform::Print(stream, text); }

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The index of a database as it stands now; not found when it cannot be
// looked at.
Platform::FileIdentity IndexNow(const std::string& path) {
    try {
        // The name is appended directly, so the path must already end in its separator, as held
        // paths do.
        return Platform::IdentityOf(path + "INDEX.MME", Platform::Links::Follow);
    } catch (const Platform::RunTimeError&) {
        return {};
    }
}

}  // namespace

void LoadSavedSettings(RunSettings& settings) {
    // A missing file gives a negative size and an empty one gives 0, so both fall through to the
    // defaults.
    if (Platform::FileSizeIfExists(settings.profile->parameterFileName) > 0) {
        LoadParameterFile(settings);
        return;
    }
    LoadDefaultSettings(settings);
}

void LoadDefaultSettings(RunSettings& settings) {
    settings.optionValues = settings.profile->defaultOptionValues;
    settings.paths = CreatePathTable();
    settings.paths.OutputPath = ".\\";
    // The table was just created, so without a non-empty INDEX.MME here no database is entered and
    // HasDatabase can turn the run away later.
    if (Platform::FileSizeIfExists("INDEX.MME") > 0) PathAt(settings.paths, 1, 1) = ".\\";
}

bool StartBatch(ProgramState& state, const CommandLine& line) {
    // The section is set before anything that can fail, so that an error during start-up is
    // reported under the start-up section.
    state.marks.Section = SectionStartUp;
    CheckMessageTable();
    state.settings.paths = CreatePathTable();
    if (line.defaults)
        LoadDefaultSettings(state.settings);
    else
        LoadSavedSettings(state.settings);
    // This must follow the loading, which replaces the option values and paths and would wipe out
    // what the command line gave.
    ApplyCommandLine(state.settings, line);
    // The cursor starts at the output path and the first entry with no error noted, because
    // PathFailureText reads these fields after a failed check.
    state.screens.ActiveWindow = Window::Output;
    state.screens.CurrentOption = 1;
    state.screens.CurrentRow = 1;
    state.screens.CurrentPage = 1;
    state.screens.PathError = false;
    if (!ValidateAll(state)) {
        PrintTo(stderr, PathFailureText(state.settings, state.screens) + "\n");
        return false;
    }
    // Checked only after the paths have passed: an empty table is not a path failure and gets its
    // own message.
    if (!HasDatabase(state.settings.paths)) {
        PrintTo(stderr, NoDatabaseText(*state.settings.profile) + "\n");
        return false;
    }
    if (!state.settings.Quiet) PrintTo(stdout, SettingsLineText(state.settings) + "\n");
    return true;
}

bool HasDatabase(const PathTable& paths) {
    for (int page = 1; page <= PathPages; ++page)
        for (int row = 1; row <= PathRows; ++row)
            if (TakesPart(PathAt(paths, page, row))) return true;
    return false;
}

std::string NoDatabaseText(const ProgramProfile& profile) {
    return ProgramName(profile) + ": no database given and none saved; nothing was changed";
}

void PrintBatchSummary(const RunSummary& summary, const RunSettings& settings) {
    RunSummary shown;
    // Only the copy gets the given spellings; the caller's summary keeps the held paths.
    for (const std::string& line : summary.lines) shown.lines.push_back(WithGivenPaths(line, settings));
    Platform::EndProgressLine();
    PrintTo(stdout, SummaryText(shown) + DroppedGenerationsText(DroppedGenerations(), settings.KeepCount));
}

std::string PathFailureText(const RunSettings& settings, const ScreenState& screens) {
    std::string entry;
    std::string path;
    if (screens.ActiveWindow == Window::Output) {
        entry = "output directory";
        path = settings.paths.OutputPath;
    } else {
        // Page and row become one running number, the same as the position on the command line:
        // page 1 row 2 is database 2, and page 2 row 1 is PathRows + 1.
        entry = "database " + std::to_string((screens.CurrentPage - 1) * PathRows + screens.CurrentRow);
        path = PathAt(settings.paths, screens.CurrentPage, screens.CurrentRow);
    }
    // An empty path is shown as empty quotes and is not passed to GivenPath.
    return ProgramName(*settings.profile) + ": " + entry + " \"" + (path.empty() ? path : GivenPath(path)) +
           "\": " + screens.PathMessage;
}

std::string BatchErrorText(const ProgramProfile& profile, int section, int number, std::string_view file,
                           Platform::FailureCause cause) {
    std::string text = ProgramName(profile) + ": error " + std::to_string(number) + ": " + MessageText(number) +
                       ", section " + std::to_string(section);
    // File and cause are optional parts, each bringing its own separator, so the text ends cleanly
    // when either is empty.
    if (!file.empty()) text += ", file " + GivenPath(file);
    const std::string because = FailureCauseText(cause);
    if (!because.empty()) text += ": " + because;
    return text;
}

int ReportBatchError(const ProgramProfile& profile, int section, int number, std::string_view file,
                     Platform::FailureCause cause) {
    Platform::EndProgressLine();
    // A directory in use is told apart by its cause, not its error number, and returns its own
    // exit status so that a script can tell it from other errors, which return 1.
    if (cause == Platform::FailureCause::InUse) {
        PrintTo(stderr, InUseText(profile, std::string(file)) + "; nothing was changed\n");
        return ExitInUse;
    }
    PrintTo(stderr, BatchErrorText(profile, section, number, file, cause) + "\n");
    return 1;
}

std::vector<DatabaseAtStart> LookAtDatabases(const PathTable& paths) {
    // A copy: the walk normalises the entries as every pass will.
    PathTable walked = paths;
    std::vector<DatabaseAtStart> databases;
    // The paths recorded are those the walk hands out, so they match the names the passes use. The
    // identity must be taken before the run starts, or a replaced index would look unchanged.
    WalkPathTable(walked, [&](int, int, const std::string& path) { databases.push_back({path, IndexNow(path)}); });
    return databases;
}

std::vector<std::string> RewrittenDatabases(const std::vector<DatabaseAtStart>& databases) {
    std::vector<std::string> rewritten;
    for (const DatabaseAtStart& database : databases) {
        const Platform::FileIdentity now = IndexNow(database.path);
        // Both looks must have found the index. One that was missing or unreadable at either time
        // proves nothing and is not reported as rewritten.
        if (database.index.exists && now.exists && !Platform::SameFile(database.index, now))
            rewritten.push_back(database.path);
    }
    return rewritten;
}

std::string InterruptedText(const ProgramProfile& profile, const std::vector<std::string>& rewritten,
                            std::size_t databaseCount) {
    std::string text = ProgramName(profile) + ": interrupted; ";
    if (rewritten.empty()) return text + "the databases are as they were";
    for (std::size_t k = 0; k < rewritten.size(); ++k) {
        // The last name is joined with "and", the ones before it with commas: three names read A,
        // B and C, two read A and B.
        if (k > 0) text += k + 1 == rewritten.size() ? " and " : ", ";
        text += Quoted(GivenPath(rewritten[k]));
    }
    text += rewritten.size() == 1 ? " was rewritten" : " were rewritten";
    // With 1 of 3 rewritten the rest is mentioned; with 3 of 3 there is no rest to name.
    if (rewritten.size() < databaseCount) text += ", the other databases are as they were";
    return text;
}

void ReportBatchInterrupt(const ProgramProfile& profile, const std::vector<DatabaseAtStart>& databases) {
    // The progress line is ended first so that the message does not land on the same line as the
    // bar.
    Platform::EndProgressLine();
    PrintTo(stderr, InterruptedText(profile, RewrittenDatabases(databases), databases.size()) + "\n");
}

}  // namespace Shell
