#include "shell/option_help.h"

#include "platform/screen.h"
#include "shell/program_profile.h"
#include "shell/screen_kit.h"
#include "shell/section_scope.h"

namespace Shell {

void ShowOptionHelp(ProgramState& state, const OptionField& field, const std::string& value) {
    SectionScope section(state.marks, state.settings.profile->helpSection);
    DrawPlainHeader(*state.settings.profile, state.colours);
    WriteHighlight(state.colours, field.row, field.labelColumn, field.helpHeader + value + ">");
    Platform::EndLine();
    Platform::EndLine();
    for (const TextLine& line : field.helpLines) {
        for (const TextPiece& piece : line) {
            if (piece.highlight)
                UseHighlight(state.colours);
            else
                UseNormal(state.colours);
            Platform::WriteText(piece.text == OutputPathMark ? state.settings.paths.OutputPath : piece.text);
        }
        UseNormal(state.colours);
        Platform::EndLine();
    }
    WaitAnyKey(state.colours, state.marks);
}

}  // namespace Shell
