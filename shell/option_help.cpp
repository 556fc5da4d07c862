/*
 * Walks the field's help lines piece by piece, choosing the colours anew for each piece, with the
 * section scope held until the wait for a key is over.
 */
#include "shell/option_help.h"

#include "platform/screen.h"
#include "shell/program_profile.h"
#include "shell/screen_kit.h"
#include "shell/section_scope.h"

namespace Shell {

void ShowOptionHelp(ProgramState& state, const OptionField& field, const std::string& value) {
    SectionScope section(state, state.profile->helpSection);
    DrawPlainHeader(state);
    WriteHighlight(state, field.row, field.labelColumn, field.helpHeader + value + ">");
    Platform::EndLine();
    Platform::EndLine();
    for (const TextLine& line : field.helpLines) {
        for (const TextPiece& piece : line) {
            if (piece.highlight)
                UseHighlight(state);
            else
                UseNormal(state);
            Platform::WriteText(piece.text == OutputPathMark ? state.paths.OutputPath : piece.text);
        }
        // Whatever colours the last piece used, the line is ended in the normal ones; an empty
        // help line passes through here too and gives a blank row.
        UseNormal(state);
        Platform::EndLine();
    }
    WaitAnyKey(state);
}

}  // namespace Shell
