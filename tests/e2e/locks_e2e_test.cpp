// The locks of runs between real processes, run the way a script runs
// them (no terminal). This test process is the other program: it holds a
// database's lock before the program starts, so the program meets it at its
// start; a program that waits (--wait) says so on standard error, which the
// test reads before it lets the lock go or sends a signal. Nothing sleeps.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/directory_lock.h"
#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/batch_output.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using Platform::DirectoryLock;
using Platform::LockKind;
using Platform::LockResult;
using TestSupport::MakeHeader;
using TestSupport::MakeRecord;
using TestSupport::PipedEnd;
using TestSupport::ReadWholeFile;

std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        if (entry.is_regular_file()) files[entry.path().string()] = ReadWholeFile(entry.path().string());
    return files;
}

// DB\ with recipes out of order and a category file, and the output in OUT\.
struct Database {
    TestSupport::ScratchDirectory scratch;
    Database() {
        TestSupport::WriteIndex("DB", {MakeHeader(), MakeRecord("Soup", {"Soups"}), MakeRecord("Bread", {"Breads"})});
        TestSupport::WriteCategoryFile("DB", {"Soups", "Breads"});
        fs::create_directory("OUT");
    }
};

std::vector<std::string> Arguments(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-b", "-o", "OUT/"});
    arguments.push_back("db/");
    return arguments;
}

PipedEnd RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    return TestSupport::RunPiped(TestSupport::ProgramPath(program), fs::current_path().string(), arguments);
}

DirectoryLock Held(LockKind kind) {
    DirectoryLock lock;
    EXPECT_EQ(Platform::TryLockDirectory("DB\\", kind, lock), LockResult::Taken);
    return lock;
}

// This process as a holder is named: "e2e_tests (pid 123)".
std::string ThisProcess() {
    std::string name = ReadWholeFile("/proc/self/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name + " (pid " + std::to_string(::getpid()) + ")";
}

// Reads the program's standard error until it holds `text` (or the pipe
// ends); what was read is kept in `err`.
bool ReadUntil(TestSupport::PipedProgram& running, const std::string& text, std::string& err) {
    while (err.find(text) == std::string::npos) {
        pollfd stream = {running.err, POLLIN, 0};
        if (::poll(&stream, 1, 30000) <= 0) return false;
        char buffer[512];
        const ssize_t got = ::read(running.err, buffer, sizeof buffer);
        if (got <= 0) return false;
        err.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// A database another program holds ends a batch run that needs it in a way
// the holder does not share with status 75, the holder named, nothing
// changed; a run that only reads (pondrel, a preview) shares a reader's
// lock.
TEST(RunLocksEndToEnd, ABatchRunMeetingADatabaseInUseEndsWith75) {
    struct Case {
        const char* program;
        std::vector<std::string> options;
        LockKind held;
        bool refused;
    };
    const Case cases[] = {
        {"velmora", {}, LockKind::Exclusive, true},  {"velmora", {}, LockKind::Shared, true},
        {"tazorin", {}, LockKind::Shared, true},     {"pondrel", {}, LockKind::Exclusive, true},
        {"pondrel", {}, LockKind::Shared, false},    {"velmora", {"-n"}, LockKind::Shared, false},
        {"tazorin", {"-n"}, LockKind::Shared, false}, {"velmora", {"--wait=0"}, LockKind::Shared, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.held == LockKind::Shared ? ", read by another" : ", held"));
        Database database;
        const auto before = Snapshot();
        DirectoryLock lock = Held(c.held);
        const PipedEnd end = RunProgram(c.program, Arguments(c.options));
        ASSERT_TRUE(end.finished);
        if (!c.refused) {
            EXPECT_EQ(end.code, 0) << end.err;
            continue;
        }
        EXPECT_EQ(end.code, 75);
        // The settings line comes first, then nothing: the run never began.
        EXPECT_EQ(TestSupport::WithoutSettingsLine(end.out), "");
        EXPECT_EQ(end.err, std::string(c.program) + ": \"db/\" is in use by " + ThisProcess() + "; nothing was changed\n");
        EXPECT_TRUE(Snapshot() == before) << "a file was made or changed";
    }
}

// --wait: the run says that it waits, and goes on once the holder lets go;
// a signal ends the wait, with nothing changed.
TEST(RunLocksEndToEnd, AWaitingRunGoesOnWhenTheHolderLetsGoAndASignalEndsIt) {
    for (const std::vector<std::string>& arguments :
         {Arguments({"--wait"}), Arguments({"--wait=3600"}), std::vector<std::string>{"--restore", "db/", "1", "--wait"}}) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        Database database;
        const bool restore = arguments[0] == "--restore";
        if (restore) {
            ASSERT_EQ(RunProgram("velmora", Arguments({})).code, 0) << "a kept index to restore";
        }
        const std::string index = ReadWholeFile("DB/INDEX.MME");
        DirectoryLock lock = Held(LockKind::Exclusive);
        TestSupport::PipedProgram running =
            TestSupport::StartPiped(TestSupport::ProgramPath("velmora"), fs::current_path().string(), arguments);
        std::string err;
        ASSERT_TRUE(ReadUntil(running, "; waiting\n", err)) << err;
        EXPECT_EQ(err, "velmora: \"db/\" is in use by " + ThisProcess() + "; waiting\n");
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), index) << "changed while waiting";
        lock = DirectoryLock();
        const PipedEnd end = TestSupport::FinishPiped(running);
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, 0) << end.err;
        EXPECT_NE(ReadWholeFile("DB/INDEX.MME"), index) << "the run did not go on";
    }
    Database database;
    const auto before = Snapshot();
    DirectoryLock lock = Held(LockKind::Exclusive);
    TestSupport::PipedProgram running =
        TestSupport::StartPiped(TestSupport::ProgramPath("tazorin"), fs::current_path().string(), Arguments({"--wait"}));
    std::string err;
    ASSERT_TRUE(ReadUntil(running, "; waiting\n", err)) << err;
    ::kill(running.pid, SIGINT);
    const PipedEnd end = TestSupport::FinishPiped(running);
    ASSERT_TRUE(end.finished);
    EXPECT_TRUE(end.signalled && end.signalNumber == SIGINT);
    EXPECT_TRUE(Snapshot() == before);
}

// --history reads beside readers; a replacement under way (an exclusive
// lock) has the database in use.
TEST(RunLocksEndToEnd, HistoryReadsBesideReadersAndNotBesideAReplacement) {
    Database database;
    ASSERT_EQ(RunProgram("velmora", Arguments({})).code, 0);
    {
        DirectoryLock lock = Held(LockKind::Shared);
        EXPECT_EQ(RunProgram("velmora", {"--history", "db/"}).code, 0);
    }
    DirectoryLock lock = Held(LockKind::Exclusive);
    const PipedEnd end = RunProgram("tazorin", {"--history", "db/"});
    EXPECT_EQ(end.code, 75);
    EXPECT_EQ(end.out, "");
    EXPECT_EQ(end.err, "tazorin: \"db/\" is in use by " + ThisProcess() + "; nothing was listed\n");
}

}  // namespace
