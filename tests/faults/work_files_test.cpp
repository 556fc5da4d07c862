// A run that fails on a full disk leaves no work file behind: every write of
// the run driver that comes while TMP001.TXT or TMP001.SRT exists is failed
// in turn, and after each report neither is left.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/host_files.h"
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

}  // namespace
