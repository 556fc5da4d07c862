// velmora and tazorin, the real programs under a pseudo-terminal, killed
// with SIGKILL at random instants of runs over three databases of 20,000
// recipes each. Each kill starts from the original databases, with whatever
// work files and INDEX.NEW the kill before it left. After
// every kill each database holds a complete index (old or rewritten) with its
// backup as it must be; after a kill that left an INDEX.NEW or a work file
// behind, and after every fifth kill, a run without a kill must complete.
//
// Besides, a whole run in a child killed before each of its file calls in
// turn, pondrel's among them (whose database files must stay untouched).
//
// FAULT_KILLS sets the number of kills per program (fewer by default in a
// sanitizer build, whose programs are several times slower).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/e2e/pty_terminal.h"
#include "tests/faults/collection_checks.h"
#include "tests/faults/fault_collection.h"
#include "tests/faults/fault_scale.h"
#include "tests/faults/run_harness.h"
#include "tests/support/scratch_directory.h"

namespace {

using FaultTest::Program;
using TestSupport::ReadWholeFile;

constexpr int DefaultKills = FaultTest::SanitizerBuild ? 6 : 25;

int KillsPerProgram() {
    const char* text = std::getenv("FAULT_KILLS");
    return text ? std::max(1, std::atoi(text)) : DefaultKills;
}

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A run without a kill, in-process, from what the files are now.
void CheckNextRunCompletes(const FaultTest::Setup& setup) {
    const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(setup.program, setup.databases);
    FaultTest::RunResult run = FaultTest::RunInProcess(setup.program);
    ASSERT_EQ(run.status, 0) << "the next run did not complete";
    FaultTest::CheckDatabases(setup.databases, snapshot, true);
    EXPECT_EQ(FaultTest::Listing(), FaultTest::CompletedListing(setup));
    if (setup.program == Program::Velmora) {
        std::vector<std::string> sorted;
        for (const auto& database : setup.databases) sorted.push_back(ReadWholeFile(database.IndexPath()));
        EXPECT_EQ(FaultTest::FirstLineDifference(ReadWholeFile("TITLES.TXT"), FaultTest::TitleList(setup.databases, sorted)), "");
    }
}

// The indexes, backups and kept generations as the collection was made.
struct Originals {
    std::vector<std::string> indexes;
    std::vector<std::string> backups;  // "" when none
    std::vector<FaultTest::KeptFiles> kept;
    std::vector<std::string> catalogues;  // INDEX.GEN, "" when none
};

Originals TakeOriginals(const FaultTest::Setup& setup) {
    Originals originals;
    for (const auto& database : setup.databases) {
        originals.indexes.push_back(ReadWholeFile(database.IndexPath()));
        originals.backups.push_back(TestSupport::FileExists(database.BackupPath()) ? ReadWholeFile(database.BackupPath()) : "");
        originals.kept.push_back(FaultTest::TakeKeptFiles(database));
        originals.catalogues.push_back(ReadWholeFile(database.hostDirectory + "/INDEX.GEN"));
    }
    return originals;
}

// The files of the databases as they were made; INDEX.NEW and the store's
// unfinished files a kill left stay.
void Restore(const FaultTest::Setup& setup, const Originals& originals) {
    for (std::size_t d = 0; d < setup.databases.size(); ++d) {
        const FaultTest::Database& database = setup.databases[d];
        TestSupport::WriteWholeFile(database.IndexPath(), originals.indexes[d]);
        if (originals.backups[d].empty())
            std::remove(database.BackupPath().c_str());
        else
            TestSupport::WriteWholeFile(database.BackupPath(), originals.backups[d]);
        for (const auto& [name, bytes] : FaultTest::TakeKeptFiles(database).files)
            std::remove((database.hostDirectory + "/" + name).c_str());
        for (const auto& [name, bytes] : originals.kept[d].files)
            TestSupport::WriteWholeFile(database.hostDirectory + "/" + name, bytes);
        const std::string catalogue = database.hostDirectory + "/INDEX.GEN";
        if (originals.catalogues[d].empty())
            std::remove(catalogue.c_str());
        else
            TestSupport::WriteWholeFile(catalogue, originals.catalogues[d]);
    }
}

void KillRepeatedly(Program program, unsigned seed) {
    TestSupport::ScratchDirectory scratch;
    const FaultTest::Setup setup = FaultTest::MakeSetup(program, 20000, seed);
    const Originals originals = TakeOriginals(setup);

    // One whole run first, timed: the kills fall within its length.
    double length = 0;
    {
        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(program, setup.databases);
        TestSupport::PtyTerminal terminal;
        ASSERT_TRUE(FaultTest::StartToRun(terminal, program, scratch.path));
        const double start = Seconds();
        TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 120);
        length = Seconds() - start;
        ASSERT_TRUE(end.exited && end.code == 0) << TestSupport::ScreenText(terminal);
        FaultTest::CheckDatabases(setup.databases, snapshot, true);
    }

    std::mt19937 random(seed);
    const int kills = KillsPerProgram();
    int landed = 0, endedFirst = 0, leftoversSeen = 0, nextRuns = 0;
    std::vector<int> rewrittenTally(setup.databases.size() + 1, 0);
    for (int kill = 1; kill <= kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        Restore(setup, originals);
        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(program, setup.databases);
        TestSupport::PtyTerminal terminal;
        ASSERT_TRUE(FaultTest::StartToRun(terminal, program, scratch.path));
        const double delay = std::uniform_real_distribution<double>(0, length * 1.1)(random);
        TestSupport::Pump(terminal, delay);
        TestSupport::SendSignal(terminal, SIGKILL);
        TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 30);
        ASSERT_TRUE(end.finished);
        const bool completed = end.exited;
        if (completed) {
            ++endedFirst;
            EXPECT_EQ(end.code, 0) << TestSupport::ScreenText(terminal);
        } else {
            ++landed;
            EXPECT_TRUE(end.signalled && end.signalNumber == SIGKILL);
        }
        ++rewrittenTally[static_cast<std::size_t>(FaultTest::CheckDatabases(setup.databases, snapshot, completed))];
        const bool leftovers = !FaultTest::Leftovers(setup).empty();
        if (leftovers) ++leftoversSeen;
        if (leftovers || kill % 5 == 0 || kill == kills) {
            ++nextRuns;
            CheckNextRunCompletes(setup);
        }
        if (::testing::Test::HasFailure()) break;
    }
    std::printf("%s: %d kills tried (%d during the run, %d after it ended; run length %.2f s); "
                "databases left rewritten:",
                FaultTest::NameOf(program), landed + endedFirst, landed, endedFirst, length);
    for (std::size_t n = 0; n < rewrittenTally.size(); ++n) std::printf(" %zu: %d", n, rewrittenTally[n]);
    std::printf("; %d left work files or INDEX.NEW; %d next runs completed\n", leftoversSeen, nextRuns);
}

// The kill at every instant between two file calls: a whole run in a child
// that kills itself when it is about to make the killing-th call.
void KillAtEveryCall(Program program) {
    int total = 0;
    {
        TestSupport::ScratchDirectory scratch;
        FaultTest::MakeSetup(program, 110, 8);
        total = static_cast<int>(FaultTest::RunInProcess(program).trace.size());
    }
    ASSERT_GT(total, 20);
    std::vector<int> rewrittenTally(4, 0);
    for (int killing = 1; killing <= total; killing += FaultTest::SweepStride()) {
        SCOPED_TRACE("killed before call " + std::to_string(killing) + " of " + std::to_string(total));
        TestSupport::ScratchDirectory scratch;
        const FaultTest::Setup setup = FaultTest::MakeSetup(program, 110, 8);
        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(program, setup.databases);
        const auto databaseFiles = FaultTest::DatabaseFiles(setup);
        int calls = 0;
        FaultTest::ChildEnd end = FaultTest::RunInChild(program, 0, [calls, killing](Platform::FileCall call, const std::string&) mutable {
            if (FaultTest::Counted(call) && ++calls == killing) ::raise(SIGKILL);
        });
        ASSERT_TRUE(end.signalled && end.signalNumber == SIGKILL) << "exit " << end.exitCode;
        if (program == Program::Pondrel) {
            EXPECT_TRUE(FaultTest::DatabaseFiles(setup) == databaseFiles) << "a database file was written";
            EXPECT_EQ(FaultTest::RunInProcess(program).status, 0) << "the next run did not complete";
            EXPECT_EQ(FaultTest::Listing(), FaultTest::CompletedListing(setup));
            EXPECT_TRUE(FaultTest::DatabaseFiles(setup) == databaseFiles) << "a database file was written";
        } else {
            ++rewrittenTally[static_cast<std::size_t>(FaultTest::CheckDatabases(setup.databases, snapshot, false))];
            CheckNextRunCompletes(setup);
        }
        if (::testing::Test::HasFailure()) return;
    }
    std::printf("%s: killed before each of its %d file calls in turn (step %d)", FaultTest::NameOf(program), total,
                FaultTest::SweepStride());
    if (program != Program::Pondrel)
        std::printf("; databases left rewritten: 0: %d 1: %d 2: %d 3: %d", rewrittenTally[0], rewrittenTally[1],
                    rewrittenTally[2], rewrittenTally[3]);
    std::printf("\n");
}

TEST(Kills, VelmoraAtEveryFileCall) { KillAtEveryCall(Program::Velmora); }

TEST(Kills, TazorinAtEveryFileCall) { KillAtEveryCall(Program::Tazorin); }

TEST(Kills, PondrelAtEveryFileCall) { KillAtEveryCall(Program::Pondrel); }

TEST(Kills, VelmoraKilledAtRandomInstants) { KillRepeatedly(Program::Velmora, 21); }

TEST(Kills, TazorinKilledAtRandomInstants) { KillRepeatedly(Program::Tazorin, 22); }

}  // namespace
