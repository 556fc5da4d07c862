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

void WriteReportLines(ProgramState& state, int number) {
    DrawPlainHeader(state);
    UseNormal(state);
    Platform::EndLine();
    Platform::WriteText("An error has occured: " + Spaced(number) + ",in section: " + Spaced(state.Section));
    Platform::EndLine();
    Platform::EndLine();
    Platform::WriteText("The error reported was: \"" + MessageText(number) + "\"");
    Platform::EndLine();
    Platform::EndLine();
}

}  // namespace

void DrawErrorReport(ProgramState& state, int number) {
    try {
        WriteReportLines(state, number);
    } catch (const Platform::RunTimeError&) {
        // Colours the console cannot show (colors.mmf): report in the defaults.
        state.colours = ColourScheme{};
        WriteReportLines(state, number);
    }
}

ErrorOutcome HandleRunTimeError(ProgramState& state, int number) {
    state.LastError = number;
    if (state.Section == SectionAbsorbing) return ErrorOutcome::Absorbed;
    if (state.Section == SectionStartUp && number == Platform::ErrorInputPastEnd) {
        try {
            Platform::DeleteFileIfExists(state.profile->parameterFileName);
            return ErrorOutcome::Restart;
        } catch (const Platform::RunTimeError& failure) {
            // The damaged file cannot be removed: starting over would read it
            // again for ever, so the failure to remove it is reported.
            state.LastError = failure.number;
            DrawErrorReport(state, failure.number);
            return ErrorOutcome::Reported;
        }
    }
    DrawErrorReport(state, number);
    return ErrorOutcome::Reported;
}

bool Absorb(ProgramState& state, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const Platform::RunTimeError& failure) {
        state.LastError = failure.number;
        return false;
    }
}

}  // namespace Shell
