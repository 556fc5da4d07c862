// The start-up of the real programs under a pseudo-terminal: the title
// screen, the first prompt, the colour file, the parameter file, the error
// report and the refusal to run without a terminal.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"
#include "tests/support/scratch_directory.h"

// Starts the three real programs, most of them under a pseudo-terminal, and compares screen cells,
// exit codes and files with fixed expectations. A terminal test prepares files in a scratch
// directory, starts a program there, waits for a text or for the exit, and reads the screen again
// once the process has ended. Files are named relatively, so the checks rely on the scratch
// directory being the test's own current directory too. The last test uses posix_spawn with a pipe
// instead, because its point is that no terminal is there; it hands on the environment declared
// here.
extern char** environ;

namespace {

using TestSupport::FileExists;
using TestSupport::ReadWholeFile;
using TestSupport::ScratchDirectory;
using TestSupport::WriteWholeFile;

// One row more than the screen, so that the cursor put below the last screen
// at the end does not scroll it.
constexpr int Rows = 26;

// Counts CR LF pairs, so a last line without one is not counted: "Y\r\n&" gives 1 and an empty
// file 0.
int LineCount(const std::string& bytes) {
    int count = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++count;
    return count;
}

// The title bar is held without its trailing spaces; the test pads it to the full 80 columns
// before comparing.
struct ProgramCase {
    const char* program;
    const char* parameterFile;
    int lines;
    const char* titleBar;
};

const ProgramCase Programs[] = {
    {"velmora", "VELM.PRM", 98, "           VELM 1.00 - Velmora for Meal-Master (tm) 8.0x"},
    {"tazorin", "TAZO.PRM", 97, "            TAZO 1.00 - Tazorin for Meal-Master (tm) 8.0x"},
    {"pondrel", "PONR.PRM", 97, "             PONR 1.00 - Pondrel for Meal-Master (tm) 8.0x"},
};

TEST(StartupEndToEnd, TitleScreenThenEscLeavesThePlainHeader) {
    // A failed ASSERT leaves the whole test, so the programs later in the table are then not
    // tried.
    for (const ProgramCase& c : Programs) {
        ScratchDirectory scratch;
        TestSupport::PtyTerminal terminal;
        ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath(c.program), scratch.path, {}, Rows));
        ASSERT_TRUE(TestSupport::WaitForRowText(terminal, 24, "Press any key to continue or <ESCAPE> to abort . . ."))
            << TestSupport::ScreenText(terminal);
        EXPECT_EQ(TestSupport::RowBytes(terminal, 1), "\xC9" + std::string(78, '\xCD') + "\xBB");
        // substr counts from 0 while CellAt counts from 1: offset 47 with length 25 covers columns
        // 48 to 72.
        EXPECT_EQ(TestSupport::RowBytes(terminal, 7).substr(47, 25), "for Meal-Master (tm) 8.0x");
        EXPECT_EQ(TestSupport::CellAt(terminal, 13, 10).foreground, 7);
        EXPECT_EQ(TestSupport::CellAt(terminal, 5, 48).foreground, 15);
        // The scratch directory held no parameter file, so the program must have written a full
        // one before it waits for the first key.
        EXPECT_EQ(LineCount(ReadWholeFile(c.parameterFile)), c.lines);

        TestSupport::SendKeys(terminal, "\x1B");
        TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal);
        ASSERT_TRUE(end.exited) << TestSupport::ScreenText(terminal);
        EXPECT_EQ(end.code, 0);
        std::string titleBar = c.titleBar;
        titleBar.resize(80, ' ');
        EXPECT_EQ(TestSupport::RowBytes(terminal, 1), titleBar) << TestSupport::ScreenText(terminal);
        EXPECT_EQ(TestSupport::CellAt(terminal, 1, 1).background, 7);
        // Esc must clear what the title screen drew: rows 2 to 22 are blank and text starts again
        // on row 23.
        for (int row = 2; row <= 22; ++row)
            EXPECT_EQ(TestSupport::RowBytes(terminal, row), std::string(80, ' ')) << "row " << row;
        EXPECT_NE(TestSupport::RowBytes(terminal, 23), std::string(80, ' '));
        EXPECT_TRUE(TestSupport::EchoIsOn(terminal));
        EXPECT_FALSE(FileExists("colors.mmf"));
    }
}

TEST(StartupEndToEnd, ColourFileColoursTheTitleScreen) {
    ScratchDirectory scratch;
    // The length 8 is needed because the data holds zero bytes; without it the string would end
    // after two. The checks below trace three foreground and background pairs: 0E 01 is text 14 on
    // 1, 0F 01 is the banner 15 on 1, and 01 03 is the title bar 1 on 3.
    WriteWholeFile("colors.mmf", std::string("\x0E\x01\x00\x00\x0F\x01\x01\x03", 8));
    TestSupport::PtyTerminal terminal;
    ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("tazorin"), scratch.path, {}, Rows));
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Press any key")) << TestSupport::ScreenText(terminal);
    TestSupport::CellView text = TestSupport::CellAt(terminal, 13, 10);
    EXPECT_EQ(text.foreground, 14);
    EXPECT_EQ(text.background, 1);
    TestSupport::CellView banner = TestSupport::CellAt(terminal, 2, 7);
    EXPECT_EQ(banner.foreground, 15);
    EXPECT_EQ(banner.background, 1);
    TestSupport::SendKeys(terminal, "\x1B");
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal);
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    TestSupport::CellView bar = TestSupport::CellAt(terminal, 1, 1);
    EXPECT_EQ(bar.foreground, 1);
    EXPECT_EQ(bar.background, 3);
}

TEST(StartupEndToEnd, PromptRowOfAnExactlyTwentyFiveRowTerminalIsInPlainColours) {
    ScratchDirectory scratch;
    WriteWholeFile("colors.mmf", std::string("\x0E\x01\x00\x00\x0F\x01\x01\x03", 8));
    TestSupport::PtyTerminal terminal;
    // With exactly 25 rows there is no spare row below the screen, so the end of the program has
    // to deal with row 25 itself.
    ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("velmora"), scratch.path, {}, 25));
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Press any key")) << TestSupport::ScreenText(terminal);
    TestSupport::SendKeys(terminal, "\x1B");
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal);
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(TestSupport::CellAt(terminal, 1, 1).background, 3);   // the title bar stays
    EXPECT_EQ(TestSupport::CellAt(terminal, 24, 40).background, 1);  // the last screen stays
    // Both edges and the middle are sampled; -1 differs from the backgrounds 0, 1 and 3 in the
    // file, so none of its colours may remain on this row.
    for (int column : {1, 40, 80}) EXPECT_EQ(TestSupport::CellAt(terminal, 25, column).background, -1) << column;
}

TEST(StartupEndToEnd, BadColourStopsWithTheErrorReport) {
    ScratchDirectory scratch;
    // The fifth byte, the banner foreground, is 0x20 = 32 and lies outside the colours 0 to 15;
    // the other bytes are 0 or 7.
    WriteWholeFile("colors.mmf", std::string("\x07\x00\x07\x00\x20\x00\x00\x07", 8));
    TestSupport::PtyTerminal terminal;
    ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("pondrel"), scratch.path, {}, Rows));
    // No key is sent: the program has to end by itself, with status 1.
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal);
    ASSERT_TRUE(end.exited) << TestSupport::ScreenText(terminal);
    EXPECT_EQ(end.code, 1);
    EXPECT_EQ(TestSupport::RowBytes(terminal, 5).substr(0, 41), "An error has occured:  5 ,in section:  1 ")
        << TestSupport::ScreenText(terminal);
    EXPECT_EQ(TestSupport::RowBytes(terminal, 7).substr(0, 42), "The error reported was: \"Illegal function\"");
    EXPECT_TRUE(TestSupport::EchoIsOn(terminal));
}

TEST(StartupEndToEnd, TruncatedParameterFileIsReadAsFarAsItGoes) {
    ScratchDirectory scratch;
    const std::string written = "Y\r\nY\r\nN\r\nN\r\nN\r\nY\r\n&\r\n.\\OUT\\\r\nMAIN\\\r\n";  // stops after one path
    WriteWholeFile("VELM.PRM", written);
    TestSupport::PtyTerminal terminal;
    ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("velmora"), scratch.path, {}, Rows));
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Press any key")) << TestSupport::ScreenText(terminal);
    EXPECT_EQ(ReadWholeFile("VELM.PRM"), written) << "the start-up leaves it alone";
    TestSupport::SendKeys(terminal, "\x1B");
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal);
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    // Row 5 is where the error report appears in the test above, so a blank row shows that the
    // short file raised no error.
    EXPECT_EQ(TestSupport::RowBytes(terminal, 5), std::string(80, ' '));
    // Saved again on the way out: the values it held, at full length.
    std::string expected = "Y\r\nY\r\nN\r\nN\r\nN\r\nY\r\n&" + std::string(14, ' ') + "\r\n.\\OUT\\\r\nMAIN\\\r\n";
    // Nine lines are already there, and 89 empty ones for the unused paths bring the file to the
    // 98 lines of VELM.PRM.
    for (int i = 0; i < 89; ++i) expected += "\r\n";
    EXPECT_EQ(ReadWholeFile("VELM.PRM"), expected);
}

TEST(StartupEndToEnd, WithoutATerminalOneLineOnStandardErrorAndStatusTwo) {
    for (const ProgramCase& c : Programs) {
        ScratchDirectory scratch;
        int errors[2];
        ASSERT_EQ(::pipe(errors), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Input and output both go to /dev/null, which is not a terminal; only standard error
        // reaches the pipe.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
        posix_spawn_file_actions_addclose(&actions, errors[0]);
        std::string path = TestSupport::ProgramPath(c.program);
        char* argv[] = {path.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(errors[1]);
        std::string message;
        char buffer[256];
        // Reads until end of file, which comes only because the parent has closed its own write
        // end above. Draining the pipe before waitpid also keeps the child from blocking on a full
        // pipe.
        for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;) message.append(buffer, got);
        ::close(errors[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_EQ(message, std::string(c.program) + ": standard input and output must be a terminal; to run without "
                               "the screens, use '" + c.program + " -b' (see '" + c.program + " --help')\n");
        // The refusal has to come before the step that writes the parameter file, which a start
        // under a terminal does reach.
        EXPECT_FALSE(FileExists(c.parameterFile));
    }
}

}  // namespace
