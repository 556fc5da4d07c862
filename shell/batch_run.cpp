#include "shell/batch_run.h"

#include <cstdio>

#include "platform/host_files.h"
#include "platform/progress_line.h"
#include "shell/apply_command_line.h"
#include "shell/database_locks.h"
#include "shell/error_handler.h"
#include "shell/message_table.h"
#include "shell/parameter_file.h"
#include "shell/path_validation.h"
#include "shell/program_profile.h"
#include "shell/usage_text.h"

namespace Shell {

namespace {

void PrintTo(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

void LoadSavedSettings(RunSettings& settings) {
    if (Platform::FileSizeIfExists(settings.profile->parameterFileName) > 0) {
        LoadParameterFile(settings);
        return;
    }
    settings.optionValues = settings.profile->defaultOptionValues;
    settings.paths = CreatePathTable();
    settings.paths.OutputPath = ".\\";
    if (Platform::FileSizeIfExists("INDEX.MME") > 0) PathAt(settings.paths, 1, 1) = ".\\";
}

bool StartBatch(ProgramState& state, const CommandLine& line) {
    state.marks.Section = SectionStartUp;
    CheckMessageTable();
    state.settings.paths = CreatePathTable();
    LoadSavedSettings(state.settings);
    ApplyCommandLine(state.settings, line);
    state.screens.ActiveWindow = Window::Output;
    state.screens.CurrentOption = 1;
    state.screens.CurrentRow = 1;
    state.screens.CurrentPage = 1;
    state.screens.PathError = false;
    if (!ValidateAll(state)) {
        PrintTo(stderr, PathFailureText(state.settings, state.screens) + "\n");
        return false;
    }
    return true;
}

void PrintBatchSummary(const RunSummary& summary) {
    Platform::EndProgressLine();
    PrintTo(stdout, SummaryText(summary));
}

std::string PathFailureText(const RunSettings& settings, const ScreenState& screens) {
    std::string entry;
    std::string path;
    if (screens.ActiveWindow == Window::Output) {
        entry = "output directory";
        path = settings.paths.OutputPath;
    } else {
        entry = "database " + std::to_string((screens.CurrentPage - 1) * PathRows + screens.CurrentRow);
        path = PathAt(settings.paths, screens.CurrentPage, screens.CurrentRow);
    }
    return ProgramName(*settings.profile) + ": " + entry + " \"" + path + "\": " + screens.PathMessage;
}

std::string BatchErrorText(const ProgramProfile& profile, int section, int number, std::string_view file,
                           Platform::FailureCause cause) {
    std::string text = ProgramName(profile) + ": error " + std::to_string(number) + ": " + MessageText(number) +
                       ", section " + std::to_string(section);
    if (!file.empty()) text += ", file " + std::string(file);
    const std::string because = FailureCauseText(cause);
    if (!because.empty()) text += ": " + because;
    return text;
}

int ReportBatchError(const ProgramProfile& profile, int section, int number, std::string_view file,
                     Platform::FailureCause cause) {
    Platform::EndProgressLine();
    if (cause == Platform::FailureCause::InUse) {
        PrintTo(stderr, InUseText(profile, std::string(file)) + "; nothing was changed\n");
        return ExitInUse;
    }
    PrintTo(stderr, BatchErrorText(profile, section, number, file, cause) + "\n");
    return 1;
}

}  // namespace Shell
