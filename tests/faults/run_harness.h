// Whole runs of a program for the fault tests.
//
// In-process: RunInProcess(program, failing, errno) runs the program as its
// main does, with scripted keys (any key on the title screen, F5 on the path
// screen, Enter on the options screen). From the moment the run driver
// starts, every file call of the class asked for is traced with the
// section the program was in, and the failing-th one (1-based; 0: none)
// fails with errnoValue. The start-up and the screens before the run are
// not disturbed unless asked.
//
// As a real process: StartToRun() starts build/<program> under a pty in the
// given directory and sends the same keys, returning once Enter is sent.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "tests/e2e/pty_terminal.h"

namespace FaultTest {

enum class Program { Velmora, Tazorin, Pondrel };

const char* NameOf(Program program);

// A text the options screen of each program shows.
const char* OptionsScreenText(Program program);

// A screen row's text padded with blanks to the 80 columns of the row.
std::string Padded(std::string text);

bool EndsWith(const std::string& text, const std::string& end);

// The calls a fault may be injected into: those that change files (open,
// write, fsync, close, unlink, rename, link), or those that only look
// (read, stat).
enum class CallClass { Changing, Looking };
bool Counted(Platform::FileCall call, CallClass callClass = CallClass::Changing);

struct TracedCall {
    Platform::FileCall call;
    std::string path;
    int section;
};

struct RunResult {
    int status = -1;           // RunProgram's exit status
    bool keysRanOut = false;   // the screens wanted more keys (the run never started)
    int descriptorsLeft = 0;   // descriptors open after the run that were not before
    std::vector<TracedCall> trace;
};

// linkRefusal: every hard link refused with this errno (EPERM: a file system
// without hard links), those calls not counted. fromStart: calls are traced
// and counted from the start of the program, the start-up and the screens'
// checks among them (their section is traced as -1 until the run driver).
RunResult RunInProcess(Program program, int failing = 0, int errnoValue = 0,
                       CallClass callClass = CallClass::Changing, int linkRefusal = 0, bool fromStart = false);

// Called at every file call of the run drivers that RunInProcess runs, before
// the injection decides, for tests that act at a given call (nullptr: none).
void SetCallObserver(std::function<void(Platform::FileCall, const std::string&)> observer);

// RunInProcess in a forked child, with the observer installed there and
// the signal defaultSignal (0: none) at its default action. The child ends
// with RunProgram's status, or by a signal.
struct ChildEnd {
    bool signalled = false;
    int signalNumber = 0;
    int exitCode = -1;
};
ChildEnd RunInChild(Program program, int defaultSignal,
                    std::function<void(Platform::FileCall, const std::string&)> observer);

// False (with the screen in the message) when a screen did not come.
::testing::AssertionResult StartToRun(TestSupport::PtyTerminal& terminal, Program program,
                                      const std::string& directory);

}  // namespace FaultTest
