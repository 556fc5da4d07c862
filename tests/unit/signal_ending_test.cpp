// Every ending on a signal removes the files on the cleanup list before the
// signal's default action: in a forked child that catches signals as a batch
// run does, lists a file and is then ended, the file is gone afterwards, a
// file not listed is still there, and the child's status is the signal's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/signals.h"
#include "tests/support/scratch_directory.h"

namespace {

struct EndingCase {
    const char* name;
    void (*end)();
    int signalNumber;  // what the child must end by
};

const EndingCase Endings[] = {
    // A second signal while the flag is set (a pass that does not look).
    {"second SIGINT", [] {
         Platform::SetInterruptRequested(SIGINT);
         ::raise(SIGINT);
     }, SIGINT},
    {"SIGHUP then SIGTERM", [] {
         ::raise(SIGHUP);
         ::raise(SIGTERM);
     }, SIGTERM},
    // The first signal only sets the flag; the run driver then ends by it.
    {"SIGTERM, then EndOnSignal", [] {
         ::raise(SIGTERM);
         if (!Platform::InterruptRequested()) ::_exit(3);
         Platform::EndOnSignal();
     }, SIGTERM},
    {"EndOnSignal with no signal", [] { Platform::EndOnSignal(); }, SIGINT},
    // A signal held during a critical step arrives when the hold ends.
    {"second SIGQUIT held", [] {
         Platform::SetInterruptRequested(SIGTERM);
         Platform::SignalsHeld held;
         ::raise(SIGQUIT);
     }, SIGQUIT},
    {"crash", [] { ::abort(); }, SIGABRT},
};

TEST(SignalEnding, EveryEndingRemovesTheListedFiles) {
    for (const EndingCase& ending : Endings) {
        SCOPED_TRACE(ending.name);
        TestSupport::ScratchDirectory scratch;
        TestSupport::WriteWholeFile("KEPT.TXT", "not listed");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const struct rlimit noCore = {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            Platform::CatchSignalsWithoutTerminal();
            const int directory = ::open(".", O_RDONLY | O_DIRECTORY);
            const int file = ::openat(directory, "INDEX.NEW", O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (directory < 0 || file < 0) ::_exit(1);
            if (Platform::AddCleanupEntry(directory, "INDEX.NEW") < 0) ::_exit(2);
            ending.end();
            ::_exit(5);  // not ended by the signal
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), ending.signalNumber);
        EXPECT_FALSE(TestSupport::FileExists("INDEX.NEW")) << "the listed file was left";
        EXPECT_TRUE(TestSupport::FileExists("KEPT.TXT"));
    }
}

}  // namespace
