// The state of the two interactive screens, the path screen and the options
// screen: the window and the entry the cursor is on, the field of the
// options screen, the cursor glyph, the line editor's buffer, the message
// of the path check that failed last and the key read last. A batch run
// (batch_run.h) uses only the entry a failing path check leaves it on.
#pragma once

#include <string>

namespace Shell {

enum class Window { Output, Databases };

struct ScreenState {
    Window ActiveWindow = Window::Output;
    int CurrentPage = 1;    // 1..9
    int CurrentRow = 1;     // 1..10
    bool PathError = false;
    int CurrentOption = 1;  // 1-based field of the options screen

    // Cursor glyph state of BlinkCursor.
    std::string CursorGlyph = "_";
    std::string GlyphPartner = " ";
    int CursorRow = 1;
    int CursorCol = 1;
    double LastBlink = 0;

    // Line editor of the path screen.
    std::string EditBuffer;
    bool FreshField = true;

    // Path validation. PathMessage: the bracketed message of the entry
    // that failed last, as the path screen shows it.
    bool ShowMessages = true;
    bool LabelsSuppressed = false;
    std::string PathMessage;

    // The key read last.
    int KeyCode = 0;
    int KeyIndex = 35;  // NoKeyIndex (key_input.h) until a key is read
};

}  // namespace Shell
