/*
 * Draws a help page over the whole screen at fixed rows and then waits for a key. The opening
 * lines come from the program's profile; the example paths, the key list and the closing
 * instruction are the same for all programs.
 */
#include "shell/path_help.h"

#include <string>

#include "platform/screen.h"
#include "shell/program_profile.h"
#include "shell/screen_kit.h"
#include "shell/section_scope.h"

namespace Shell {

namespace {

// resize() cuts as well as pads, so a text over 80 characters loses its end instead of wrapping;
// the blanks carry the highlight across the full row.
std::string PaddedTo80(std::string text) {
    text.resize(80, ' ');
    return text;
}

}  // namespace

void ShowPathHelp(ProgramState& state) {
    SectionScope section(state.marks, state.settings.profile->helpSection);
    DrawPlainHeader(*state.settings.profile, state.colours);
    int row = 4;
    for (const std::string& line : state.settings.profile->pathHelpOpening) WriteNormal(state.colours, row++, 1, line);
    // The row is set afresh, not carried on from the loop: the opening has rows 4 to 7, and a
    // fifth line would be overwritten here.
    row = 8;
    WriteHighlight(state.colours, row++, 1,
                   PaddedTo80("C:\\MM\\       - Might be the location of your Meal-Master (tm) 8.0x database"));
    WriteHighlight(state.colours, row++, 1,
                   PaddedTo80(".\\           - Designates the current directory, perhaps for output"));
    WriteNormal(state.colours, 11, 1, "You can process up to 90 databases. The database window will dynamically grow");
    WriteNormal(state.colours, 12, 1, "as you add more paths. Use the following keys to navigate this screen:");
    const char* keys[] = {
        "Arrow Keys, TAB/Back TAB - Move between each database path entry",
        "Backspace                - Edit a current entry or move to the previous entry",
        "Home/End                 - Go to the first/last entry",
        "Page Up/Page Down        - Go to the previous/next page of entries",
        "Insert/Delete            - Insert or Delete an entry at the current position",
    };
    // Five lines fill rows 14 to 18; a seventh would collide with the text at row 20.
    row = 14;
    for (const char* line : keys) WriteHighlight(state.colours, row++, 1, PaddedTo80(line));
    WriteNormal(state.colours, 20, 1,
                "When you have input your path entries, Press <F5> to continue with the program.");
    WaitAnyKey(state.colours, state.marks);
}

}  // namespace Shell
