// A pass stopped by a signal: its report keeps what it holds, and the run
// driver's one catch ends the program by that signal.
#include "shell/interrupted_pass.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/buffered_io.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"
#include "shell/flow.h"
#include "zapper/tazorin_profile.h"
#include "tests/support/interrupt_mark.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_keys.h"

namespace {

using TestSupport::ReadWholeFile;

// A report pass as the programs have them: a head, then records until the
// pass stops; the tail only after the last record.
void ReportPass(int stopAtRecord, bool interrupt) {
    Platform::BufferedWriter report = Platform::CreateTextFileIn(Platform::OpenCurrentDirectory(), "REPORT.TXT");
    Platform::WriteLine(report, "head");
    Shell::KeepReportOnInterrupt(report, [&] {
        for (int record = 1; record <= 3; ++record) {
            if (record == stopAtRecord) {
                if (!interrupt) throw Platform::RunTimeError(Platform::ErrorDiskFull);
                Platform::SetInterruptRequested(SIGINT);
            }
            Platform::StopIfInterrupted();
            Platform::WriteLine(report, "record " + std::to_string(record));
        }
    });
    Platform::WriteLine(report, "tail");
    Platform::Finish(report);
}

TEST(InterruptedPass, TheReportKeepsWhatItHoldsOnlyWhenAnInterruptStopsThePass) {
    {
        TestSupport::ScratchDirectory scratch;
        TestSupport::InterruptMark mark;
        EXPECT_THROW(ReportPass(3, true), Platform::Interrupted);
        EXPECT_EQ(ReadWholeFile("REPORT.TXT"), "head\r\nrecord 1\r\nrecord 2\r\n");
    }
    {
        // A failure is no interrupt: the report is dropped unfinished.
        TestSupport::ScratchDirectory scratch;
        EXPECT_THROW(ReportPass(3, false), Platform::RunTimeError);
        EXPECT_EQ(ReadWholeFile("REPORT.TXT"), "");
    }
    {
        TestSupport::ScratchDirectory scratch;
        ReportPass(0, true);
        EXPECT_EQ(ReadWholeFile("REPORT.TXT"), "head\r\nrecord 1\r\nrecord 2\r\nrecord 3\r\ntail\r\n");
    }
}

Shell::RunSummary DriverStoppedBySignal(Shell::ProgramState& state) {
    state.marks.Section = 3100;
    ReportPass(2, true);
    return {};
}

TEST(InterruptedPass, TheRunDriverEndsTheProgramByTheSignal) {
    TestSupport::ScratchDirectory scratch;
    EXPECT_EXIT(
        {
            Shell::ProgramProfile profile = Zapper::TazorinProfile();
            profile.runDriver = DriverStoppedBySignal;
            TestSupport::ScriptedKeys keys({"\x1B"});
            Shell::RunProgram(profile);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
    EXPECT_EQ(ReadWholeFile("REPORT.TXT"), "head\r\nrecord 1\r\n");
}

}  // namespace
