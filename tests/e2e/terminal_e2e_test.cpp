// The terminal backend under a real terminal emulator: keys as terminals
// send them, colours and glyphs as the emulator shows them, the terminal
// left usable on every way out, signals, resizing and the flush rate. The
// backend is driven through grid_demo (tests/e2e/demo), a small program on
// the platform layer alone.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/e2e/pty_terminal.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace TestSupport;

std::string Demo() { return ProgramPath("grid_demo"); }

// Starts grid_demo in a mode and waits for its first screen.
void StartDemo(PtyTerminal& terminal, const ScratchDirectory& scratch, std::vector<std::string> arguments,
               const std::string& firstText, int rows = 25, int columns = 80) {
    ASSERT_TRUE(StartProgram(terminal, Demo(), scratch.path, arguments, rows, columns));
    ASSERT_TRUE(WaitForText(terminal, firstText)) << ScreenText(terminal);
}

// The terminal is usable again: echo and canonical mode back, cursor shown,
// automatic wrap back on.
void ExpectTerminalRestored(PtyTerminal& terminal) {
    EXPECT_TRUE(EchoIsOn(terminal));
    EXPECT_TRUE(Cursor(terminal).visible);
    std::string::size_type wrapOff = terminal.output.rfind("\x1B[?7l");
    std::string::size_type wrapOn = terminal.output.rfind("\x1B[?7h");
    EXPECT_NE(wrapOn, std::string::npos);
    if (wrapOff != std::string::npos) {
        EXPECT_GT(wrapOn, wrapOff);
    }
}

TEST(TerminalBackend, DeliversKeysInDosForm) {
    ScratchDirectory scratch;
    PtyTerminal terminal;
    StartDemo(terminal, scratch, {"keys"}, "GRID DEMO keys");
    struct Case {
        const char* name;
        std::string bytes;
        const char* shown;
    };
    const Case cases[] = {
        {"letter", "a", "61"},
        {"enter arrives as CR", "\r", "0D"},
        {"ctrl+j stays LF", "\n", "0A"},
        {"ctrl+s is not flow control", "\x13", "13"},
        {"ctrl+v is not literal-next", "\x16", "16"},
        {"ctrl+o", "\x0F", "0F"},
        {"erase key", "\x7F", "08"},
        {"up", "\x1B[A", "00 48"},
        {"up in keypad mode", "\x1BOA", "00 48"},
        {"ctrl+left", "\x1B[1;5D", "00 4B"},
        {"home", "\x1B[1~", "00 47"},
        {"end xterm", "\x1BOF", "00 4F"},
        {"insert", "\x1B[2~", "00 52"},
        {"delete", "\x1B[3~", "00 53"},
        {"page up", "\x1B[5~", "00 49"},
        {"page down", "\x1B[6~", "00 51"},
        {"f1", "\x1BOP", "00 3B"},
        {"f5", "\x1B[15~", "00 3F"},
        {"f10", "\x1B[21~", "00 44"},
        {"linux f3", "\x1B[[C", "00 3D"},
        {"shift+tab", "\x1B[Z", "00 0F"},
        {"utf-8 character swallowed", "\xC3\xA9", "00 00"},
        {"unknown sequence swallowed", "\x1B[24~", "00 00"},
    };
    int count = 0;
    for (const Case& c : cases) {
        SendKeys(terminal, c.bytes);
        std::string expected = "KEY " + std::to_string(++count) + ": " + c.shown + " END";
        ASSERT_TRUE(WaitForRowText(terminal, 3, expected)) << c.name << "\n" << ScreenText(terminal);
    }
    // Two keys in one write arrive as two keys.
    SendKeys(terminal, "\x1B[Bz");
    EXPECT_TRUE(WaitForRowText(terminal, 3, "KEY " + std::to_string(count + 2) + ": 7A END"))
        << ScreenText(terminal);
    count += 2;
    // A lone Esc is told from a sequence by the short wait; it ends the demo.
    SendKeys(terminal, "\x1B");
    ProgramEnd end = WaitForExit(terminal);
    ASSERT_TRUE(end.finished);
    EXPECT_TRUE(end.exited && end.code == 0);
    ExpectTerminalRestored(terminal);
}

TEST(TerminalBackend, LastScreenStaysAndCursorGoesBelowIt) {
    ScratchDirectory scratch;
    PtyTerminal terminal;
    StartDemo(terminal, scratch, {"keys"}, "GRID DEMO keys");
    SendKeys(terminal, "q");
    ASSERT_TRUE(WaitForRowText(terminal, 3, "KEY 1: 71 END"));
    SendKeys(terminal, "\x1B");
    ProgramEnd end = WaitForExit(terminal);
    ASSERT_TRUE(end.finished);
    EXPECT_TRUE(end.exited && end.code == 0);
    // A 25-row terminal has no row below the screen: the last screen, whose
    // row 25 is blank, stays where it was and the cursor waits on row 25.
    EXPECT_NE(RowText(terminal, 3).find("KEY 2: 1B END"), std::string::npos) << ScreenText(terminal);
    EXPECT_EQ(Cursor(terminal).row, 25);
    EXPECT_EQ(Cursor(terminal).column, 1);
    EXPECT_EQ(RowText(terminal, 25), std::string(80, ' '));
    ExpectTerminalRestored(terminal);
}

TEST(TerminalBackend, ColoursAndGlyphsComeThrough) {
    ScratchDirectory scratch;
    PtyTerminal terminal;
    StartDemo(terminal, scratch, {"colours"}, "COLOURS READY");
    for (int colour = 0; colour < 16; ++colour) {
        CellView foreground = CellAt(terminal, 2, colour + 1);
        EXPECT_EQ(foreground.foreground, colour) << "foreground " << colour;
        EXPECT_FALSE(foreground.bold) << "bright colours are never sent as bold";
        EXPECT_EQ(CellAt(terminal, 3, colour + 1).background, colour) << "background " << colour;
    }
    CellView blinking = CellAt(terminal, 4, 1);
    EXPECT_TRUE(blinking.blink);
    EXPECT_EQ(blinking.foreground, 15);
    EXPECT_EQ(blinking.background, 4);
    EXPECT_FALSE(CellAt(terminal, 4, 6).blink);

    // All 256 bytes, 64 a row from row 6: each shows its own glyph.
    for (int byte = 1; byte < 256; ++byte) {
        int row = 6 + byte / 64;
        int column = 1 + byte % 64;
        EXPECT_EQ(static_cast<unsigned char>(RowBytes(terminal, row)[column - 1]), byte)
            << "byte " << byte << " shows as " << CellAt(terminal, row, column).text;
    }
    EXPECT_EQ(CellAt(terminal, 6, 1 + 27).text, "\u2190") << "byte 27 is the left-arrow picture";
    EXPECT_EQ(CellAt(terminal, 6, 1 + 13).text, "\u266A");
    EXPECT_EQ(CellAt(terminal, 7, 1 + 127 - 64).text, "\u2302");
    EXPECT_EQ(CellAt(terminal, 9, 1 + 205 - 192).text, "\u2550") << "double frame line";

    // The output holds no control code of its own: every ESC starts a CSI
    // sequence; the only other control bytes are the CR LF that puts the
    // cursor below the screen at the end and the CAN before it.
    SendKeys(terminal, "\x1B");
    ASSERT_TRUE(WaitForExit(terminal).finished);
    const std::string& output = terminal.output;
    for (std::size_t i = 0; i < output.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(output[i]);
        if (byte == 0x1B) {
            ASSERT_LT(i + 1, output.size());
            EXPECT_EQ(output[i + 1], '[') << "at " << i;
        } else if (byte < 0x20 || byte == 0x7F) {
            EXPECT_TRUE(byte == '\r' || byte == '\n' || byte == 0x18) << "control byte " << int(byte) << " at " << i;
        }
    }
}

// A million counter updates: the final value is shown, and the output stays
// small because flushes are paced, not sent per update.
TEST(TerminalBackend, CounterUpdatesAreFlushedAtAPacedRate) {
    ScratchDirectory scratch;
    PtyTerminal terminal;
    StartDemo(terminal, scratch, {"counter", "1000000"}, "GRID DEMO counter");
    ASSERT_TRUE(WaitForText(terminal, "DONE", 60)) << ScreenText(terminal);
    EXPECT_EQ(RowText(terminal, 5).substr(9, 8), "1000000 ");
    EXPECT_LT(terminal.output.size(), 200000u) << "the counter was sent far too often";
    SendKeys(terminal, "\x1B");
    EXPECT_TRUE(WaitForExit(terminal).finished);
}

TEST(TerminalBackend, SignalWhileWaitingForAKeyEndsAtOnce) {
    struct Case {
        const char* name;
        int signalNumber;
        bool byKey;  // Ctrl+C typed rather than kill()
    };
    const Case cases[] = {
        {"ctrl+c", SIGINT, true},
        {"sigterm", SIGTERM, false},
        {"sighup", SIGHUP, false},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        PtyTerminal terminal;
        StartDemo(terminal, scratch, {"keys"}, "GRID DEMO keys");
        SendKeys(terminal, "k");
        ASSERT_TRUE(WaitForRowText(terminal, 3, "KEY 1: 6B END")) << c.name;
        if (c.byKey)
            SendKeys(terminal, "\x03");
        else
            SendSignal(terminal, c.signalNumber);
        ProgramEnd end = WaitForExit(terminal);
        ASSERT_TRUE(end.finished) << c.name;
        EXPECT_TRUE(end.signalled) << c.name;
        EXPECT_EQ(end.signalNumber, c.signalNumber) << c.name;
        if (c.signalNumber != SIGHUP) ExpectTerminalRestored(terminal);
        EXPECT_TRUE(WaitForRowText(terminal, 3, "KEY 1: 6B END", 0)) << c.name << ": the last screen stays\n"
                                                                     << ScreenText(terminal);
    }
}

TEST(TerminalBackend, SignalDuringAPassLetsItCleanUp) {
    ScratchDirectory scratch;
    PtyTerminal terminal;
    StartDemo(terminal, scratch, {"pass"}, "RUNNING");
    SendSignal(terminal, SIGINT);
    ProgramEnd end = WaitForExit(terminal);
    ASSERT_TRUE(end.finished);
    EXPECT_TRUE(end.signalled && end.signalNumber == SIGINT);
    EXPECT_TRUE(FileExists(scratch.path + "/CLEANED"));
    EXPECT_TRUE(WaitForText(terminal, "CLEANED", 0)) << "the final screen is flushed\n" << ScreenText(terminal);
    ExpectTerminalRestored(terminal);
}

// A pass that never looks at the flag still ends on a second Ctrl+C.
TEST(TerminalBackend, SecondSignalEndsAPassThatDoesNotLook) {
    ScratchDirectory scratch;
    PtyTerminal terminal;
    StartDemo(terminal, scratch, {"busy"}, "BUSY");
    SendKeys(terminal, "\x03");
    ProgramEnd end = WaitForExit(terminal, 0.3);
    EXPECT_FALSE(end.finished) << "the first signal only sets the flag";
    SendKeys(terminal, "\x03");
    end = WaitForExit(terminal);
    ASSERT_TRUE(end.finished);
    EXPECT_TRUE(end.signalled && end.signalNumber == SIGINT);
    ExpectTerminalRestored(terminal);
}

TEST(TerminalBackend, CrashAndEscapedExceptionRestoreTheTerminal) {
    struct Case {
        const char* mode;
        const char* shown;
        int signalNumber;
        bool finalScreenFlushed;
    };
    const Case cases[] = {
        {"crash", "CRASHING", SIGSEGV, false},
        {"throw", "THROWING", SIGABRT, true},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        PtyTerminal terminal;
        // Rows to spare below the screen for what the C++ runtime prints.
        ASSERT_TRUE(StartProgram(terminal, Demo(), scratch.path, {c.mode}, 30));
        ProgramEnd end = WaitForExit(terminal);
        ASSERT_TRUE(end.finished) << c.mode;
        EXPECT_TRUE(end.signalled && end.signalNumber == c.signalNumber) << c.mode;
        EXPECT_TRUE(WaitForText(terminal, c.shown, 0)) << c.mode << "\n" << ScreenText(terminal);
        EXPECT_EQ(WaitForText(terminal, "UNFLUSHED", 0), c.finalScreenFlushed) << c.mode;
        ExpectTerminalRestored(terminal);
    }
}

TEST(TerminalBackend, HeldSignalsWaitUntilTheHoldEnds) {
    ScratchDirectory scratch;
    PtyTerminal terminal;
    StartDemo(terminal, scratch, {"held"}, "HOLDING");
    SendSignal(terminal, SIGTERM);
    ProgramEnd end = WaitForExit(terminal);
    ASSERT_TRUE(end.finished);
    EXPECT_TRUE(end.signalled && end.signalNumber == SIGTERM);
    EXPECT_TRUE(FileExists(scratch.path + "/HELD-DONE")) << "the held steps ran to their end";
    EXPECT_TRUE(FileExists(scratch.path + "/CLEANED")) << "the signal then reached the pass";
}

TEST(TerminalBackend, TooSmallTerminalShowsSizesAndWaitsForAResize) {
    ScratchDirectory scratch;
    PtyTerminal terminal;
    StartDemo(terminal, scratch, {"keys"}, "GRID DEMO keys");
    Resize(terminal, 20, 60);
    ASSERT_TRUE(WaitForText(terminal, "60 x 20")) << ScreenText(terminal);
    EXPECT_TRUE(WaitForText(terminal, "80 x 25", 0)) << ScreenText(terminal);
    SendKeys(terminal, "a");  // not delivered: the screen cannot be seen
    WaitForQuiet(terminal);
    Resize(terminal, 25, 80);
    ASSERT_TRUE(WaitForText(terminal, "GRID DEMO keys")) << ScreenText(terminal);
    EXPECT_FALSE(WaitForText(terminal, "60 x 20", 0)) << "the whole screen is redrawn";
    SendKeys(terminal, "b");
    EXPECT_TRUE(WaitForRowText(terminal, 3, "KEY 1: 62 END")) << ScreenText(terminal);
    SendKeys(terminal, "\x1B");
    EXPECT_TRUE(WaitForExit(terminal).finished);
}

TEST(TerminalBackend, EscEndsWhileTheTerminalIsTooSmall) {
    ScratchDirectory scratch;
    PtyTerminal terminal;
    StartDemo(terminal, scratch, {"keys"}, "79 x 25", 25, 79);
    SendKeys(terminal, "\x1B");
    ProgramEnd end = WaitForExit(terminal);
    ASSERT_TRUE(end.finished);
    EXPECT_TRUE(end.exited && end.code == 0);
    ExpectTerminalRestored(terminal);
}

TEST(TerminalBackend, StopAndContinueRedrawsInRawMode) {
    ScratchDirectory scratch;
    PtyTerminal terminal;
    StartDemo(terminal, scratch, {"keys"}, "GRID DEMO keys");
    // SIGTSTP: the terminal is restored before the stop (under the test the
    // process group is orphaned, so the kernel does not actually stop it).
    std::size_t before = terminal.output.size();
    ForgetScreen(terminal);
    SendSignal(terminal, SIGTSTP);
    ASSERT_TRUE(WaitForText(terminal, "GRID DEMO keys")) << "redrawn after Ctrl+Z";
    EXPECT_NE(terminal.output.find("\x1B[?25h", before), std::string::npos) << "cursor shown while stopped";
    // SIGSTOP and SIGCONT: raw mode again and a full redraw.
    SendSignal(terminal, SIGSTOP);
    ForgetScreen(terminal);
    SendSignal(terminal, SIGCONT);
    ASSERT_TRUE(WaitForText(terminal, "GRID DEMO keys")) << "redrawn after SIGCONT";
    EXPECT_FALSE(EchoIsOn(terminal));
    SendKeys(terminal, "x");
    EXPECT_TRUE(WaitForRowText(terminal, 3, "KEY 1: 78 END")) << ScreenText(terminal);
    SendKeys(terminal, "\x1B");
    EXPECT_TRUE(WaitForExit(terminal).finished);
}

TEST(TerminalBackend, NoTerminalEndsWithStatusTwo) {
    ScratchDirectory scratch;
    int errorPipe[2];
    ASSERT_EQ(::pipe(errorPipe), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, 0);
        ::dup2(nothing, 1);
        ::dup2(errorPipe[1], 2);
        ::execl(Demo().c_str(), Demo().c_str(), "keys", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errorPipe[1]);
    std::string message;
    char bytes[256];
    for (ssize_t got; (got = ::read(errorPipe[0], bytes, sizeof bytes)) > 0;) message.append(bytes, got);
    ::close(errorPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(message.find("terminal"), std::string::npos);
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
}

}  // namespace

namespace {

// A real program on the backend: frame glyphs and bright white on the title
// screen, a blinking key name on the path screen, and after Esc
// the last screen left in place with the terminal restored.
TEST(TerminalBackend, RealProgramScreensComeThroughAndEscLeavesTheLastScreen) {
    ScratchDirectory scratch;
    PtyTerminal terminal;
    ASSERT_TRUE(StartProgram(terminal, ProgramPath("velmora"), scratch.path));
    ASSERT_TRUE(WaitForRowText(terminal, 24, "Press any key to continue")) << ScreenText(terminal);
    ASSERT_TRUE(WaitForRowText(terminal, 25, "\u255D")) << ScreenText(terminal);
    EXPECT_EQ(RowBytes(terminal, 1), "\xC9" + std::string(78, '\xCD') + "\xBB");
    EXPECT_EQ(RowBytes(terminal, 25), "\xC8" + std::string(78, '\xCD') + "\xBC");
    EXPECT_EQ(CellAt(terminal, 24, 18).foreground, 15) << "highlight is bright white";
    EXPECT_FALSE(CellAt(terminal, 24, 18).bold);
    EXPECT_FALSE(Cursor(terminal).visible) << "the programs draw their own cursor";

    SendKeys(terminal, "\x1B[B");  // an extended key counts as any key
    ASSERT_TRUE(WaitForRowText(terminal, 25, "<F9>")) << ScreenText(terminal);
    EXPECT_NE(RowText(terminal, 9).find("[Please enter at least one database location]"), std::string::npos);
    std::string::size_type key = RowBytes(terminal, 21).find("<F5>");
    ASSERT_NE(key, std::string::npos) << ScreenText(terminal);
    CellView blinking = CellAt(terminal, 21, static_cast<int>(key) + 1);
    EXPECT_TRUE(blinking.blink) << "the instruction line's <F5> blinks";
    EXPECT_EQ(blinking.foreground, 15);
    EXPECT_FALSE(CellAt(terminal, 21, static_cast<int>(key)).blink);
    EXPECT_EQ(RowBytes(terminal, 5).substr(3, 2), "\xDA\xC4") << "single frame";

    SendKeys(terminal, "\x1B");
    ProgramEnd end = WaitForExit(terminal);
    ASSERT_TRUE(end.finished);
    EXPECT_TRUE(end.exited && end.code == 0) << ScreenText(terminal);
    // The abort screen stays in place: its row 25 is blank, so the cursor
    // goes there instead of scrolling the title bar away.
    EXPECT_NE(RowText(terminal, 23).find("Questions"), std::string::npos) << ScreenText(terminal);
    EXPECT_NE(RowText(terminal, 1).find("VELM 1.00 - Velmora"), std::string::npos) << ScreenText(terminal);
    EXPECT_EQ(Cursor(terminal).row, 25);
    ExpectTerminalRestored(terminal);
}

}  // namespace
