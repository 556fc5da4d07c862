#include "shell/error_handler.h"

#include <string>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "shell/colour_file.h"
#include "shell/message_table.h"
#include "shell/program_profile.h"
#include "shell/screen_kit.h"

namespace Shell {

namespace {

// A number as the report prints it: one blank before and one after.
std::string Spaced(int number) {
    std::string text(1, ' ');
    text += std::to_string(number);
    text += ' ';
    return text;
}

// Row 9 names the file or directory the failing step was working on, as the
// user named it: "The path concerned was: "..."", cut at column 80 by
// dropping the start of the path behind "...", so that its end, the file
// name, stays.
std::string PathLine(std::string_view path) {
    const std::string lead = "The path concerned was: \"";
    const std::size_t room = Platform::ScreenColumns - lead.size() - 1;
    std::string shown(path);
    if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
    return lead + shown + "\"";
}

}  // namespace

std::string FailureCauseText(Platform::FailureCause cause) {
    switch (cause) {
    case Platform::FailureCause::InUse: return "It is in use by another program: nothing in it was changed.";
    case Platform::FailureCause::ChangedDuringRun:
        return "It was changed by another program during the run: it was kept as it is.";
    case Platform::FailureCause::SymbolicLink: return "It is a symbolic link: the settings were not saved.";
    case Platform::FailureCause::ReadOnly: return "It is read-only: nothing in it was changed.";
    case Platform::FailureCause::TwoNames:
        return "Its name stands for two files that differ only in case: neither was used.";
    case Platform::FailureCause::Unstated: break;
    }
    return "";
}

namespace {

void WriteReportLines(ProgramState& state, int number, std::string_view path, Platform::FailureCause cause) {
    DrawPlainHeader(*state.settings.profile, state.colours);
    UseNormal(state.colours);
    Platform::EndLine();
    Platform::WriteText("An error has occured: " + Spaced(number) + ",in section: " + Spaced(state.marks.Section));
    Platform::EndLine();
    Platform::EndLine();
    Platform::WriteText("The error reported was: \"" + MessageText(number) + "\"");
    Platform::EndLine();
    Platform::EndLine();
    if (path.empty()) return;
    Platform::WriteText(PathLine(path));
    Platform::EndLine();
    const std::string causeLine = FailureCauseText(cause);
    if (causeLine.empty()) return;
    Platform::EndLine();
    Platform::WriteText(causeLine);
    Platform::EndLine();
}

}  // namespace

void DrawErrorReport(ProgramState& state, int number, std::string_view path, Platform::FailureCause cause) {
    try {
        WriteReportLines(state, number, path, cause);
    } catch (const Platform::RunTimeError&) {
        // Colours the console cannot show (colors.mmf): report in the defaults.
        state.colours = ColourScheme{};
        WriteReportLines(state, number, path, cause);
    }
}

ErrorOutcome HandleRunTimeError(ProgramState& state, int number, std::string_view path, Platform::FailureCause cause) {
    state.marks.LastError = number;
    if (state.marks.Section == SectionAbsorbing) return ErrorOutcome::Absorbed;
    if (state.marks.Section == SectionStartUp && number == Platform::ErrorInputPastEnd) {
        try {
            Platform::DeleteFileIfExists(state.settings.profile->parameterFileName);
            return ErrorOutcome::Restart;
        } catch (const Platform::RunTimeError& failure) {
            // The damaged file cannot be removed: starting over would read it
            // again for ever, so the failure to remove it is reported.
            state.marks.LastError = failure.number;
            DrawErrorReport(state, failure.number, failure.path);
            return ErrorOutcome::Reported;
        }
    }
    DrawErrorReport(state, number, path, cause);
    return ErrorOutcome::Reported;
}

bool Absorb(RunMarks& marks, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const Platform::RunTimeError& failure) {
        marks.LastError = failure.number;
        marks.LastNames = failure.cause == Platform::FailureCause::TwoNames ? failure.names : std::vector<std::string>{};
        return false;
    }
}

}  // namespace Shell
