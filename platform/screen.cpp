/*
 * Holds the program's screen as one static grid with a cursor and current colours, which the
 * drawing functions change in place. Each written cell takes the colours in force at that moment,
 * so SetColour must come before the text it is meant for. Nothing here reaches a terminal.
 */
#include "platform/screen.h"

#include "platform/run_time_error.h"

namespace Platform {

namespace {
Screen theScreen;
}

Screen& TheScreen() { return theScreen; }

void SetColour(int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
        throw RunTimeError(ErrorIllegalFunction);
    // Bit 4 of the foreground is the blink flag: 20 becomes colour 4, blinking.
    theScreen.foreground = static_cast<std::uint8_t>(foreground & 15);
    theScreen.blink = foreground >= 16;
    theScreen.background = static_cast<std::uint8_t>(background);
}

void ClearScreen() {
    // Blanks do not blink, even when the current colour does.
    Cell blank{' ', theScreen.foreground, theScreen.background, false};
    for (auto& row : theScreen.cells)
        for (auto& cell : row) cell = blank;
    theScreen.cursorRow = 1;
    theScreen.cursorColumn = 1;
    ++theScreen.generation;
}

void Locate(int row, int column) {
    // Positions outside the grid are moved to its nearest edge rather than refused.
    if (row < 1) row = 1;
    if (row > ScreenRows) row = ScreenRows;
    if (column < 1) column = 1;
    if (column > ScreenColumns) column = ScreenColumns;
    theScreen.cursorRow = row;
    theScreen.cursorColumn = column;
}

void WriteText(std::string_view text) {
    for (unsigned char byte : text) {
        // The wrap waits until a further character needs a place, so text that ends exactly in
        // column 80 leaves the cursor on its own row.
        if (theScreen.cursorColumn > ScreenColumns) {
            if (theScreen.cursorRow >= ScreenRows) return;
            ++theScreen.cursorRow;
            theScreen.cursorColumn = 1;
        }
        Cell& cell = theScreen.cells[theScreen.cursorRow - 1][theScreen.cursorColumn - 1];
        cell = Cell{byte, theScreen.foreground, theScreen.background, theScreen.blink};
        ++theScreen.cursorColumn;
    }
    ++theScreen.generation;
}

void EndLine() {
    if (theScreen.cursorRow < ScreenRows) ++theScreen.cursorRow;
    theScreen.cursorColumn = 1;
}

void WriteAt(int row, int column, std::string_view text) {
    Locate(row, column);
    WriteText(text);
}

// row must be 1 to 25, as it indexes the grid without a check.
std::string RowText(int row) {
    std::string text(ScreenColumns, ' ');
    for (int column = 0; column < ScreenColumns; ++column)
        text[column] = static_cast<char>(theScreen.cells[row - 1][column].character);
    return text;
}

Cell CellAt(int row, int column) { return theScreen.cells[row - 1][column - 1]; }

}  // namespace Platform
