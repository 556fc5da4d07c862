// A program under a pseudo-terminal, read through libvterm.
//
// Calling sequence:
//     TestSupport::PtyTerminal terminal;
//     ASSERT_TRUE(StartProgram(terminal, ProgramPath("velmora"), scratch.path));
//     ASSERT_TRUE(WaitForText(terminal, "Press any key"));
//     SendKeys(terminal, "\x1B");
//     ProgramEnd end = WaitForExit(terminal);
//     EXPECT_TRUE(end.exited && end.code == 0);
//
// The program runs in the given working directory with a 25 x 80 terminal
// (or the size asked for). Every wait reads the program's output as it comes
// and feeds it to the emulator; nothing sleeps for a fixed time. A wait that
// times out returns false (or an unfinished ProgramEnd) so that the test can
// print the screen (ScreenText) in its failure message. The destructor kills
// a program that is still running and frees everything.
//
// Rows and columns are counted from 1, as on the programs' screens.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace TestSupport {

struct PtyTerminal {
    int master = -1;
    pid_t child = -1;
    VTerm* terminal = nullptr;
    VTermScreen* screen = nullptr;
    int rows = 25;
    int columns = 80;
    bool outputEnded = false;  // the pty reported the end of the program's output
    bool reaped = false;
    bool cursorVisible = true;
    int waitStatus = 0;
    std::string output;        // every byte the program wrote, in order

    PtyTerminal() = default;
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;
    ~PtyTerminal();
};

// build/<name>: the programs and the test programs land in the build directory.
std::string ProgramPath(const std::string& name);

// Starts the program; false when the pty or the fork failed.
bool StartProgram(PtyTerminal& terminal, const std::string& program, const std::string& workingDirectory,
                  const std::vector<std::string>& arguments = {}, int rows = 25, int columns = 80);

// Sends bytes as typed keys.
void SendKeys(PtyTerminal& terminal, std::string_view bytes);

// Reads output for up to `seconds` (all of it, until the time is up).
void Pump(PtyTerminal& terminal, double seconds);

// Waits until some row shows the text (UTF-8) / the given row shows it, then
// takes in what else has already arrived. A flush may still be on its way in
// parts: wait for the last thing a screen draws (bottom rows come last).
bool WaitForText(PtyTerminal& terminal, std::string_view text, double timeoutSeconds = 5);
bool WaitForRowText(PtyTerminal& terminal, int row, std::string_view text, double timeoutSeconds = 5);

// Waits until the screen has stayed as it is for quietSeconds. A change of
// one cell (the blinking cursor glyph) does not count as drawing. Prefer
// waiting for a text where the screen shows one.
void WaitForQuiet(PtyTerminal& terminal, double quietSeconds = 0.1, double timeoutSeconds = 5);

// A row as UTF-8 (exactly `columns` characters), and mapped back to code
// page 437 bytes (one byte per column; "?" for a glyph not in the code page).
std::string RowText(PtyTerminal& terminal, int row);
std::string RowBytes(PtyTerminal& terminal, int row);

// All rows as UTF-8, one line each, for failure messages.
std::string ScreenText(PtyTerminal& terminal);

struct CellView {
    std::string text;     // UTF-8; " " for an empty cell
    int foreground = -1;  // DOS colour 0-15; -1: the terminal's default
    int background = -1;
    bool blink = false;
    bool bold = false;
};
CellView CellAt(PtyTerminal& terminal, int row, int column);

// The terminal's cursor (1-based) and whether it is visible.
struct CursorView {
    int row = 0;
    int column = 0;
    bool visible = true;
};
CursorView Cursor(PtyTerminal& terminal);

// Blanks the emulator's screen, so that a test sees what is drawn afresh.
void ForgetScreen(PtyTerminal& terminal);

// Changes the pty's size (the program gets SIGWINCH) and the emulator's.
void Resize(PtyTerminal& terminal, int rows, int columns);

// Sends a signal to the program.
void SendSignal(PtyTerminal& terminal, int signalNumber);

struct ProgramEnd {
    bool finished = false;   // false: still running when the time ran out
    bool exited = false;     // ended by exit(); code holds the status
    int code = -1;
    bool signalled = false;  // ended by a signal; signalNumber holds it
    int signalNumber = 0;
};
ProgramEnd WaitForExit(PtyTerminal& terminal, double timeoutSeconds = 5);

// The code page 437 byte a Unicode character stands for, or -1.
int Cp437ByteOf(char32_t character);

// The terminal modes (termios) as the program left them on the pty.
bool EchoIsOn(PtyTerminal& terminal);

}  // namespace TestSupport
