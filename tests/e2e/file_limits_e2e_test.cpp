// The real programs under a file size limit (ulimit -f): a write past it is
// reported as a full disk, with the error report, the terminal restored and
// the database as it was.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::ReadWholeFile;

constexpr int Rows = 26;
const char* const F5 = "\x1B[15~";

// Starts the program with the file size limit lowered to `limit` bytes; the
// test process itself keeps its own limit (the child inherits the lowered
// one at the fork).
bool StartLimited(TestSupport::PtyTerminal& terminal, const std::string& program, const std::string& directory,
                  rlim_t limit) {
    struct rlimit saved;
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return false;
    struct rlimit lowered = saved;
    lowered.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) return false;
    bool started = TestSupport::StartProgram(terminal, TestSupport::ProgramPath(program), directory, {}, Rows);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    return started;
}

TEST(FileSizeLimit, VelmoraReportsAFullDiskAndRestoresTheTerminal) {
    TestSupport::ScratchDirectory scratch;
    std::vector<DbFiles::IndexRecord> records{TestSupport::MakeHeader(1)};
    for (int i = 0; i < 2000; ++i)
        records.push_back(TestSupport::MakeRecord("Recipe number " + std::to_string(7919 * i % 2000), {"Soups"}, 0, i));
    TestSupport::WriteIndex(scratch.path, records);
    const std::string original = ReadWholeFile("INDEX.MME");

    // The work file of 2,000 titles (about 250 KB) passes the limit; the
    // parameter file does not.
    TestSupport::PtyTerminal terminal;
    ASSERT_TRUE(StartLimited(terminal, "velmora", scratch.path, 64 * 1024));
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Press any key to continue")) << TestSupport::ScreenText(terminal);
    TestSupport::SendKeys(terminal, " ");
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "<F5>")) << TestSupport::ScreenText(terminal);
    TestSupport::WaitForQuiet(terminal);
    TestSupport::SendKeys(terminal, F5);
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Filter out the following characters"))
        << TestSupport::ScreenText(terminal);
    TestSupport::WaitForQuiet(terminal);
    TestSupport::SendKeys(terminal, "\r");

    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 20);
    ASSERT_TRUE(end.finished) << TestSupport::ScreenText(terminal);
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signalNumber;
    EXPECT_EQ(end.code, 1);
    EXPECT_NE(TestSupport::RowText(terminal, 5).find("An error has occured:  61 ,in section:"), std::string::npos)
        << TestSupport::ScreenText(terminal);
    EXPECT_NE(TestSupport::RowText(terminal, 7).find("\"Disk full\""), std::string::npos)
        << TestSupport::ScreenText(terminal);
    EXPECT_TRUE(TestSupport::Cursor(terminal).visible) << "the cursor was left hidden";
    EXPECT_TRUE(TestSupport::EchoIsOn(terminal)) << "the terminal was left in raw mode";

    EXPECT_EQ(ReadWholeFile("INDEX.MME"), original);
    for (const char* name : {"TMP001.TXT", "TMP001.SRT", "INDEX.NEW"})
        EXPECT_FALSE(TestSupport::FileExists(name)) << name << " was left behind";
}

}  // namespace
