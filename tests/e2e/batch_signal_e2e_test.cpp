// A real batch run of velmora over two databases, signalled once the new
// index of one of them has been begun (its INDEX.NEW seen by inotify): it
// ends by that signal, leaves no INDEX.NEW and no work file, and its last
// line on standard error names exactly the databases whose index the run
// replaced before it stopped.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::ReadWholeFile;

// Waits (up to timeoutSeconds) for a file of the given name to be created in
// the directory watched by the inotify descriptor.
bool WaitForCreation(int watcher, const std::string& name, double timeoutSeconds) {
    alignas(inotify_event) char buffer[4096];
    for (int waits = 0; waits < static_cast<int>(timeoutSeconds * 10); ++waits) {
        pollfd ready{watcher, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        ssize_t got = ::read(watcher, buffer, sizeof buffer);
        for (ssize_t at = 0; got > 0 && at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name == event->name) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

std::string LastLine(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t end = text.rfind('\n');
    return end == std::string::npos ? text : text.substr(end + 1);
}

TEST(BatchSignalEndToEnd, TheLastLineSaysWhichDatabasesTheRunReplaced) {
    const struct {
        const char* name;
        int signalNumber;
        const char* watched;  // the database whose INDEX.NEW is waited for
    } cases[] = {
        {"SIGTERM while MAIN\\ is sorted", SIGTERM, "MAIN"},
        {"SIGHUP while SIDE\\ is sorted", SIGHUP, "SIDE"},
        {"SIGINT while SIDE\\ is sorted", SIGINT, "SIDE"},
    };
    std::vector<DbFiles::IndexRecord> records = {TestSupport::MakeHeader()};
    const auto& samples = TestSupport::SampleRecipes();
    for (int i = 0; i < 60000; ++i)
        records.push_back(
            TestSupport::MakeRecord(samples[i % samples.size()].title, {}, 0, static_cast<std::uint32_t>(i)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScratchDirectory scratch;
        TestSupport::WriteIndex(scratch.path + "/MAIN", records);
        TestSupport::WriteIndex(scratch.path + "/SIDE", records);
        const std::string original = ReadWholeFile("MAIN/INDEX.MME");

        const int watcher = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watcher, 0);
        ASSERT_GE(::inotify_add_watch(watcher, (scratch.path + "/" + c.watched).c_str(), IN_CREATE), 0);
        TestSupport::PipedProgram running =
            TestSupport::StartPiped(TestSupport::ProgramPath("velmora"), scratch.path, {"-b", "main/", "side/"});
        ASSERT_GE(running.pid, 0);
        const bool rewriting = WaitForCreation(watcher, "INDEX.NEW", 60);
        ::close(watcher);
        ::kill(running.pid, c.signalNumber);
        TestSupport::PipedEnd end = TestSupport::FinishPiped(running);
        ASSERT_TRUE(rewriting) << "no INDEX.NEW was made";
        ASSERT_TRUE(end.finished);
        EXPECT_TRUE(end.signalled && end.signalNumber == c.signalNumber) << end.code << " " << end.err;

        // What the line must say is what the indexes show.
        std::vector<std::string> replaced;
        // Each named as the command line gave it.
        for (const auto& [database, given] : {std::pair{"MAIN", "main/"}, std::pair{"SIDE", "side/"}}) {
            EXPECT_FALSE(TestSupport::FileExists(std::string(database) + "/INDEX.NEW")) << database;
            if (ReadWholeFile(std::string(database) + "/INDEX.MME") != original)
                replaced.push_back("\"" + std::string(given) + "\"");
        }
        std::string expected = "velmora: interrupted; ";
        if (replaced.empty()) expected += "the databases are as they were";
        else if (replaced.size() == 1) expected += replaced[0] + " was rewritten, the other databases are as they were";
        else expected += replaced[0] + " and " + replaced[1] + " were rewritten";
        EXPECT_EQ(LastLine(end.err), expected) << end.err;
        if (std::string(c.watched) == "SIDE") {
            EXPECT_FALSE(replaced.empty()) << "MAIN\\ was finished first";
        }
        EXPECT_FALSE(TestSupport::FileExists("TMP001.TXT"));
        EXPECT_FALSE(TestSupport::FileExists("TMP001.SRT"));
        EXPECT_FALSE(TestSupport::FileExists("VELM.PRM"));
    }
}

}  // namespace
