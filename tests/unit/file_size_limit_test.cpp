// A write past the file size limit (ulimit -f) with SIGXFSZ ignored, as the
// programs run: error 61 "Disk full", in a child so that the limit binds
// nothing else.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "tests/support/scratch_directory.h"

namespace {

TEST(FileSizeLimit, WritePastTheLimitIsDiskFull) {
    TestSupport::ScratchDirectory scratch;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        const std::string block(1000, 'x');
        try {
            Platform::File file = Platform::OpenFile("TMP001.TXT", Platform::OpenMode::CreateTruncate);
            for (int i = 0; i < 10; ++i) Platform::WriteAll(file, block.data(), block.size());
        } catch (const Platform::RunTimeError& error) {
            ::_exit(error.number);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), Platform::ErrorDiskFull);
    EXPECT_EQ(TestSupport::ReadWholeFile("TMP001.TXT").size(), 4096u) << "written up to the limit";
}

}  // namespace
