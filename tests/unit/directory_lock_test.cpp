// Directory locks between two real processes: a child takes a lock and says
// so through a pipe, then waits; the parent tries the same directory under
// another spelling, kills the child with SIGKILL and tries again.
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/run_time_error.h"
#include "tests/support/scratch_directory.h"

namespace {

using Platform::DirectoryLock;
using Platform::DirectoryLocks;
using Platform::LockKind;
using Platform::LockResult;
using TestSupport::ScratchDirectory;

// A child process holding one lock until it is killed.
struct LockHolder {
    pid_t pid = -1;
    int release = -1;  // the child waits until this pipe is closed or it is killed

    LockHolder() = default;
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() {
        if (pid > 0) Kill();
        if (release >= 0) ::close(release);
    }
    void Kill() {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
};

// Starts a child that changes to `directory`, locks `dosPath` and reports
// 'T' (taken), 'U' (in use) or 'E' (an error) before it waits. Returns the
// report.
char StartHolder(LockHolder& holder, const std::string& directory, const std::string& dosPath, LockKind kind) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return '?';
    holder.pid = ::fork();
    if (holder.pid == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        char report = 'E';
        DirectoryLock lock;
        try {
            if (::chdir(directory.c_str()) == 0)
                report = Platform::TryLockDirectory(dosPath, kind, lock) == LockResult::Taken ? 'T' : 'U';
        } catch (const Platform::RunTimeError&) {
        }
        if (::write(ready[1], &report, 1) != 1) ::_exit(3);
        char ignored;
        while (::read(release[0], &ignored, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    holder.release = release[1];
    char report = '?';
    if (holder.pid < 0 || ::read(ready[0], &report, 1) != 1) report = '?';
    ::close(ready[0]);
    return report;
}

struct Layout {
    ScratchDirectory scratch;
    std::string root;  // host path of the scratch directory
    Layout() : root(scratch.path) {
        std::filesystem::create_directories("mm/Main");
        std::filesystem::create_directories("elsewhere");
        std::filesystem::create_directory_symlink("mm/Main", "linked");
    }
};

// Every conflicting pair is refused, whatever spelling each side uses; the
// lock is free again once its holder is killed.
TEST(DirectoryLock, HeldByAnotherProcessUnderEverySpelling) {
    Layout layout;
    struct Spelling {
        std::string directory;  // where the process runs
        std::string dosPath;
    };
    const Spelling spellings[] = {
        {layout.root, "MM\\MAIN\\"},
        {layout.root, ".\\mm/main"},
        {layout.root + "/elsewhere", "..\\MM\\MAIN\\"},
        {layout.root + "/elsewhere", layout.root + "/mm/Main/"},
        {"/", "C:" + layout.root + "\\MM\\MAIN\\"},
        {layout.root, "LINKED\\"},
        {layout.root + "/mm/Main", ".\\"},
        {layout.root + "/mm/Main", ""},
    };
    struct KindCase {
        LockKind holder;
        LockKind other;
        LockResult expected;
    };
    const KindCase kinds[] = {
        {LockKind::Exclusive, LockKind::Exclusive, LockResult::InUse},
        {LockKind::Exclusive, LockKind::Shared, LockResult::InUse},
        {LockKind::Shared, LockKind::Exclusive, LockResult::InUse},
        {LockKind::Shared, LockKind::Shared, LockResult::Taken},
    };
    const std::size_t count = std::size(spellings);
    for (const KindCase& kind : kinds)
        for (std::size_t i = 0; i < count; ++i) {
            // Each spelling against the next one, so that every spelling is
            // tried on both sides.
            const Spelling& first = spellings[i];
            const Spelling& second = spellings[(i + 3) % count];
            LockHolder holder;
            ASSERT_EQ(StartHolder(holder, first.directory, first.dosPath, kind.holder), 'T') << first.dosPath;
            std::filesystem::current_path(second.directory);
            DirectoryLock lock;
            EXPECT_EQ(Platform::TryLockDirectory(second.dosPath, kind.other, lock), kind.expected)
                << first.dosPath << " then " << second.dosPath;
            EXPECT_EQ(lock.IsHeld(), kind.expected == LockResult::Taken);
            lock = DirectoryLock();
            holder.Kill();
            EXPECT_EQ(Platform::TryLockDirectory(second.dosPath, LockKind::Exclusive, lock), LockResult::Taken)
                << "the lock of a killed process was left behind";
            std::filesystem::current_path(layout.root);
        }
}

// A lock given up by its owner (destroyed, moved over) is free for the next.
TEST(DirectoryLock, ReleasedWithItsOwner) {
    Layout layout;
    LockHolder holder;
    {
        DirectoryLock lock;
        ASSERT_EQ(Platform::TryLockDirectory("MM\\MAIN\\", LockKind::Exclusive, lock), LockResult::Taken);
        EXPECT_NE(::fcntl(lock.directory.descriptor, F_GETFD) & FD_CLOEXEC, 0) << "a started program would inherit the lock";
        DirectoryLock moved = std::move(lock);
        EXPECT_FALSE(lock.IsHeld());
        ASSERT_EQ(StartHolder(holder, layout.root, "LINKED\\", LockKind::Shared), 'U');
        holder.Kill();
    }
    ASSERT_EQ(StartHolder(holder, layout.root, "LINKED\\", LockKind::Exclusive), 'T');
}

// One program's set locks a directory once, whatever its spellings: the
// working directory that is also a database does not refuse itself.
TEST(DirectoryLocks, OneLockPerDirectoryOfTheSet) {
    Layout layout;
    std::filesystem::current_path("mm/Main");
    DirectoryLocks locks;
    EXPECT_EQ(Platform::LockDirectory(locks, ".\\", LockKind::Exclusive), LockResult::Taken);
    EXPECT_EQ(Platform::LockDirectory(locks, layout.root + "\\LINKED\\", LockKind::Exclusive), LockResult::Taken);
    EXPECT_EQ(Platform::LockDirectory(locks, "..\\", LockKind::Shared), LockResult::Taken);
    EXPECT_EQ(Platform::LockDirectory(locks, "..\\MAIN\\", LockKind::Shared), LockResult::Taken);
    EXPECT_EQ(locks.held.size(), 2u);
    LockHolder holder;
    EXPECT_EQ(StartHolder(holder, layout.root, "MM\\MAIN\\", LockKind::Shared), 'U');
    holder.Kill();
    EXPECT_EQ(StartHolder(holder, layout.root, "MM\\", LockKind::Shared), 'T') << "a shared lock admits readers";
    holder.Kill();
    Platform::ReleaseLocks(locks);
    EXPECT_EQ(StartHolder(holder, layout.root, "MM\\MAIN\\", LockKind::Exclusive), 'T');
}

// Shared then Exclusive converts the lock; a conversion that another reader
// refuses leaves the shared lock in place.
TEST(DirectoryLocks, ConversionToExclusive) {
    Layout layout;
    DirectoryLocks locks;
    ASSERT_EQ(Platform::LockDirectory(locks, "MM\\MAIN\\", LockKind::Shared), LockResult::Taken);
    LockHolder reader;
    ASSERT_EQ(StartHolder(reader, layout.root, "LINKED\\", LockKind::Shared), 'T');
    EXPECT_EQ(Platform::LockDirectory(locks, "LINKED\\", LockKind::Exclusive), LockResult::InUse);
    ASSERT_EQ(locks.held.size(), 1u);
    EXPECT_EQ(locks.held[0].kind, LockKind::Shared);
    reader.Kill();
    LockHolder writer;
    EXPECT_EQ(StartHolder(writer, layout.root, "MM\\MAIN\\", LockKind::Exclusive), 'U')
        << "the refused conversion dropped the shared lock";
    writer.Kill();
    EXPECT_EQ(Platform::LockDirectory(locks, "LINKED\\", LockKind::Exclusive), LockResult::Taken);
    EXPECT_EQ(locks.held[0].kind, LockKind::Exclusive);
    EXPECT_EQ(StartHolder(writer, layout.root, "MM\\MAIN\\", LockKind::Shared), 'U');
}

TEST(DirectoryLock, DirectoryThatCannotBeOpened) {
    Layout layout;
    TestSupport::WriteWholeFile("mm/Main/INDEX.MME", "index");
    auto errorOf = [](const std::string& dosPath) {
        DirectoryLock lock;
        try {
            Platform::TryLockDirectory(dosPath, LockKind::Shared, lock);
        } catch (const Platform::RunTimeError& error) {
            return error.number;
        }
        return 0;
    };
    EXPECT_EQ(errorOf("NOWHERE\\"), Platform::ErrorPathNotFound);
    EXPECT_EQ(errorOf("NOWHERE\\DEEPER\\"), Platform::ErrorPathNotFound);
    EXPECT_EQ(errorOf("MM\\MAIN\\INDEX.MME\\"), Platform::ErrorPathNotFound);
}

// The set hands out the handle of each spelling it locked, with the DOS
// path as given; the handle stays with the directory when it is renamed,
// and a spelling whose lock was let go has none.
TEST(DirectoryLocks, HandlesForEachSpellingStayWithTheDirectory) {
    Layout layout;
    DirectoryLocks locks;
    ASSERT_EQ(Platform::LockDirectory(locks, "MM\\MAIN\\", LockKind::Shared), LockResult::Taken);
    ASSERT_EQ(Platform::LockDirectory(locks, "LINKED", LockKind::Exclusive), LockResult::Taken);
    ASSERT_EQ(locks.held.size(), 1u);
    const Platform::Directory* direct = Platform::LockedDirectory(locks, "MM\\MAIN\\");
    const Platform::Directory* linked = Platform::LockedDirectory(locks, "LINKED\\");
    ASSERT_TRUE(direct && linked);
    EXPECT_EQ(direct->dosPath, "MM\\MAIN\\");
    EXPECT_EQ(linked->dosPath, "LINKED\\");
    EXPECT_TRUE(Platform::SameDirectory(*direct, *linked));
    EXPECT_EQ(Platform::LockedDirectory(locks, "MM\\"), nullptr);

    std::filesystem::rename("mm/Main", "mm/Moved");
    std::filesystem::create_directories("mm/Main");
    EXPECT_TRUE(Platform::SameDirectory(*direct, Platform::OpenDirectory("MM\\MOVED\\")));
    EXPECT_FALSE(Platform::SameDirectory(*direct, Platform::OpenDirectory("MM\\MAIN\\")));

    Platform::ReleaseLocksExcept(locks, {});
    EXPECT_TRUE(locks.held.empty());
    EXPECT_EQ(Platform::LockedDirectory(locks, "LINKED\\"), nullptr);
}

}  // namespace
