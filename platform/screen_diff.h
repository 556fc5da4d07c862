// The difference between the grid and what the terminal shows, as bytes.
//
// TerminalView remembers what the terminal shows: every cell, where its
// cursor is and which colours are in force. AppendScreenDifference() appends
// to `out` the cursor moves (CUP), colour changes (SGR) and UTF-8 glyphs that
// make the terminal show `screen`, and updates the view to match. A view that
// is not valid (a new terminal, a resize, a return from Ctrl+Z) is cleared
// and drawn in full. Nothing else is ever written: no scrolling, no control
// codes (glyphs come from cp437.h).
//
// Colours: DOS colour n maps to the ANSI colour of the same meaning (blue 4,
// cyan 6, red 1, brown 3); 8-15 use the bright forms 90-97 / 100-107, never
// bold. Blink is SGR 5, its end SGR 25. The terminal must have automatic
// wrap off (the backend sends ESC [ ? 7 l), so writing column 80 moves
// nothing.
#pragma once

#include <string>

#include "platform/screen.h"

namespace Platform {

struct TerminalView {
    Cell shown[ScreenRows][ScreenColumns];
    bool valid = false;
    int row = 0;          // terminal cursor, 1-based; 0: not known
    int column = 0;
    int foreground = -1;  // colours in force; -1: not known
    int background = -1;
    int blink = -1;
};

void AppendScreenDifference(const Screen& screen, TerminalView& view, std::string& out);

// The SGR colour numbers of a DOS colour 0-15.
int AnsiForeground(int dosColour);
int AnsiBackground(int dosColour);

}  // namespace Platform
