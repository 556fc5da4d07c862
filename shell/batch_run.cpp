/*
 * Carries a batch run from its start to its closing text. StartBatch builds the state and checks
 * the paths; the cursor fields it leaves there tell PathFailureText which entry failed. At the end
 * the summary is read back from the screen grid, so the grid must still hold the final screen when
 * PrintBatchSummary runs. Results go to standard output, failures to standard error.
 */
#include "shell/batch_run.h"

#include <cstdio>

#include "platform/host_files.h"
#include "platform/progress_line.h"
#include "platform/screen.h"
#include "shell/apply_command_line.h"
#include "shell/error_handler.h"
#include "shell/message_table.h"
#include "shell/parameter_file.h"
#include "shell/path_validation.h"
#include "shell/program_profile.h"
#include "shell/usage_text.h"

namespace Shell {

namespace {

constexpr int FirstSummaryRow = 2;
constexpr int LastSummaryRow = 22;

std::string Trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    // A text of blanks only ends here, so both searches below are sure to find a character.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void PrintTo(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    // Flushed at once, so the text does not wait in the stream's buffer.
    std::fflush(stream);
}

}  // namespace

void LoadSavedSettings(ProgramState& state) {
    // An empty parameter file counts as none, and the defaults below apply.
    if (Platform::FileSizeIfExists(state.profile->parameterFileName) > 0) {
        LoadParameterFile(state);
        return;
    }
    state.optionValues = state.profile->defaultOptionValues;
    state.paths = CreatePathTable();
    state.paths.OutputPath = ".\\";
    if (Platform::FileSizeIfExists("INDEX.MME") > 0) PathAt(state.paths, 1, 1) = ".\\";
}

bool StartBatch(ProgramState& state, const CommandLine& line) {
    state.Section = SectionStartUp;
    CheckMessageTable();
    state.paths = CreatePathTable();
    LoadSavedSettings(state);
    // Comes after the saved settings, since loading them later would overwrite what the command
    // line gave.
    ApplyCommandLine(state, line);
    // The cursor starts on the output path; ValidateAll leaves it on the failing entry, which the
    // message below then names.
    state.ActiveWindow = Window::Output;
    state.CurrentOption = 1;
    state.CurrentRow = 1;
    state.CurrentPage = 1;
    state.PathError = false;
    if (!ValidateAll(state)) {
        PrintTo(stderr, PathFailureText(state) + "\n");
        return false;
    }
    return true;
}

std::vector<std::string> SummaryLines() {
    std::vector<std::string> lines;
    // Reads the grid as it stands and changes nothing, so the rows come out in screen order
    // without blank lines between them.
    for (int row = FirstSummaryRow; row <= LastSummaryRow; ++row) {
        std::string text = Trimmed(Platform::RowText(row));
        if (!text.empty()) lines.push_back(text);
    }
    return lines;
}

void PrintBatchSummary() {
    // The bar has to go before the summary is written, or both could share a terminal line.
    Platform::EndProgressLine();
    std::string text;
    for (const std::string& line : SummaryLines()) text += line + "\n";
    PrintTo(stdout, text);
}

std::string PathFailureText(const ProgramState& state) {
    std::string entry;
    std::string path;
    if (state.ActiveWindow == Window::Output) {
        entry = "output directory";
        path = state.paths.OutputPath;
    } else {
        // Page and row become one running number from 1: page 1 row 2 is database 2, and page 2
        // row 1 is PathRows + 1.
        entry = "database " + std::to_string((state.CurrentPage - 1) * PathRows + state.CurrentRow);
        path = PathAt(state.paths, state.CurrentPage, state.CurrentRow);
    }
    return ProgramName(*state.profile) + ": " + entry + " \"" + path + "\": " + state.PathMessage;
}

std::string BatchErrorText(const ProgramState& state, int number, std::string_view file, Platform::FailureCause cause) {
    std::string text = ProgramName(*state.profile) + ": error " + std::to_string(number) + ": " +
                       MessageText(number) + ", section " + std::to_string(state.Section);
    // File and cause are optional parts, each adding its own separator only when present, so the
    // line never ends in a dangling comma or colon.
    if (!file.empty()) text += ", file " + std::string(file);
    const std::string because = FailureCauseText(cause);
    if (!because.empty()) text += ": " + because;
    return text;
}

int ReportBatchError(const ProgramState& state, int number, std::string_view file, Platform::FailureCause cause) {
    Platform::EndProgressLine();
    PrintTo(stderr, BatchErrorText(state, number, file, cause) + "\n");
    return 1;
}

}  // namespace Shell
