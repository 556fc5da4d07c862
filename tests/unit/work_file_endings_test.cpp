// What each ending of a run leaves of the work files: the passes of a run
// (build, a sort in several runs, a reader) stopped by an interrupt or a
// failed file call at each of their steps, a run that succeeds, and an
// ending on a signal (the cleanup list).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "dbfiles/work_file.h"
#include "platform/buffered_io.h"
#include "platform/directory.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "shell/path_table.h"
#include "tests/support/fault_hook_guard.h"
#include "tests/support/fixtures.h"
#include "tests/support/interrupt_mark.h"
#include "tests/support/scratch_directory.h"

namespace {

using Platform::FileCall;

// The files of the current directory named TMP001.*: the work files and the
// sort's run files.
std::vector<std::string> WorkFilesLeft() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("TMP001.", 0) == 0) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool HasRunFiles() {
    for (const std::string& name : WorkFilesLeft())
        if (name.rfind("TMP001.R", 0) == 0) return true;
    return false;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A database of 2,000 dishes: with the small limits below its work file is
// sorted in several runs and merged through intermediate ones.
void WriteDishes() {
    std::vector<DbFiles::IndexRecord> records{TestSupport::MakeHeader()};
    for (int i = 0; i < 2000; ++i) records.push_back(TestSupport::MakeRecord("Dish " + std::to_string(i * 7919 % 2000), {}));
    TestSupport::WriteIndex(".", records);
}

const DbFiles::SortLimits SmallRuns{64u << 10, 3};

DbFiles::GatherRules AllTitles() {
    return {[](const DbFiles::IndexRecord&) { return true; }, [](std::string_view title) { return Shell::UpperCase(title); }};
}

// The passes as a run driver takes them: the build, the sort, a reader of
// TMP001.SRT that looks for an interrupt at every line.
void Passes(const Platform::Directory& working) {
    DbFiles::BuildWorkFile(working, {".\\"}, AllTitles());
    DbFiles::SortWorkFile(working, SmallRuns);
    Platform::BufferedReader sorted = Platform::OpenTextFile(DbFiles::SortedFileName);
    for (std::string line; Platform::ReadLine(sorted, line);) Platform::StopIfInterrupted();
}

struct Step {
    const char* pass;
    FileCall call;
    const char* name;  // the end of the path the call is made on
};

// One step of each pass, and the steps between them.
const Step Steps[] = {
    {"the build, its first write", FileCall::Write, "TMP001.TXT"},
    {"the build, its close", FileCall::Close, "TMP001.TXT"},
    {"the sort, a run file written", FileCall::Write, "TMP001.R02"},
    {"the sort, an intermediate merge", FileCall::Open, "TMP001.R06"},
    {"the sort, a run file removed", FileCall::Delete, "TMP001.R01"},
    {"the sort, the merge into the output", FileCall::Write, "TMP001.SRT"},
    {"the sort, removing TMP001.TXT", FileCall::Delete, "TMP001.TXT"},
    {"the reader", FileCall::Read, "TMP001.SRT"},
};

TEST(WorkFileEndings, AnInterruptOrAFailureInAnyPassLeavesNoWorkFile) {
    for (const Step& step : Steps) {
        for (bool interrupt : {true, false}) {
            SCOPED_TRACE(std::string(step.pass) + (interrupt ? ", interrupted" : ", failed"));
            TestSupport::ScratchDirectory scratch;
            WriteDishes();
            TestSupport::FaultHookGuard unhook;
            TestSupport::InterruptMark mark;
            bool reached = false;
            {
                DbFiles::WorkFilesOfRun run;
                Platform::SetFaultHook([&](FileCall call, const std::string& path) {
                    if (reached || call != step.call || !EndsWith(path, step.name)) return 0;
                    reached = true;
                    if (!interrupt) return EIO;
                    Platform::SetInterruptRequested(SIGINT);
                    return 0;
                });
                const Platform::Directory working = Platform::OpenCurrentDirectory();
                if (interrupt)
                    EXPECT_THROW(Passes(working), Platform::Interrupted);
                else
                    EXPECT_THROW(Passes(working), Platform::RunTimeError);
                Platform::SetFaultHook(nullptr);
                EXPECT_TRUE(reached);
                // The pass's own files went as it unwound.
                EXPECT_FALSE(HasRunFiles());
            }
            // The files held for the next pass went with the run.
            EXPECT_EQ(WorkFilesLeft(), std::vector<std::string>{});
        }
    }
}

TEST(WorkFileEndings, ASuccessfulRunRemovesWhatItMadeOnly) {
    TestSupport::ScratchDirectory scratch;
    WriteDishes();
    {
        DbFiles::WorkFilesOfRun run;
        Passes(Platform::OpenCurrentDirectory());
        // Between the passes: the sorted file for its readers, nothing else.
        EXPECT_EQ(WorkFilesLeft(), std::vector<std::string>{"TMP001.SRT"});
        DbFiles::RemoveWorkFiles();
        EXPECT_EQ(WorkFilesLeft(), std::vector<std::string>{});
        // A sorted file this run did not make is not its to remove.
        TestSupport::WriteWholeFile("TMP001.SRT", "someone else's\r\n");
        DbFiles::RemoveWorkFiles();
    }
    EXPECT_EQ(TestSupport::ReadWholeFile("TMP001.SRT"), "someone else's\r\n");
}

// What the signal handler does before the default action, at each step:
// every work file and run file that exists then is removed.
TEST(WorkFileEndings, AnEndingOnASignalRemovesEveryWorkFile) {
    for (const Step& step : Steps) {
        SCOPED_TRACE(step.pass);
        TestSupport::ScratchDirectory scratch;
        WriteDishes();
        TestSupport::FaultHookGuard unhook;
        std::vector<std::string> existed, left;
        bool reached = false;
        DbFiles::WorkFilesOfRun run;
        Platform::SetFaultHook([&](FileCall call, const std::string& path) {
            if (reached || call != step.call || !EndsWith(path, step.name)) return 0;
            reached = true;
            existed = WorkFilesLeft();
            Platform::RunCleanupEntries();
            left = WorkFilesLeft();
            return EIO;  // the program would be gone: the pass goes no further
        });
        EXPECT_THROW(Passes(Platform::OpenCurrentDirectory()), Platform::RunTimeError);
        Platform::SetFaultHook(nullptr);
        EXPECT_TRUE(reached);
        EXPECT_FALSE(existed.empty());
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}

}  // namespace
