// A run that fails leaves no work file behind: every write of the run
// driver that comes while TMP001.TXT or TMP001.SRT exists is failed in turn
// with a full disk, and every other call of that time with EIO or EACCES,
// and after each report neither is left. A run stopped by a signal in any
// of its passes leaves none either.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/host_files.h"
#include "platform/signals.h"
#include "tests/faults/collection_checks.h"
#include "tests/faults/fault_collection.h"
#include "tests/faults/run_harness.h"
#include "tests/support/scratch_directory.h"

namespace {

using FaultTest::EndsWith;
using FaultTest::Program;

std::vector<std::string> WorkFilesLeft() {
    std::vector<std::string> names;
    for (const auto& name : FaultTest::Listing())
        if (name.rfind("TMP001.", 0) == 0) names.push_back(name);
    return names;
}

// The 1-based numbers of the counted calls made while a work file existed:
// from the creation of TMP001.TXT to the removal of TMP001.SRT.
std::vector<int> CallsWhileWorkFilesExist(const std::vector<FaultTest::TracedCall>& trace) {
    std::vector<int> calls;
    bool open = false;
    int number = 0;
    for (const FaultTest::TracedCall& traced : trace) {
        if (!FaultTest::Counted(traced.call)) continue;
        ++number;
        if (traced.call == Platform::FileCall::Open && EndsWith(traced.path, "TMP001.TXT")) open = true;
        if (open && traced.call == Platform::FileCall::Write) calls.push_back(number);
        if (traced.call == Platform::FileCall::Delete && EndsWith(traced.path, "TMP001.SRT")) open = false;
    }
    return calls;
}

// The counted calls of that time that are not writes.
std::vector<int> OtherCallsWhileWorkFilesExist(const std::vector<FaultTest::TracedCall>& trace) {
    std::vector<int> calls;
    bool open = false;
    int number = 0;
    for (const FaultTest::TracedCall& traced : trace) {
        if (!FaultTest::Counted(traced.call)) continue;
        ++number;
        if (traced.call == Platform::FileCall::Open && EndsWith(traced.path, "TMP001.TXT")) open = true;
        if (open && traced.call != Platform::FileCall::Write) calls.push_back(number);
        if (traced.call == Platform::FileCall::Delete && EndsWith(traced.path, "TMP001.SRT")) open = false;
    }
    return calls;
}

// Each failing run starts from the collection as it was made: a database a
// run already sorted is left as it is by the next (nothing to replace), so
// its calls would not be those of the trace.
void FullDiskLeavesNoWorkFile(Program program) {
    FaultTest::RunResult clean;
    {
        TestSupport::ScratchDirectory trial;
        FaultTest::MakeSetup(program, 40, 17);
        clean = FaultTest::RunInProcess(program);
        ASSERT_EQ(clean.status, 0);
    }
    const std::vector<int> failing = CallsWhileWorkFilesExist(clean.trace);
    ASSERT_FALSE(failing.empty()) << "no write while the work files existed";
    for (int call : failing) {
        TestSupport::ScratchDirectory scratch;
        FaultTest::MakeSetup(program, 40, 17);
        FaultTest::RunResult run = FaultTest::RunInProcess(program, call, ENOSPC);
        EXPECT_EQ(run.status, 1) << FaultTest::NameOf(program) << ", write " << call;
        EXPECT_EQ(WorkFilesLeft(), std::vector<std::string>{}) << FaultTest::NameOf(program) << ", write " << call;
        if (::testing::Test::HasFailure()) return;
    }
    std::printf("%s: %zu full-disk failures while the work files existed\n", FaultTest::NameOf(program),
                failing.size());
}

TEST(WorkFiles, VelmoraFullDiskLeavesNone) { FullDiskLeavesNoWorkFile(Program::Velmora); }

TEST(WorkFiles, PondrelFullDiskLeavesNone) { FullDiskLeavesNoWorkFile(Program::Pondrel); }

void AnyFailureLeavesNoWorkFile(Program program) {
    FaultTest::RunResult clean;
    {
        TestSupport::ScratchDirectory trial;
        FaultTest::MakeSetup(program, 40, 17);
        clean = FaultTest::RunInProcess(program);
        ASSERT_EQ(clean.status, 0);
    }
    const std::vector<int> failing = OtherCallsWhileWorkFilesExist(clean.trace);
    ASSERT_FALSE(failing.empty());
    for (int call : failing) {
        const int errnoValue = call % 2 ? EIO : EACCES;
        TestSupport::ScratchDirectory scratch;
        FaultTest::MakeSetup(program, 40, 17);
        FaultTest::RunResult run = FaultTest::RunInProcess(program, call, errnoValue);
        EXPECT_EQ(run.status, 1) << FaultTest::NameOf(program) << ", call " << call;
        EXPECT_EQ(WorkFilesLeft(), std::vector<std::string>{}) << FaultTest::NameOf(program) << ", call " << call;
        EXPECT_EQ(run.descriptorsLeft, 0) << FaultTest::NameOf(program) << ", call " << call;
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(WorkFiles, VelmoraAnyFailureLeavesNone) { AnyFailureLeavesNoWorkFile(Program::Velmora); }

TEST(WorkFiles, PondrelAnyFailureLeavesNone) { AnyFailureLeavesNoWorkFile(Program::Pondrel); }

// A signal that comes in each pass: its mark is set at the first call named
// (as the handler sets it), the pass stops at its next look, and the
// program ends by the signal with no work file left.
TEST(WorkFiles, ARunStoppedInAnyPassLeavesNone) {
    struct Case {
        Program program;
        Platform::FileCall call;
        const char* name;  // the end of the call's path
        const char* pass;
    };
    const Case cases[] = {
        {Program::Velmora, Platform::FileCall::Write, "TMP001.TXT", "the rewrite's build"},
        {Program::Velmora, Platform::FileCall::Open, "TMP001.SRT", "the rewrite's sort"},
        {Program::Velmora, Platform::FileCall::Write, "INDEX.NEW", "the rewrite"},
        {Program::Pondrel, Platform::FileCall::Write, "TMP001.TXT", "the build"},
        {Program::Pondrel, Platform::FileCall::Open, "TMP001.SRT", "the sort"},
        {Program::Pondrel, Platform::FileCall::Write, "DUPES.TXT", "the duplicate search"},
        {Program::Pondrel, Platform::FileCall::Open, "TITLES.TXT", "the title list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FaultTest::NameOf(c.program)) + ", " + c.pass);
        TestSupport::ScratchDirectory scratch;
        FaultTest::MakeSetup(c.program, 40, 17);
        bool marked = false;
        FaultTest::ChildEnd end =
            FaultTest::RunInChild(c.program, SIGINT, [&](Platform::FileCall call, const std::string& path) {
                if (marked || call != c.call || !EndsWith(path, c.name)) return;
                marked = true;
                Platform::SetInterruptRequested(SIGINT);
            });
        EXPECT_TRUE(end.signalled);
        EXPECT_EQ(end.signalNumber, SIGINT);
        EXPECT_EQ(WorkFilesLeft(), std::vector<std::string>{});
    }
}

}  // namespace
