// Two programs of the suite at once, both real processes, on the same
// databases or in the same working directory. The first is held at a known
// point before the second starts: in the middle of its run (a forked run
// that stops at the creation of its first INDEX.NEW and waits on a pipe,
// holding the locks of its run), or on its options screen under a pty
// (where it holds no database). The second, under a pty, is refused with
// the message of its screen where the first one's run is in its way, or
// allowed where the two only read or the first is only on its screens; a
// refused one changes nothing of a database. Then the first goes on and its
// run completes as it would alone: not one recipe is lost. And two batch
// runs started at once: one of them always runs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/faults/collection_checks.h"
#include "tests/faults/fault_collection.h"
#include "tests/faults/run_harness.h"
#include "tests/support/scratch_directory.h"

namespace {

using FaultTest::OptionsScreenText;
using FaultTest::EndsWith;
using FaultTest::Program;
using TestSupport::PtyTerminal;
using TestSupport::ReadWholeFile;

constexpr int Rows = 26;  // one row more than the screen: the final cursor move does not scroll
const char* const F5 = "\x1B[15~";
const char* const InUse = "In use by another program]";
const char* const InUseReport = "It is in use by another program: nothing in it was changed.";

std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A whole run of a program in a forked child, in the current directory,
// held at the creation of its first INDEX.NEW (for pondrel, of TMP001.SRT)
// with every lock of its run taken, until Release().
struct HeldRun {
    pid_t pid = -1;
    int release = -1;

    HeldRun() = default;
    HeldRun(const HeldRun&) = delete;
    HeldRun& operator=(const HeldRun&) = delete;
    ~HeldRun() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (release >= 0) ::close(release);
    }

    // True once the child is held.
    bool Start(Program program) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return false;
        std::fflush(stdout);
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const std::string heldAt = program == Program::Pondrel ? "TMP001.SRT" : "INDEX.NEW";
            bool held = false;
            FaultTest::SetCallObserver([&](Platform::FileCall call, const std::string& path) {
                if (held || call != Platform::FileCall::Open || !EndsWith(path, heldAt)) return;
                held = true;
                char byte = 'H';
                if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) < 0) ::_exit(101);
            });
            const FaultTest::RunResult run = FaultTest::RunInProcess(program);
            ::_exit(run.status < 0 ? 100 : run.status);
        }
        ::close(ready[1]);
        ::close(go[0]);
        release = go[1];
        char byte = 0;
        const bool held = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        return held;
    }

    // Lets the run go on; its exit status (-1 when a signal ended it).
    int Finish() {
        char byte = 'G';
        if (::write(release, &byte, 1) != 1) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The second program's working directory OTHER\ inside the first one's,
// with a parameter file naming the same databases from there ("..\DB1\").
std::string MakeOtherDirectory(const FaultTest::Setup& setup, Program program) {
    std::filesystem::create_directory("OTHER");
    std::vector<FaultTest::Database> databases = setup.databases;
    for (auto& database : databases) database.dosPath = "..\\" + database.dosPath;
    std::vector<std::string> options;
    switch (program) {
    case Program::Velmora: options = {"Y", "Y", "N", "N", "N", "N", std::string(15, ' ')}; break;
    case Program::Tazorin: options = {"Y", "Y", "Y", "N", "Y", "Y"}; break;
    case Program::Pondrel: options = {"Y", "Y", "N", "N", "N", "N"}; break;
    }
    const char* names[] = {"VELM.PRM", "TAZO.PRM", "PONR.PRM"};
    FaultTest::WriteParameterFile(std::string("OTHER/") + names[static_cast<int>(program)], options, ".\\", databases);
    return std::filesystem::current_path().string() + "/OTHER";
}

::testing::AssertionResult Started(PtyTerminal& terminal, Program program, const std::string& directory) {
    if (!TestSupport::StartProgram(terminal, TestSupport::ProgramPath(FaultTest::NameOf(program)), directory, {}, Rows))
        return ::testing::AssertionFailure() << "could not start " << FaultTest::NameOf(program);
    return ::testing::AssertionSuccess();
}

// Title screen, any key: the path screen, its rows checked.
::testing::AssertionResult ToPathScreen(PtyTerminal& terminal, Program program, const std::string& directory) {
    if (auto started = Started(terminal, program, directory); !started) return started;
    if (!TestSupport::WaitForText(terminal, "Press any key", 10))
        return ::testing::AssertionFailure() << "no title screen\n" << TestSupport::ScreenText(terminal);
    TestSupport::SendKeys(terminal, " ");
    if (!TestSupport::WaitForText(terminal, "<F5>", 10))
        return ::testing::AssertionFailure() << "no path screen\n" << TestSupport::ScreenText(terminal);
    TestSupport::WaitForQuiet(terminal);
    return ::testing::AssertionSuccess();
}

// On to the options screen (the path checks passed and hold their locks).
::testing::AssertionResult ToOptionsScreen(PtyTerminal& terminal, Program program, const std::string& directory) {
    if (auto path = ToPathScreen(terminal, program, directory); !path) return path;
    TestSupport::SendKeys(terminal, F5);
    if (!TestSupport::WaitForText(terminal, OptionsScreenText(program), 10))
        return ::testing::AssertionFailure() << "no options screen\n" << TestSupport::ScreenText(terminal);
    TestSupport::WaitForQuiet(terminal);
    return ::testing::AssertionSuccess();
}

// Recipes of the databases' indexes now.
long long Recipes(const FaultTest::Setup& setup) {
    long long recipes = 0;
    for (const auto& database : setup.databases) {
        const auto size = static_cast<long long>(ReadWholeFile(database.IndexPath()).size());
        recipes += size / 634 - 1;
    }
    return recipes;
}

struct Tally {
    int pairs = 0;
    long long lost = 0;
};
Tally tally;

// The first program's run completed as alone: every database as it must
// rewrite it, its backups and generations, and the recipes all there.
void ExpectCompleted(const FaultTest::Setup& setup, const FaultTest::Snapshot& snapshot, long long recipesBefore) {
    if (setup.program != Program::Pondrel) FaultTest::CheckDatabases(setup.databases, snapshot, true);
    const long long lost = recipesBefore - Recipes(setup);
    EXPECT_EQ(lost, 0) << "recipes lost";
    tally.lost += lost;
    ++tally.pairs;
}

// The first program held in the middle of its run (every lock of its run
// taken); the second, from another working directory, finds the databases
// in use on its path screen and cannot go on; it changes nothing.
void HeldRunAgainstPathScreen(Program first, Program second) {
    SCOPED_TRACE(std::string(FaultTest::NameOf(first)) + " running, " + FaultTest::NameOf(second) + " started");
    TestSupport::ScratchDirectory scratch;
    const FaultTest::Setup setup = FaultTest::MakeSetup(first, 300, 41);
    const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(first, setup.databases);
    const long long recipes = Recipes(setup);
    const std::string other = MakeOtherDirectory(setup, second);

    HeldRun run;
    ASSERT_TRUE(run.Start(first)) << "the first run was not held";
    const auto filesHeld = FaultTest::DatabaseFiles(setup);
    {
        PtyTerminal terminal;
        ASSERT_TRUE(ToPathScreen(terminal, second, other));
        for (int row = 9; row <= 11; ++row)
            EXPECT_TRUE(TestSupport::WaitForRowText(terminal, row, InUse)) << "row " << row << "\n"
                                                                          << TestSupport::ScreenText(terminal);
        TestSupport::SendKeys(terminal, F5);
        EXPECT_TRUE(TestSupport::WaitForText(terminal, "You can not proceed until all path errors have been corrected!"))
            << TestSupport::ScreenText(terminal);
        TestSupport::WaitForQuiet(terminal);
        TestSupport::SendKeys(terminal, "\x1B");
        const TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 10);
        EXPECT_TRUE(end.exited && end.code == 0) << TestSupport::ScreenText(terminal);
    }
    EXPECT_TRUE(FaultTest::DatabaseFiles(setup) == filesHeld) << "the second program changed a database";
    EXPECT_EQ(run.Finish(), 0) << "the first run did not complete";
    ExpectCompleted(setup, snapshot, recipes);
}

TEST(ConcurrentRuns, ADatabaseBeingRewrittenIsInUseForEveryOtherProgram) {
    HeldRunAgainstPathScreen(Program::Velmora, Program::Velmora);
    HeldRunAgainstPathScreen(Program::Tazorin, Program::Velmora);
    HeldRunAgainstPathScreen(Program::Velmora, Program::Tazorin);
    HeldRunAgainstPathScreen(Program::Velmora, Program::Pondrel);
    HeldRunAgainstPathScreen(Program::Tazorin, Program::Pondrel);
}

// The first program held in the middle of its run; the second, started in
// the same working directory, ends at once with the error report and
// touches no file there.
TEST(ConcurrentRuns, AWorkingDirectoryInUseStopsTheSecondProgramAtOnce) {
    for (Program first : {Program::Velmora, Program::Pondrel})
        for (Program second : {Program::Velmora, Program::Tazorin, Program::Pondrel}) {
            SCOPED_TRACE(std::string(FaultTest::NameOf(first)) + " running, " + FaultTest::NameOf(second) +
                         " started in its directory");
            TestSupport::ScratchDirectory scratch;
            const FaultTest::Setup setup = FaultTest::MakeSetup(first, 300, 42);
            const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(first, setup.databases);
            const long long recipes = Recipes(setup);
            HeldRun run;
            ASSERT_TRUE(run.Start(first)) << "the first run was not held";
            const std::vector<std::string> listing = FaultTest::Listing();
            const auto filesHeld = FaultTest::DatabaseFiles(setup);
            std::vector<std::string> bytes;
            for (const auto& name : listing) bytes.push_back(ReadWholeFile(name));
            {
                PtyTerminal terminal;
                ASSERT_TRUE(Started(terminal, second, scratch.path));
                EXPECT_TRUE(TestSupport::WaitForRowText(terminal, 11, InUseReport, 10)) << TestSupport::ScreenText(terminal);
                EXPECT_EQ(Trimmed(TestSupport::RowText(terminal, 5)), "An error has occured:  70 ,in section:  1");
                EXPECT_EQ(Trimmed(TestSupport::RowText(terminal, 9)), "The path concerned was: \".\\\"");
                const TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 10);
                EXPECT_TRUE(end.exited && end.code == 1);
            }
            EXPECT_EQ(FaultTest::Listing(), listing) << "a file was made or removed";
            for (std::size_t i = 0; i < listing.size(); ++i) EXPECT_EQ(ReadWholeFile(listing[i]), bytes[i]) << listing[i];
            EXPECT_EQ(run.Finish(), 0) << "the first run did not complete";
            ExpectCompleted(setup, snapshot, recipes);
            if (::testing::Test::HasFailure()) return;
        }
}

// The first program waits on its options screen. Its path checks hold
// nothing, so a second program runs beside it, whatever the two would do,
// and changes what it runs on; then the first one runs as alone on what the
// second left.
void OptionsScreenAgainstRun(Program first, Program second) {
    SCOPED_TRACE(std::string(FaultTest::NameOf(first)) + " on its options screen, " + FaultTest::NameOf(second) +
                 " started");
    TestSupport::ScratchDirectory scratch;
    const FaultTest::Setup setup = FaultTest::MakeSetup(first, 300, 43);
    const long long recipes = Recipes(setup);
    const std::string other = MakeOtherDirectory(setup, second);

    PtyTerminal waiting;
    ASSERT_TRUE(ToOptionsScreen(waiting, first, scratch.path));
    {
        PtyTerminal terminal;
        ASSERT_TRUE(ToOptionsScreen(terminal, second, other));
        TestSupport::SendKeys(terminal, "\r");
        const TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 30);
        EXPECT_TRUE(end.exited && end.code == 0) << TestSupport::ScreenText(terminal);
    }
    const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(first, setup.databases);
    TestSupport::SendKeys(waiting, "\r");
    const TestSupport::ProgramEnd end = TestSupport::WaitForExit(waiting, 60);
    EXPECT_TRUE(end.exited && end.code == 0) << TestSupport::ScreenText(waiting);
    ExpectCompleted(setup, snapshot, recipes);
}

TEST(ConcurrentRuns, AProgramOnItsScreensStandsInNobodysWay) {
    OptionsScreenAgainstRun(Program::Velmora, Program::Velmora);
    OptionsScreenAgainstRun(Program::Velmora, Program::Tazorin);
    OptionsScreenAgainstRun(Program::Pondrel, Program::Velmora);
    OptionsScreenAgainstRun(Program::Pondrel, Program::Tazorin);
    OptionsScreenAgainstRun(Program::Pondrel, Program::Pondrel);
    OptionsScreenAgainstRun(Program::Velmora, Program::Pondrel);
    std::printf("%d pairs of programs run at once; recipes lost: %lld\n", tally.pairs, tally.lost);
}

// The first program held in the middle of its run, reading (pondrel, or a
// preview of velmora): a second one that only reads runs beside it; one
// that would rewrite the databases passes its path checks (nothing in them
// is rewritten yet) and is refused at the start of its run, before it
// changes anything. Then the first run goes on and completes.
TEST(ConcurrentRuns, ReadersShareARunAndARewriteWaitsForNoReader) {
    for (Program second : {Program::Pondrel, Program::Velmora, Program::Tazorin}) {
        SCOPED_TRACE(std::string("pondrel running, ") + FaultTest::NameOf(second) + " started");
        TestSupport::ScratchDirectory scratch;
        const FaultTest::Setup setup = FaultTest::MakeSetup(Program::Pondrel, 300, 44);
        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(Program::Pondrel, setup.databases);
        const long long recipes = Recipes(setup);
        const std::string other = MakeOtherDirectory(setup, second);
        const bool refused = second != Program::Pondrel;
        HeldRun run;
        ASSERT_TRUE(run.Start(Program::Pondrel)) << "the first run was not held";
        const auto filesHeld = FaultTest::DatabaseFiles(setup);
        {
            PtyTerminal terminal;
            ASSERT_TRUE(ToOptionsScreen(terminal, second, other));
            TestSupport::SendKeys(terminal, "\r");
            if (refused) {
                EXPECT_TRUE(TestSupport::WaitForRowText(terminal, 11, InUseReport, 20)) << TestSupport::ScreenText(terminal);
                EXPECT_EQ(Trimmed(TestSupport::RowText(terminal, 5)), "An error has occured:  70 ,in section:  3000");
            }
            const TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 30);
            EXPECT_TRUE(end.exited && end.code == (refused ? 1 : 0)) << TestSupport::ScreenText(terminal);
        }
        EXPECT_TRUE(FaultTest::DatabaseFiles(setup) == filesHeld) << "the second program changed a database";
        EXPECT_EQ(run.Finish(), 0) << "the first run did not complete";
        ExpectCompleted(setup, snapshot, recipes);
    }
}

// Two batch runs of velmora started at the same moment on the same
// databases, many times: the first to lock wins, and the other either is
// refused with 75 or, started after the first one ended, runs too. Never
// are both refused.
TEST(ConcurrentRuns, OfTwoRunsStartedTogetherTheFirstToLockWins) {
    TestSupport::ScratchDirectory scratch;
    const FaultTest::Setup setup = FaultTest::MakeSetup(Program::Velmora, 30, 45);
    const std::string other = MakeOtherDirectory(setup, Program::Velmora);
    int refusedPairs = 0;
    for (int i = 0; i < 40; ++i) {
        TestSupport::PipedProgram one =
            TestSupport::StartPiped(TestSupport::ProgramPath("velmora"), scratch.path, {"-b"});
        TestSupport::PipedProgram two = TestSupport::StartPiped(TestSupport::ProgramPath("velmora"), other, {"-b"});
        const TestSupport::PipedEnd first = TestSupport::FinishPiped(one);
        const TestSupport::PipedEnd second = TestSupport::FinishPiped(two);
        ASSERT_TRUE(first.exited && second.exited) << first.err << second.err;
        EXPECT_TRUE(first.code == 0 || first.code == 75) << first.err;
        EXPECT_TRUE(second.code == 0 || second.code == 75) << second.err;
        EXPECT_TRUE(first.code == 0 || second.code == 0) << "both refused:\n" << first.err << second.err;
        if (first.code == 75 || second.code == 75) ++refusedPairs;
    }
    std::printf("40 pairs of batch runs started together; one refused in %d\n", refusedPairs);
}

}  // namespace
