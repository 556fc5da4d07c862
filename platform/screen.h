// The screen: one in-memory grid of 25 x 80 cells.
//
// All drawing goes into this grid; nothing else writes to the terminal. A
// cell holds a code page 437 byte, a foreground and background colour 0-15
// and a blink flag. Rows and columns are counted from 1 at the top left.
//
// Text is written at the text cursor in the current colours and advances it.
// Writing the 80th column leaves the cursor "past the end" of its row: a line
// end then moves down one row only, and a further character goes on at column
// 1 of the next row. Nothing ever scrolls: output below row 25 is dropped.
//
// The terminal backend (terminal.h) sends the difference between this grid and
// what the terminal shows; tests read RowText() and CellAt() directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool blink = false;
    bool operator==(const Cell&) const = default;
};

struct Screen {
    Cell cells[ScreenRows][ScreenColumns];
    int cursorRow = 1;     // 1..25
    int cursorColumn = 1;  // 1..81 (81: past the end of the row)
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool blink = false;
    std::uint64_t generation = 0;  // bumped on every change, for the backend
};

// The program's one screen.
Screen& TheScreen();

// Sets the drawing colours. A foreground of 16-31 is colour (n - 16) blinking.
// A foreground above 31 or a background above 15 is run-time error 5.
void SetColour(int foreground, int background);

// Fills the whole grid with blanks in the current colours; cursor to 1,1.
void ClearScreen();

// Moves the text cursor.
void Locate(int row, int column);

// Writes bytes at the cursor and advances it.
void WriteText(std::string_view text);

// Ends the line: cursor to column 1 of the next row.
void EndLine();

// Writes text at (row, column) in the given colours; the cursor ends after it.
void WriteAt(int row, int column, std::string_view text);

// The 80 bytes of a row, and one cell.
std::string RowText(int row);
Cell CellAt(int row, int column);

}  // namespace Platform
