// Who holds a directory's lock: the lines of /proc/locks read from a table
// of cases, then a real child process that holds a lock (told through a
// pipe) named by its pid and program; and the test lock of a path check,
// which keeps nothing.
#include "platform/lock_holder.h"

#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_directory.h"

namespace {

using Platform::LockKind;
using Platform::LockResult;

TEST(LockHolder, TheLineOfTheDirectorysDeviceAndInodeInTheWay) {
    const std::uint64_t device = makedev(0xfe, 0x01);
    const std::uint64_t inode = 10969234;
    struct Case {
        const char* what;
        std::string locks;
        LockKind wanted;
        int pid;
    };
    const Case cases[] = {
        {"an exclusive holder", "1: FLOCK  ADVISORY  WRITE 4242 fe:01:10969234 0 EOF\n", LockKind::Shared, 4242},
        {"a reader, for an exclusive lock", "1: FLOCK  ADVISORY  READ 77 fe:01:10969234 0 EOF\n", LockKind::Exclusive, 77},
        {"a reader is no holder in a reader's way", "1: FLOCK  ADVISORY  READ 77 fe:01:10969234 0 EOF\n",
         LockKind::Shared, 0},
        {"another inode", "1: FLOCK  ADVISORY  WRITE 4242 fe:01:10969235 0 EOF\n", LockKind::Shared, 0},
        {"another device", "1: FLOCK  ADVISORY  WRITE 4242 fe:02:10969234 0 EOF\n", LockKind::Shared, 0},
        {"a record lock, not flock", "1: POSIX  ADVISORY  WRITE 4242 fe:01:10969234 0 EOF\n", LockKind::Shared, 0},
        {"a waiter, then the holder",
         "1: FLOCK  ADVISORY  WRITE 9 fe:01:10969234 0 EOF\n1: -> FLOCK  ADVISORY  WRITE 8 fe:01:10969234 0 EOF\n",
         LockKind::Exclusive, 9},
        {"only a waiter", "1: -> FLOCK  ADVISORY  WRITE 8 fe:01:10969234 0 EOF\n", LockKind::Exclusive, 0},
        {"a holder of another pid namespace", "1: FLOCK  ADVISORY  WRITE 0 fe:01:10969234 0 EOF\n",
         LockKind::Exclusive, 0},
        {"among others, without a final newline",
         "1: FLOCK  ADVISORY  WRITE 5 08:01:77 0 EOF\n2: FLOCK  ADVISORY  WRITE 31 fe:01:10969234 0 EOF",
         LockKind::Exclusive, 31},
        {"a line cut short", "1: FLOCK  ADVISORY  WRITE 4242\n", LockKind::Exclusive, 0},
        {"nothing", "", LockKind::Exclusive, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::HolderInLockList(c.locks, device, inode, c.wanted).pid, c.pid) << c.what;
}

std::string CommOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// A child holds DB\ exclusively and says so through a pipe; the parent's
// test lock finds it in use and names the child. Once the child is gone the
// test lock is taken and let go, and nobody holds the directory.
TEST(LockHolder, AChildsLockIsNamedAndATestLockKeepsNothing) {
    TestSupport::ScratchDirectory scratch;
    std::filesystem::create_directory("DB");
    if (!std::filesystem::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks on this host";
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        Platform::DirectoryLock lock;
        const char report = Platform::TryLockDirectory("DB\\", LockKind::Exclusive, lock) == LockResult::Taken ? 'T' : 'U';
        if (::write(ready[1], &report, 1) != 1) ::_exit(3);
        char ignored;
        while (::read(release[0], &ignored, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char report = '?';
    ASSERT_EQ(::read(ready[0], &report, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(report, 'T');

    const Platform::Directory directory = Platform::OpenDirectoryToLock("DB\\");
    EXPECT_EQ(Platform::TestLock(directory, LockKind::Shared), LockResult::InUse);
    const Platform::LockHolder holder = Platform::HolderOfLock(directory, LockKind::Shared);
    EXPECT_EQ(holder.pid, child);
    EXPECT_EQ(holder.program, CommOf(child));

    ::close(release[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(Platform::TestLock(directory, LockKind::Exclusive), LockResult::Taken);
    EXPECT_EQ(Platform::HolderOfLock(directory, LockKind::Exclusive).pid, 0) << "the test lock was kept";
    Platform::DirectoryLock other;
    EXPECT_EQ(Platform::TryLockDirectory("DB\\", LockKind::Exclusive, other), LockResult::Taken);
}

}  // namespace
