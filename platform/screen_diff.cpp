/*
 * Turns the grid into the escape sequences that bring the terminal up to date.
 * AppendScreenDifference walks the cells row by row, skips those the view already shows, and for
 * the others lets MoveCursor and SetAttributes add only what differs from the view's cursor and
 * colours. The view is updated as bytes are appended, so it holds true only if the caller writes
 * all of out, in order.
 */
#include "platform/screen_diff.h"

#include "platform/cp437.h"

namespace Platform {

namespace {

// DOS colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int AnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int number) { out += std::to_string(number); }

void MoveCursor(std::string& out, TerminalView& view, int row, int column) {
    // Neighbouring changed cells need just one move, as each glyph carries the cursor on. Column
    // 0, set after a write to column 80, equals no target and so forces a move.
    if (view.row == row && view.column == column) return;
    out += "\x1B[";
    AppendNumber(out, row);
    out += ';';
    AppendNumber(out, column);
    out += 'H';
    view.row = row;
    view.column = column;
}

void SetAttributes(std::string& out, TerminalView& view, const Cell& cell) {
    std::string parameters;
    auto add = [&parameters](int number) {
        if (!parameters.empty()) parameters += ';';
        parameters += std::to_string(number);
    };
    if (view.foreground != cell.foreground) add(AnsiForeground(cell.foreground));
    if (view.background != cell.background) add(AnsiBackground(cell.background));
    // The view's blink is an int so that -1, not known, differs from both on and off.
    if (view.blink != static_cast<int>(cell.blink)) add(cell.blink ? 5 : 25);
    if (parameters.empty()) return;
    out += "\x1B[";
    out += parameters;
    out += 'm';
    view.foreground = cell.foreground;
    view.background = cell.background;
    view.blink = cell.blink;
}

}  // namespace

int AnsiForeground(int dosColour) {
    dosColour &= 15;
    // Colour 9 is bright and its low three bits are 1, so the result is 90 + 4 = 94.
    return (dosColour < 8 ? 30 : 90) + AnsiOrder[dosColour & 7];
}

int AnsiBackground(int dosColour) {
    dosColour &= 15;
    return (dosColour < 8 ? 40 : 100) + AnsiOrder[dosColour & 7];
}

void AppendScreenDifference(const Screen& screen, TerminalView& view, std::string& out) {
    bool full = !view.valid;
    if (full) {
        out += "\x1B[0m\x1B[H\x1B[2J";
        view.row = 1;
        view.column = 1;
        // No cell has the value -1, so the first cell drawn sets both colours and blink
        // explicitly.
        view.foreground = view.background = view.blink = -1;
    }
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const Cell& cell = screen.cells[row][column];
            Cell& shown = view.shown[row][column];
            // In a full draw the remembered cells say nothing about the cleared terminal, so
            // blanks are sent too.
            if (!full && shown == cell) continue;
            MoveCursor(out, view, row + 1, column + 1);
            SetAttributes(out, view, cell);
            out += Cp437Glyph(cell.character);
            shown = cell;
            // Without automatic wrap the cursor stays on column 80.
            view.column = column + 1 < ScreenColumns ? column + 2 : 0;
        }
    }
    view.valid = true;
}

}  // namespace Platform
