// velmora's title list over 330,000 recipes: a work file larger than the
// sort's memory, sorted through run files beside it (TMP001.R01, ...). A
// failure while a run file is written removes the run files and is reported;
// a kill leaves them, and the next run completes and leaves none behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/host_files.h"
#include "tests/faults/collection_checks.h"
#include "tests/faults/fault_collection.h"
#include "tests/faults/fault_scale.h"
#include "tests/faults/run_harness.h"
#include "tests/support/scratch_directory.h"

namespace {

using FaultTest::EndsWith;
using FaultTest::Program;
using TestSupport::ReadWholeFile;

// Both tests assert that a second run file appears, so a number too small for that makes them
// fail.
constexpr int RecipesPerDatabase = 110000;

// The prefix matches TMP001.R01 and its successors but neither TMP001.TXT nor TMP001.SRT.
std::vector<std::string> RunFilesLeft() {
    std::vector<std::string> names;
    for (const auto& name : FaultTest::Listing())
        if (name.rfind("TMP001.R", 0) == 0) names.push_back(name);
    return names;
}

// Runs without a fault in the directory as the broken run left it. The snapshot is taken anew
// because that run may already have replaced some of the indexes.
void ExpectNextRunCompletes(const FaultTest::Setup& setup) {
    const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(setup.program, setup.databases);
    FaultTest::RunResult run = FaultTest::RunInProcess(setup.program);
    ASSERT_EQ(run.status, 0) << "the next run did not complete";
    FaultTest::CheckDatabases(setup.databases, snapshot, true);
    // Comparing the whole listing catches a leftover run file as well as a missing report.
    EXPECT_EQ(FaultTest::Listing(), FaultTest::CompletedListing(setup));
    // Read after the run, since the expected title list is built from the indexes it left.
    std::vector<std::string> sorted;
    for (const auto& database : setup.databases) sorted.push_back(ReadWholeFile(database.IndexPath()));
    EXPECT_EQ(FaultTest::FirstLineDifference(ReadWholeFile("TITLES.TXT"), FaultTest::TitleList(setup.databases, sorted)), "");
}

TEST(SortRuns, KilledWhileTheRunFilesAreWrittenTheNextRunCleansUp) {
    if (FaultTest::SanitizerBuild) GTEST_SKIP() << "too large for a sanitizer build";
    TestSupport::ScratchDirectory scratch;
    const FaultTest::Setup setup = FaultTest::MakeSetup(Program::Velmora, RecipesPerDatabase, 41);
    const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(Program::Velmora, setup.databases);
    // Killed as the second run file is about to be created.
    FaultTest::ChildEnd end = FaultTest::RunInChild(Program::Velmora, 0, [](Platform::FileCall call, const std::string& path) {
        // The observer acts before the open is made, so the first run file exists and the second
        // does not. SIGKILL cannot be caught, so no cleanup code gets to run.
        if (call == Platform::FileCall::Open && EndsWith(path, "TMP001.R02")) ::raise(SIGKILL);
    });
    ASSERT_TRUE(end.signalled && end.signalNumber == SIGKILL) << "no second run file was made (exit " << end.exitCode << ")";
    EXPECT_EQ(FaultTest::CheckDatabases(setup.databases, snapshot, false), 3);
    // Shows that there is something to clean up; without it the next run could pass with nothing
    // to remove.
    EXPECT_FALSE(RunFilesLeft().empty());
    ExpectNextRunCompletes(setup);
}

TEST(SortRuns, FailureWhileARunFileIsWrittenRemovesTheRunFiles) {
    if (FaultTest::SanitizerBuild) GTEST_SKIP() << "too large for a sanitizer build";
    TestSupport::ScratchDirectory scratch;
    const FaultTest::Setup setup = FaultTest::MakeSetup(Program::Velmora, RecipesPerDatabase, 41);
    const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(Program::Velmora, setup.databases);
    // The injection counts calls; find the first write of the second run file.
    FaultTest::RunResult clean;
    {
        // The trial has a directory of its own because a clean run rewrites the databases. Size
        // and seed are those of the real setup, so that a call has the same number in both runs.
        TestSupport::ScratchDirectory trial;
        FaultTest::MakeSetup(Program::Velmora, RecipesPerDatabase, 41);
        clean = FaultTest::RunInProcess(Program::Velmora);
        ASSERT_EQ(clean.status, 0);
    }
    // Stays 0 until the write is found, which also ends the loop. The trace is indexed from 0 and
    // the injection counts from 1, so a write at index 499 gives 500.
    int failing = 0;
    for (std::size_t i = 0; i < clean.trace.size() && !failing; ++i)
        if (clean.trace[i].call == Platform::FileCall::Write && EndsWith(clean.trace[i].path, "TMP001.R02"))
            failing = static_cast<int>(i) + 1;
    ASSERT_GT(failing, 0) << "no second run file was written";
    // Same default call class as the clean run; with another class the number would point at a
    // different call.
    FaultTest::RunResult run = FaultTest::RunInProcess(Program::Velmora, failing, ENOSPC);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.descriptorsLeft, 0);
    EXPECT_EQ(FaultTest::CheckDatabases(setup.databases, snapshot, false), 3);
    // Unlike after a kill, the program is still running when the write fails, so it must remove
    // the run files itself, before the next run.
    EXPECT_EQ(RunFilesLeft(), std::vector<std::string>{});
    EXPECT_FALSE(TestSupport::FileExists("TMP001.SRT")) << "an incomplete sorted file was left";
    ExpectNextRunCompletes(setup);
}

}  // namespace
