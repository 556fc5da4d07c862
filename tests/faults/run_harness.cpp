/*
 * Runs one of the three programs whole, inside the test process or in a forked child, and can
 * bring one to the start of its run under a pty. For a run in the process, RunInProcess fills the
 * shared injection record and starts the program with a profile whose run driver is replaced by a
 * wrapper. The wrapper installs the file-call hook and hands over to the real driver; the hook
 * then traces calls and decides which one fails. The record, the hook and the observer belong to
 * the whole process, so runs must not overlap, and an observer stays set for later runs until it
 * is replaced.
 */
#include "tests/faults/run_harness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>

#include "checker/checker_option_table.h"
#include "checker/pondrel_profile.h"
#include "checker/run_checker.h"
#include "platform/key_decoder.h"
#include "shell/flow.h"
#include "sorter/run_sorter.h"
#include "sorter/sorter_option_table.h"
#include "sorter/velmora_profile.h"
#include "tests/support/scripted_keys.h"
#include "zapper/run_zapper.h"
#include "zapper/tazorin_profile.h"
#include "zapper/zapper_option_table.h"

namespace FaultTest {

namespace {

using Platform::FileCall;

// The injection of the run now going on.
struct Injection {
    int failing = 0;
    int errnoValue = 0;
    CallClass callClass = CallClass::Changing;
    int linkRefusal = 0;
    // Points into the RunResult of the run going on, and the hook uses it unchecked, so it must be
    // set whenever the hook is installed.
    std::vector<TracedCall>* trace = nullptr;
    // Null until the run driver starts; calls traced before that get section -1.
    Shell::ProgramState* state = nullptr;
};

Injection active;
std::function<void(FileCall, const std::string&)> observer;

void InstallHook() {
    Platform::SetFaultHook([](FileCall call, const std::string& path) {
        // Comes before every early return, so the observer also sees refused links and calls of
        // the other class.
        if (observer) observer(call, path);
        // Returning before the trace grows keeps refused links from shifting the numbers of the
        // calls after them.
        if (call == FileCall::Link && active.linkRefusal) return active.linkRefusal;
        if (!Counted(call, active.callClass)) return 0;
        active.trace->push_back({call, path, active.state ? active.state->marks.Section : -1});
        // The size after the push is this call's own number: with failing at 3, the third counted
        // call fails and the fourth passes again. The size is never 0 here, so failing at 0
        // matches nothing.
        return static_cast<int>(active.trace->size()) == active.failing ? active.errnoValue : 0;
    });
}

void Arm(Shell::ProgramState& state) {
    active.state = &state;
    InstallHook();
}

Shell::RunSummary ArmedSorter(Shell::ProgramState& state) {
    Arm(state);
    return Sorter::RunSorter(state);
}

Shell::RunSummary ArmedZapper(Shell::ProgramState& state) {
    Arm(state);
    return Zapper::RunZapper(state);
}

Shell::RunSummary ArmedChecker(Shell::ProgramState& state) {
    Arm(state);
    return Checker::RunChecker(state);
}

// Only the run driver differs from the program's own profile, so start-up and screens run as they
// do in the real program.
Shell::ProgramProfile ProfileOf(Program program) {
    Shell::ProgramProfile profile;
    switch (program) {
    case Program::Velmora:
        profile = Sorter::VelmoraProfile();
        profile.runDriver = ArmedSorter;
        break;
    case Program::Tazorin:
        profile = Zapper::TazorinProfile();
        profile.runDriver = ArmedZapper;
        break;
    case Program::Pondrel:
        profile = Checker::PondrelProfile();
        profile.runDriver = ArmedChecker;
        break;
    }
    return profile;
}

// The listing's own descriptor is counted too, but equally before and after a run, so it cancels
// out in the difference.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

}  // namespace

const char* OptionsScreenText(Program program) {
    switch (program) {
    case Program::Velmora: return "Filter out the following characters";
    case Program::Tazorin: return "categories in recipes ?";
    case Program::Pondrel: break;
    }
    return "of recipes ?";
}

// A text longer than 80 characters is cut to 80.
std::string Padded(std::string text) {
    text.resize(80, ' ');
    return text;
}

// The length test must come first: for a shorter text the subtraction would wrap around and
// compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const char* NameOf(Program program) {
    switch (program) {
    case Program::Velmora: return "velmora";
    case Program::Tazorin: return "tazorin";
    case Program::Pondrel: break;
    }
    return "pondrel";
}

// Puts each call in exactly one class, so a sweep over one class never numbers calls of the other.
bool Counted(FileCall call, CallClass callClass) {
    switch (call) {
    case FileCall::Open:
    case FileCall::Write:
    case FileCall::Sync:
    case FileCall::Close:
    case FileCall::Delete:
    case FileCall::Rename:
    case FileCall::Link: return callClass == CallClass::Changing;
    case FileCall::Read:
    case FileCall::Stat:
    case FileCall::Access: break;
    }
    return callClass == CallClass::Looking;
}

void SetCallObserver(std::function<void(FileCall, const std::string&)> callObserver) {
    observer = std::move(callObserver);
}

RunResult RunInProcess(Program program, int failing, int errnoValue, CallClass callClass, int linkRefusal,
                       bool fromStart) {
    const Shell::ProgramProfile profile = ProfileOf(program);
    RunResult result;
    active = Injection{failing, errnoValue, callClass, linkRefusal, &result.trace, nullptr};
    const int descriptors = OpenDescriptors();
    {
        // The keys' scope closes before descriptors are counted again, so nothing they hold can
        // show up as left open.
        TestSupport::ScriptedKeys keys({" ", Platform::ExtendedKey(Platform::ScanF1 + 4), "\x0D"});
        if (fromStart) InstallHook();
        try {
            result.status = Shell::RunProgram(profile);
        } catch (const Platform::ScriptEnded&) {
            // The status keeps its initial -1 in this case.
            result.keysRanOut = true;
        }
    }
    // The hook goes first, because it would follow the null trace pointer of the cleared record.
    Platform::SetFaultHook(nullptr);
    active = Injection{};
    result.descriptorsLeft = OpenDescriptors() - descriptors;
    return result;
}

ChildEnd RunInChild(Program program, int defaultSignal, std::function<void(FileCall, const std::string&)> childObserver) {
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(stdout);
    pid_t child = ::fork();
    if (child == 0) {
        if (defaultSignal) ::signal(defaultSignal, SIG_DFL);
        SetCallObserver(std::move(childObserver));
        // The child must not return into the test code, and _exit also skips the exit handlers and
        // stream buffers inherited from the parent. A run that never started, status -1, ends as
        // 100.
        RunResult run = RunInProcess(program);
        ::_exit(run.status < 0 ? 100 : run.status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildEnd end;
    end.signalled = WIFSIGNALED(status);
    end.signalNumber = end.signalled ? WTERMSIG(status) : 0;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

::testing::AssertionResult StartToRun(TestSupport::PtyTerminal& terminal, Program program, const std::string& directory) {
    // One row more than the screen, so that the final cursor move does not scroll.
    if (!TestSupport::StartProgram(terminal, TestSupport::ProgramPath(NameOf(program)), directory, {}, 26))
        return ::testing::AssertionFailure() << "could not start " << NameOf(program);
    if (!TestSupport::WaitForText(terminal, "Press any key", 10))
        return ::testing::AssertionFailure() << "no title screen\n" << TestSupport::ScreenText(terminal);
    TestSupport::SendKeys(terminal, " ");
    if (!TestSupport::WaitForText(terminal, "<F5>", 10))
        return ::testing::AssertionFailure() << "no path screen\n" << TestSupport::ScreenText(terminal);
    // Each key is sent only after its screen has appeared, and here also settled, so that it is
    // not taken by the screen before.
    TestSupport::WaitForQuiet(terminal);
    TestSupport::SendKeys(terminal, "\x1B[15~");
    if (!TestSupport::WaitForText(terminal, OptionsScreenText(program), 10))
        return ::testing::AssertionFailure() << "no options screen\n" << TestSupport::ScreenText(terminal);
    TestSupport::WaitForQuiet(terminal);
    TestSupport::SendKeys(terminal, "\r");
    return ::testing::AssertionSuccess();
}

}  // namespace FaultTest
