#include "shell/flow.h"

#include <cstdio>
#include <new>
#include <vector>

#include "dbfiles/work_file.h"
#include "platform/progress_line.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "shell/abort.h"
#include "shell/apply_command_line.h"
#include "shell/batch_run.h"
#include "shell/colour_file.h"
#include "shell/database_locks.h"
#include "shell/error_handler.h"
#include "shell/generation_keeping.h"
#include "shell/message_table.h"
#include "shell/options_screen.h"
#include "shell/parameter_file.h"
#include "shell/path_screen.h"
#include "shell/report_file.h"
#include "shell/run_driver_start.h"
#include "shell/run_summary.h"
#include "shell/screen_kit.h"
#include "shell/title_screen.h"
#include "shell/usage_text.h"

namespace Shell {

namespace {

// Start-ups in a row that may end in a restart; a start-up that still fails
// with error 62 after that is reported instead of starting over for ever.
constexpr int RestartLimit = 3;

using Platform::ErrorOutOfMemory;

// Start-up steps 1 to 11, in section 1, the command line taken in after the
// parameter file (after the defaults instead with --defaults: the parameter
// file is then neither read nor made until the screens save). Esc at the
// prompt unwinds.
void StartUp(ProgramState& state, const CommandLine& line) {
    state.marks.Section = SectionStartUp;
    Platform::SetColour(7, 0);
    Platform::ClearScreen();
    state.colours = ColourScheme{};
    LoadColourFile(state.colours);
    CheckColourScheme(state.colours);
    DrawTitleScreen(*state.settings.profile, state.colours);
    CheckMessageTable();
    state.settings.paths = CreatePathTable();
    if (line.defaults) {
        LoadDefaultSettings(state.settings);
    } else {
        EnsureParameterFile(state.settings);
        LoadParameterFile(state.settings);
    }
    ApplyCommandLine(state.settings, line);
    state.screens.ActiveWindow = Window::Output;
    WaitAnyKey(state.colours, state.marks);
    state.screens.CurrentOption = 1;
    state.screens.CurrentRow = 1;
    state.screens.CurrentPage = 1;
    state.screens.PathError = false;
}

void RunScreens(ProgramState& state) {
    NextScreen next = NextScreen::PathScreen;
    while (next != NextScreen::RunDriver)
        next = next == NextScreen::PathScreen ? ShowPathScreen(state) : ShowOptionsScreen(state);
}

// Ends the program by the signal that stopped the run. A batch run first
// says so on standard error, naming the databases the run rewrote before it
// stopped (the others are as they were).
[[noreturn]] void EndInterrupted(const ProgramState& state, const std::vector<DatabaseAtStart>& databases) {
    Platform::EndProgressLine();
    if (state.settings.Batch) ReportBatchInterrupt(*state.settings.profile, databases);
    Platform::EndOnSignal();
}

// The run driver; returns the summary it drew (none when it was aborted).
// databases: a batch run's databases as its path checks left them.
RunSummary RunDriver(ProgramState& state, const std::vector<DatabaseAtStart>& databases) {
    try {
        // The run's work files go when it does, whatever the ending; they
        // are made through the working directory's lock (WorkingDirectoryOfRun),
        // the reports through the output directory held for the run.
        const DbFiles::WorkFilesOfRun workFiles;
        const OutputDirectoryOfRun outputDirectory;
        if (state.settings.profile->runDriver) return state.settings.profile->runDriver(state);
        BeginRunDriver(state);
    } catch (const AbortUnwind&) {
        // An Esc at a prompt of the run ends it; nothing is left to do.
    } catch (const Platform::Interrupted&) {
        // A signal stopped a pass. On the way here the owners of its files
        // put them back in order (no unfinished INDEX.NEW or work file, every
        // INDEX.MME complete) and its report was closed; what is left is to
        // end by that signal.
        EndInterrupted(state, databases);
    }
    return {};
}

// A failure that reached the top loop: the exit status, or -1 to start over.
int EndAfterError(ProgramState& state, int number, std::string_view path = {},
                  Platform::FailureCause cause = Platform::FailureCause::Unstated) {
    switch (HandleRunTimeError(state, number, path, cause)) {
    case ErrorOutcome::Restart: return -1;
    case ErrorOutcome::Reported: return 1;
    case ErrorOutcome::Absorbed: break;
    }
    // Not absorbed where it happened, so the step cannot be skipped.
    DrawErrorReport(state, number, path, cause);
    return 1;
}

// One start of the program; returns the exit status, or -1 to start over.
// A batch run takes the steps without screens and reports on standard error.
int RunOnce(const ProgramProfile& profile, const CommandLine& line, Platform::DirectoryLocks& locks) {
    ProgramState state;
    state.settings.profile = &profile;
    state.settings.locks = &locks;
    state.settings.optionValues = profile.defaultOptionValues;
    state.settings.Batch = line.batch;
    state.settings.Quiet = line.batch && line.quiet;
    state.settings.Utf8Reports = line.utf8Reports;
    state.settings.Preview = line.preview;
    state.settings.WaitForLocks = line.wait;
    state.settings.WaitSeconds = line.waitSeconds;
    if (line.keepGenerations) state.settings.KeepCount = *line.keepGenerations;
    std::vector<DatabaseAtStart> databases;
    try {
        try {
            if (state.settings.Batch) {
                if (!StartBatch(state, line)) return 1;
                databases = LookAtDatabases(state.settings.paths);
            } else {
                StartUp(state, line);
                RunScreens(state);
            }
        } catch (const AbortUnwind&) {
            state.marks.AbortRequested = true;
        }
        const RunSummary summary = RunDriver(state, databases);
        if (state.settings.Batch && !state.settings.Quiet) PrintBatchSummary(summary, state.settings);
        // A signal that came after the last record of the run: the run is
        // complete, and the program still ends by that signal.
        if (Platform::InterruptRequested()) EndInterrupted(state, databases);
        return 0;
    } catch (const Platform::RunTimeError& failure) {
        if (state.settings.Batch)
            return ReportBatchError(profile, state.marks.Section, failure.number, failure.path, failure.cause);
        return EndAfterError(state, failure.number, failure.path, failure.cause);
    } catch (const std::bad_alloc&) {
        if (state.settings.Batch) return ReportBatchError(profile, state.marks.Section, ErrorOutOfMemory, "");
        return EndAfterError(state, ErrorOutOfMemory);
    }
}

// The working directory locked before any file in it is read, created or
// deleted (colors.mmf, the parameter file, the work files). 0 when it is
// locked; else the error report has been drawn (section 1) and the exit
// status is returned.
int LockWorkingDirectoryOrReport(const ProgramProfile& profile, const CommandLine& line,
                                 Platform::DirectoryLocks& locks) {
    ProgramState state;
    state.settings.profile = &profile;
    state.settings.Batch = line.batch;
    state.marks.Section = SectionStartUp;
    auto report = [&](int number, const std::string& path, Platform::FailureCause cause) {
        if (state.settings.Batch) return ReportBatchError(profile, state.marks.Section, number, path, cause);
        DrawErrorReport(state, number, path, cause);
        return 1;
    };
    try {
        if (LockWorkingDirectory(locks) == Platform::LockResult::Taken) return 0;
        return report(Platform::ErrorPermissionDenied, ".\\", Platform::FailureCause::InUse);
    } catch (const Platform::RunTimeError& failure) {
        return report(failure.number, failure.path.empty() ? ".\\" : failure.path, failure.cause);
    }
}

// Puts the terminal back on every way out of StartProgram.
struct TerminalGuard {
    ~TerminalGuard() {
        Platform::FlushScreen();
        Platform::RestoreTerminal();
    }
};

}  // namespace

int RunProgram(const ProgramProfile& profile, const CommandLine& line) {
    // The program's locks, held until it ends.
    Platform::DirectoryLocks locks;
    if (int status = LockWorkingDirectoryOrReport(profile, line, locks); status != 0) return status;
    int restarts = 0;
    for (;;) {
        int status = RunOnce(profile, line, locks);
        if (status >= 0) return status;
        if (++restarts < RestartLimit) continue;
        // Ended early again after fresh defaults were written: report it.
        ProgramState state;
        state.settings.profile = &profile;
        DrawErrorReport(state, Platform::ErrorInputPastEnd);
        return 1;
    }
}

int StartProgram(const ProgramProfile& profile, const CommandLine& line) {
    if (!Platform::OpenTerminal()) {
        const std::string name = ProgramName(profile);
        std::fprintf(stderr,
                     "%s: standard input and output must be a terminal; to run without the screens, "
                     "use '%s -b' (see '%s --help')\n",
                     name.c_str(), name.c_str(), name.c_str());
        return 2;
    }
    int status = 0;
    {
        TerminalGuard guard;
        status = RunProgram(profile, line);
    }
    // Once the screen is gone: the kept indexes the run dropped.
    const std::string dropped = DroppedGenerationsText(
        DroppedGenerations(), line.keepGenerations.value_or(DbFiles::DefaultKeepCount));
    if (!dropped.empty()) Platform::Print(stdout, dropped);
    return status;
}

}  // namespace Shell
