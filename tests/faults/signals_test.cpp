// SIGINT, SIGTERM and SIGHUP during a pass of velmora or tazorin end the
// program by that signal, with the terminal modes restored and every
// database complete: an interrupted rewrite removes its INDEX.NEW and leaves
// INDEX.MME alone, a replacement in progress completes first.
//
// Two ways in: the real programs under a pty, signalled at random instants
// of runs over 20,000-recipe databases, with the pty's modes compared with
// those of a fresh pty afterwards; and, in a forked child, a whole run in
// which the signal's mark is set at the first, second, ... file call of the
// run driver (as the programs' handler sets it when the signal comes), so
// that every step of every pass is met by a signal at least once, the steps
// of the replacement among them. Also the terminal hanging up in the middle
// of a pass.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "platform/host_files.h"
#include "platform/signals.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/faults/collection_checks.h"
#include "tests/faults/fault_collection.h"
#include "tests/faults/fault_scale.h"
#include "tests/faults/run_harness.h"
#include "tests/support/scratch_directory.h"

namespace {

using FaultTest::Program;

struct SignalCase {
    const char* name;
    int number;
};
const SignalCase Signals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The modes a fresh pty starts with: what the program found and must leave.
termios FreshModes() {
    int master = -1, slave = -1;
    termios modes{};
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
        ::tcgetattr(slave, &modes);
        ::close(master);
        ::close(slave);
    }
    return modes;
}

::testing::AssertionResult SameModes(const termios& actual, const termios& expected) {
    if (actual.c_iflag != expected.c_iflag || actual.c_oflag != expected.c_oflag ||
        actual.c_cflag != expected.c_cflag || actual.c_lflag != expected.c_lflag ||
        std::memcmp(actual.c_cc, expected.c_cc, sizeof actual.c_cc) != 0)
        return ::testing::AssertionFailure() << "terminal modes not restored: lflag " << std::hex << actual.c_lflag
                                             << " (was " << expected.c_lflag << "), iflag " << actual.c_iflag
                                             << " (was " << expected.c_iflag << ")";
    return ::testing::AssertionSuccess();
}

// Every INDEX.MME with one name only: none was left linked as the backup
// with the rename still to come.
void ExpectReplacementsWhole(const FaultTest::Setup& setup) {
    for (const auto& database : setup.databases) {
        struct stat info;
        ASSERT_EQ(::stat(database.IndexPath().c_str(), &info), 0);
        EXPECT_EQ(info.st_nlink, 1u) << database.dosPath << ": ended between the link and the rename";
        EXPECT_FALSE(TestSupport::FileExists(database.NewPath())) << database.dosPath << ": INDEX.NEW left";
    }
}

// No temporary of a run is left: no INDEX.NEW, INDEX.GNW or INDEX.CPY in a
// database, no work file in the working directory.
void ExpectNothingLeft(const FaultTest::Setup& setup) {
    for (const std::string& name : FaultTest::Leftovers(setup)) ADD_FAILURE() << name << " left behind";
}

void ExpectNextRunCompletes(const FaultTest::Setup& setup) {
    const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(setup.program, setup.databases);
    FaultTest::RunResult run = FaultTest::RunInProcess(setup.program);
    EXPECT_EQ(run.status, 0) << "the next run did not complete";
    FaultTest::CheckDatabases(setup.databases, snapshot, true);
    EXPECT_EQ(FaultTest::Listing(), FaultTest::CompletedListing(setup));
}

void SignalRealProgram(Program program, unsigned seed) {
    TestSupport::ScratchDirectory scratch;
    const FaultTest::Setup setup = FaultTest::MakeSetup(program, 20000, seed);
    const termios fresh = FreshModes();
    std::vector<std::string> indexes;
    for (const auto& database : setup.databases) indexes.push_back(TestSupport::ReadWholeFile(database.IndexPath()));

    // A whole run first, timed: the signals fall within its length.
    double length = 0;
    {
        TestSupport::PtyTerminal terminal;
        ASSERT_TRUE(FaultTest::StartToRun(terminal, program, scratch.path));
        const double start = Seconds();
        TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 120);
        length = Seconds() - start;
        ASSERT_TRUE(end.exited && end.code == 0) << TestSupport::ScreenText(terminal);
        EXPECT_TRUE(SameModes(
            [&] {
                termios modes{};
                ::tcgetattr(terminal.master, &modes);
                return modes;
            }(),
            fresh));
    }

    std::mt19937 random(seed);
    int tried = 0, byTheSignal = 0;
    for (const auto& signal : Signals) {
        for (int round = 0; round < (FaultTest::SanitizerBuild ? 1 : 4); ++round) {
            SCOPED_TRACE(std::string(signal.name) + " round " + std::to_string(round));
            for (std::size_t d = 0; d < setup.databases.size(); ++d) {
                std::remove(setup.databases[d].IndexPath().c_str());
                TestSupport::WriteWholeFile(setup.databases[d].IndexPath(), indexes[d]);
            }
            const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(program, setup.databases);
            TestSupport::PtyTerminal terminal;
            ASSERT_TRUE(FaultTest::StartToRun(terminal, program, scratch.path));
            TestSupport::Pump(terminal, std::uniform_real_distribution<double>(0, length * 0.9)(random));
            TestSupport::SendSignal(terminal, signal.number);
            TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 30);
            ++tried;
            ASSERT_TRUE(end.finished) << "still running after the signal\n" << TestSupport::ScreenText(terminal);
            const bool completed = end.exited;
            if (!completed) {
                ++byTheSignal;
                EXPECT_TRUE(end.signalled && end.signalNumber == signal.number) << end.signalNumber;
            } else {
                EXPECT_EQ(end.code, 0);
            }
            termios modes{};
            ASSERT_EQ(::tcgetattr(terminal.master, &modes), 0);
            EXPECT_TRUE(SameModes(modes, fresh));
            EXPECT_TRUE(TestSupport::Cursor(terminal).visible) << "the cursor was left hidden";
            FaultTest::CheckDatabases(setup.databases, snapshot, completed);
            ExpectReplacementsWhole(setup);
            ExpectNothingLeft(setup);
            if (::testing::Test::HasFailure()) return;
        }
    }
    std::printf("%s: %d signals tried at random instants (%d ended the run, %d came after its end)\n",
                FaultTest::NameOf(program), tried, byTheSignal, tried - byTheSignal);
}

// The terminal itself goes away during a pass (its master side closed): the
// program gets SIGHUP, its writes to the terminal fail, and it still ends by
// the signal with every database complete.
void HangUpDuringPasses(Program program, unsigned seed) {
    TestSupport::ScratchDirectory scratch;
    const FaultTest::Setup setup = FaultTest::MakeSetup(program, 20000, seed);
    std::vector<std::string> indexes;
    for (const auto& database : setup.databases) indexes.push_back(TestSupport::ReadWholeFile(database.IndexPath()));
    std::mt19937 random(seed);
    int tried = 0, byTheSignal = 0;
    for (int round = 0; round < (FaultTest::SanitizerBuild ? 2 : 6); ++round) {
        SCOPED_TRACE("hang-up " + std::to_string(round));
        for (std::size_t d = 0; d < setup.databases.size(); ++d) {
            std::remove(setup.databases[d].IndexPath().c_str());
            TestSupport::WriteWholeFile(setup.databases[d].IndexPath(), indexes[d]);
        }
        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(program, setup.databases);
        TestSupport::PtyTerminal terminal;
        ASSERT_TRUE(FaultTest::StartToRun(terminal, program, scratch.path));
        TestSupport::Pump(terminal, std::uniform_real_distribution<double>(0, 0.3)(random));
        ::close(terminal.master);
        terminal.master = -1;
        int status = 0;
        const double deadline = Seconds() + 30;
        while (::waitpid(terminal.child, &status, WNOHANG) == 0 && Seconds() < deadline) ::usleep(2000);
        ASSERT_LT(Seconds(), deadline) << "still running after the hang-up";
        terminal.reaped = true;
        ++tried;
        const bool completed = WIFEXITED(status);
        if (completed) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        } else {
            ++byTheSignal;
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << WTERMSIG(status);
        }
        FaultTest::CheckDatabases(setup.databases, snapshot, completed);
        ExpectReplacementsWhole(setup);
        ExpectNothingLeft(setup);
        if (::testing::Test::HasFailure()) return;
    }
    std::printf("%s: %d hang-ups tried (%d ended the run by SIGHUP)\n", FaultTest::NameOf(program), tried, byTheSignal);
}

TEST(Signals, VelmoraTerminalHangsUp) { HangUpDuringPasses(Program::Velmora, 33); }

TEST(Signals, TazorinTerminalHangsUp) { HangUpDuringPasses(Program::Tazorin, 34); }

TEST(Signals, VelmoraSignalledDuringItsPasses) { SignalRealProgram(Program::Velmora, 31); }

TEST(Signals, TazorinSignalledDuringItsPasses) { SignalRealProgram(Program::Tazorin, 32); }

// The mark of the signal set at the marking-th counted file call, in a child.
FaultTest::ChildEnd RunMarkedInChild(Program program, int marking, int signalNumber) {
    int calls = 0;
    return FaultTest::RunInChild(program, signalNumber, [calls, marking, signalNumber](Platform::FileCall call, const std::string&) mutable {
        if (FaultTest::Counted(call) && ++calls == marking) Platform::SetInterruptRequested(signalNumber);
    });
}

void MarkAtEveryCall(Program program) {
    int total = 0;
    std::vector<FaultTest::TracedCall> trace;
    std::vector<int> ranToTheEnd;
    {
        TestSupport::ScratchDirectory scratch;
        FaultTest::MakeSetup(program, 110, 7);
        trace = FaultTest::RunInProcess(program).trace;
        total = static_cast<int>(trace.size());
    }
    ASSERT_GT(total, 20);
    int endedBySignal = 0, completed = 0;
    for (int marking = 1; marking <= total; marking += FaultTest::SweepStride()) {
        const SignalCase& signal = Signals[marking % 3];
        SCOPED_TRACE("mark at call " + std::to_string(marking) + " of " + std::to_string(total) + ", " + signal.name);
        TestSupport::ScratchDirectory scratch;
        const FaultTest::Setup setup = FaultTest::MakeSetup(program, 110, 7);
        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(program, setup.databases);
        const auto databaseFiles = FaultTest::DatabaseFiles(setup);
        FaultTest::ChildEnd end = RunMarkedInChild(program, marking, signal.number);
        if (end.signalled) {
            ++endedBySignal;
            EXPECT_EQ(end.signalNumber, signal.number);
            // A signal that comes after the last record of the last pass,
            // while the final files are closed, lets the run finish: only
            // such calls may come after one that ran to the end.
            EXPECT_TRUE(ranToTheEnd.empty()) << "a pass went on after the signal at call " << ranToTheEnd.front();
        } else {
            ++completed;
            ranToTheEnd.push_back(marking);
            EXPECT_EQ(end.exitCode, 0);
        }
        ExpectNothingLeft(setup);
        if (program == Program::Pondrel) {
            EXPECT_TRUE(FaultTest::DatabaseFiles(setup) == databaseFiles) << "a database file was written";
            EXPECT_EQ(FaultTest::RunInProcess(program).status, 0) << "the next run did not complete";
            EXPECT_EQ(FaultTest::Listing(), FaultTest::CompletedListing(setup));
            if (::testing::Test::HasFailure()) return;
            continue;
        }
        FaultTest::CheckDatabases(setup.databases, snapshot, !end.signalled && end.exitCode == 0);
        ExpectReplacementsWhole(setup);
        ExpectNextRunCompletes(setup);
        if (::testing::Test::HasFailure()) return;
    }
    for (int marking : ranToTheEnd) {
        const auto& call = trace[static_cast<std::size_t>(marking) - 1];
        const bool closing = call.call == Platform::FileCall::Close ||
                             (call.call != Platform::FileCall::Open && call.path.find('/') == std::string::npos);
        EXPECT_TRUE(closing) << "call " << marking << " on " << call.path << " is not one of the closing steps";
    }
    std::printf("%s: signal marked at %d file calls (%d ended by the signal, %d in the closing steps ran to the end)\n",
                FaultTest::NameOf(program), total, endedBySignal, completed);
}

TEST(Signals, VelmoraMarkedAtEveryFileCall) { MarkAtEveryCall(Program::Velmora); }

TEST(Signals, TazorinMarkedAtEveryFileCall) { MarkAtEveryCall(Program::Tazorin); }

TEST(Signals, PondrelMarkedAtEveryFileCall) { MarkAtEveryCall(Program::Pondrel); }

// A second SIGINT while the first is still being acted on ends the program
// at once, from the handler: whatever file call of the run it meets, it
// leaves no temporary behind and every database whole. Signals held by the
// replacement arrive as one when the hold ends, and the run stops as for one.
void SecondSignalAtEveryCall(Program program) {
    int total = 0;
    {
        TestSupport::ScratchDirectory scratch;
        FaultTest::MakeSetup(program, 110, 9);
        total = static_cast<int>(FaultTest::RunInProcess(program).trace.size());
    }
    ASSERT_GT(total, 20);
    int endedBySignal = 0;
    for (int marking = 1; marking <= total; marking += FaultTest::SweepStride()) {
        SCOPED_TRACE("two SIGINTs at call " + std::to_string(marking) + " of " + std::to_string(total));
        TestSupport::ScratchDirectory scratch;
        const FaultTest::Setup setup = FaultTest::MakeSetup(program, 110, 9);
        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(program, setup.databases);
        int calls = 0;
        FaultTest::ChildEnd end =
            FaultTest::RunInChild(program, 0, [calls, marking](Platform::FileCall call, const std::string&) mutable {
                if (!FaultTest::Counted(call) || ++calls != marking) return;
                Platform::CatchSignals();
                ::raise(SIGINT);
                ::raise(SIGINT);
            });
        if (end.signalled) {
            ++endedBySignal;
            EXPECT_EQ(end.signalNumber, SIGINT);
        } else {
            EXPECT_EQ(end.exitCode, 0);
        }
        ExpectNothingLeft(setup);
        FaultTest::CheckDatabases(setup.databases, snapshot, !end.signalled && end.exitCode == 0);
        ExpectReplacementsWhole(setup);
        if (::testing::Test::HasFailure()) return;
    }
    std::printf("%s: two SIGINTs at %d file calls (%d ended by the signal)\n", FaultTest::NameOf(program), total,
                endedBySignal);
}

TEST(Signals, VelmoraSecondSignalAtEveryFileCall) { SecondSignalAtEveryCall(Program::Velmora); }

TEST(Signals, TazorinSecondSignalAtEveryFileCall) { SecondSignalAtEveryCall(Program::Tazorin); }

TEST(Signals, PondrelSecondSignalAtEveryFileCall) { SecondSignalAtEveryCall(Program::Pondrel); }

}  // namespace
