// A whole run of a real program through its screens with the keys a user
// presses for a run with the settings as they are: any key on the title
// screen, F5 on the path screen, Enter on the options screen (known by
// optionsScreenText). Returns the summary rows 2-22 with their blanks
// trimmed, one a line, as a batch run prints them. A step that does not come
// is a test failure.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"

namespace TestSupport {

inline std::string RunThroughScreens(const std::string& program, const std::string& directory,
                                     const std::vector<std::string>& arguments, const std::string& optionsScreenText,
                                     int rows) {
    PtyTerminal terminal;
    EXPECT_TRUE(StartProgram(terminal, ProgramPath(program), directory, arguments, rows));
    EXPECT_TRUE(WaitForText(terminal, "Press any key", 10)) << ScreenText(terminal);
    SendKeys(terminal, " ");
    EXPECT_TRUE(WaitForText(terminal, "<F5>", 10)) << ScreenText(terminal);
    WaitForQuiet(terminal);
    SendKeys(terminal, "\x1B[15~");
    EXPECT_TRUE(WaitForText(terminal, optionsScreenText, 10)) << ScreenText(terminal);
    WaitForQuiet(terminal);
    SendKeys(terminal, "\r");
    ProgramEnd end = WaitForExit(terminal, 60);
    EXPECT_TRUE(end.exited && end.code == 0) << ScreenText(terminal);
    std::string summary;
    for (int row = 2; row <= 22; ++row) {
        std::string text = RowBytes(terminal, row);
        std::size_t first = text.find_first_not_of(' ');
        if (first != std::string::npos) summary += text.substr(first, text.find_last_not_of(' ') - first + 1) + "\n";
    }
    return summary;
}

}  // namespace TestSupport
