// Looks at files: the same file seen twice, a file changed in between, the
// kinds of entries, and the owner and permissions carried onto a new file.
#include "platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/run_time_error.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace Platform;
using TestSupport::ScratchDirectory;
using TestSupport::WriteWholeFile;

// Sets the modification time to a fixed second, as a later edit would.
void SetModified(const char* hostPath, long seconds) {
    // Access and modification time both get the whole second. Setting them explicitly keeps the
    // test free of the clock, which may not move between two quick writes.
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, hostPath, times, 0), 0);
}

// What another program may do to an index while it is read, and whether the
// second look must tell.
TEST(FileIdentity, TellsAFileChangedSinceItWasOpened) {
    // `act` returns nothing because ASSERT_ macros need a void function; a failed one leaves just
    // the lambda, not the test.
    struct Case {
        const char* change;
        std::function<void()> act;
        bool same;
    };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"read again", [] { TestSupport::ReadWholeFile("INDEX.MME"); }, true},
        {"edited in place, same size", [] {
             // Overwrites one byte at offset 3, so the size stays 9 and cannot give the edit away;
             // the modification time moves.
             int descriptor = ::open("INDEX.MME", O_WRONLY);
             ASSERT_EQ(::pwrite(descriptor, "X", 1, 3), 1);
             ::close(descriptor);
             SetModified("INDEX.MME", 2000000000);
         }, false},
        {"grown", [] {
             int descriptor = ::open("INDEX.MME", O_WRONLY | O_APPEND);
             ASSERT_EQ(::write(descriptor, "more", 4), 4);
             ::close(descriptor);
             // Puts the old modification time back, leaving the size, 9 then 13 bytes, to tell the
             // files apart.
             SetModified("INDEX.MME", 1000000000);
         }, false},
        {"replaced by another file", [] {
             // Same bytes, same size, same modification time: what differs is the file itself.
             // OTHER is created while INDEX.MME still exists, so the two cannot share an inode
             // number.
             WriteWholeFile("OTHER", "the index");
             SetModified("OTHER", 1000000000);
             ASSERT_EQ(::rename("OTHER", "INDEX.MME"), 0);
         }, false},
        {"removed", [] { ASSERT_EQ(::unlink("INDEX.MME"), 0); }, false},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        WriteWholeFile("INDEX.MME", "the index");
        SetModified("INDEX.MME", 1000000000);
        // The reader stays open during the change, which keeps the first file's inode in use even
        // after a rename or unlink. The lower-case name must find INDEX.MME.
        File reader = OpenFile("index.mme", OpenMode::Read);
        const FileIdentity read = IdentityOf(reader);
        c.act();
        EXPECT_EQ(SameFile(read, IdentityOf("INDEX.MME", Links::Follow)), c.same) << c.change;
    }
}

TEST(FileIdentity, KindsOfEntries) {
    ScratchDirectory scratch;
    WriteWholeFile("PLAIN", "x");
    ASSERT_EQ(::symlink("PLAIN", "LINK"), 0);
    ASSERT_EQ(::symlink("MISSING", "DANGLING"), 0);
    ASSERT_EQ(::mkfifo("PIPE", 0600), 0);
    std::filesystem::create_directory("DIR");
    // `followed` is the kind seen through a link, `itself` the kind of the entry under that name;
    // they differ just for the two links.
    struct Case {
        const char* name;
        FileKind followed;
        FileKind itself;
    };
    // A path below something that is no directory, such as PLAIN\BELOW, counts as missing and not
    // as an error.
    const Case cases[] = {
        {"PLAIN", FileKind::Regular, FileKind::Regular},
        {"LINK", FileKind::Regular, FileKind::SymbolicLink},
        {"DANGLING", FileKind::Missing, FileKind::SymbolicLink},
        {"PIPE", FileKind::Other, FileKind::Other},
        {"DIR\\", FileKind::Directory, FileKind::Directory},
        {"MISSING", FileKind::Missing, FileKind::Missing},
        {"MISSING\\BELOW", FileKind::Missing, FileKind::Missing},
        {"PLAIN\\BELOW", FileKind::Missing, FileKind::Missing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdentityOf(c.name, Links::Follow).kind, c.followed) << c.name;
        EXPECT_EQ(IdentityOf(c.name, Links::DoNotFollow).kind, c.itself) << c.name;
        // IsSymbolicLink looks at the entry and IsRegularFile through it, so LINK answers yes to
        // both and DANGLING to the first alone.
        EXPECT_EQ(IsSymbolicLink(c.name), c.itself == FileKind::SymbolicLink) << c.name;
        EXPECT_EQ(IsRegularFile(c.name), c.followed == FileKind::Regular) << c.name;
    }
    // Two looks at a missing file do not match, so a file absent both times is never taken for an
    // unchanged one.
    EXPECT_FALSE(SameFile(IdentityOf("MISSING", Links::Follow), IdentityOf("MISSING", Links::Follow)));
    EXPECT_TRUE(SameFile(IdentityOf("LINK", Links::Follow), IdentityOf("PLAIN", Links::Follow)));
}

struct Ownership {
    uid_t owner;
    gid_t group;
    mode_t mode;
};

// Follows links, so it must be given the name of the file meant. The mask 07777 drops the file
// type and keeps the permission, set-id and sticky bits.
Ownership OwnershipOf(const char* hostPath) {
    struct stat info {};
    ::stat(hostPath, &info);
    return {info.st_uid, info.st_gid, static_cast<mode_t>(info.st_mode & 07777)};
}

// The new file gets the permission bits always, the owner and group where
// the process may give them.
TEST(FileIdentity, CopyOwnerAndMode) {
    ScratchDirectory scratch;
    // The child further down runs as user 65534 and needs access to this directory.
    ASSERT_EQ(::chmod(scratch.path.c_str(), 0777), 0);
    WriteWholeFile("INDEX.MME", "old");
    WriteWholeFile("INDEX.NEW", "new");
    ASSERT_EQ(::chmod("INDEX.MME", 0600), 0);
    ASSERT_EQ(::chmod("INDEX.NEW", 0644), 0);
    // Giving a file to another user takes root, so other users can check just the mode.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown("INDEX.MME", 65534, 65534), 0);
        CopyOwnerAndMode("INDEX.MME", "index.new");
        Ownership result = OwnershipOf("INDEX.NEW");
        EXPECT_EQ(result.owner, 65534u);
        EXPECT_EQ(result.group, 65534u);
        EXPECT_EQ(result.mode, 0600u);

        // A process that may not give the owner still gives the bits.
        ASSERT_EQ(::chown("INDEX.MME", 0, 0), 0);
        ASSERT_EQ(::chmod("INDEX.MME", 0640), 0);
        // The ids are dropped in a child because the test process could not take root back
        // afterwards.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: once the user is no longer root, setgid would be refused. Exit
            // code 2 means the ids could not be changed, 3 that the copy threw.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            try {
                CopyOwnerAndMode("INDEX.MME", "INDEX.NEW");
            } catch (const RunTimeError&) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        result = OwnershipOf("INDEX.NEW");
        // INDEX.MME belongs to user 0 by now, so 65534 shows that the owner was left as it was
        // while the mode moved on to 0640.
        EXPECT_EQ(result.owner, 65534u);
        EXPECT_EQ(result.mode, 0640u);
    } else {
        CopyOwnerAndMode("INDEX.MME", "INDEX.NEW");
        EXPECT_EQ(OwnershipOf("INDEX.NEW").mode, 0600u);
    }
}

// Where the file system keeps no owners or modes, a refused change is left
// out and the file keeps what it has; any other failure is still an error.
TEST(FileIdentity, CopyOwnerAndModeIsBestEffortWhereNoModesAreKept) {
    const struct {
        MetadataCall call;
        int failure;
        int error;  // 0: no error
    } cases[] = {
        {MetadataCall::ChangeMode, ENOSYS, 0},      {MetadataCall::ChangeMode, EOPNOTSUPP, 0},
        {MetadataCall::ChangeMode, EPERM, 0},       {MetadataCall::ChangeMode, EIO, ErrorNumberForErrno(EIO)},
        {MetadataCall::ChangeOwner, ENOSYS, 0},     {MetadataCall::ChangeOwner, EOPNOTSUPP, 0},
        {MetadataCall::ChangeOwner, EPERM, 0},      {MetadataCall::ChangeOwner, EIO, ErrorNumberForErrno(EIO)},
    };
    for (const auto& c : cases) {
        // The owner is changed only where it differs, which only root can arrange.
        if (c.call == MetadataCall::ChangeOwner && ::geteuid() != 0) continue;
        ScratchDirectory scratch;
        WriteWholeFile("INDEX.MME", "old");
        WriteWholeFile("INDEX.NEW", "new");
        ASSERT_EQ(::chmod("INDEX.MME", 0600), 0);
        ASSERT_EQ(::chmod("INDEX.NEW", 0644), 0);
        if (::geteuid() == 0) {
            // Makes the owners differ, without which no change of owner would be asked for.
            ASSERT_EQ(::chown("INDEX.MME", 65534, 65534), 0);
        }
        const Ownership before = OwnershipOf("INDEX.NEW");
        std::vector<MetadataCall> asked;
        // Notes each call and fails the chosen kind alone, so the other change goes through as
        // usual.
        SetMetadataFaultHook([&](MetadataCall call) {
            asked.push_back(call);
            return call == c.call ? c.failure : 0;
        });
        int error = 0;
        try {
            CopyOwnerAndMode("INDEX.MME", "INDEX.NEW");
        } catch (const RunTimeError& failure) {
            error = failure.number;
        }
        SetMetadataFaultHook(nullptr);
        const std::string what = std::string(c.call == MetadataCall::ChangeMode ? "mode" : "owner") + ", errno " +
                                 std::to_string(c.failure);
        EXPECT_EQ(error, c.error) << what;
        // Without this check a copy that never tried the call would pass the cases that expect no
        // error.
        EXPECT_NE(std::find(asked.begin(), asked.end(), c.call), asked.end()) << what;
        const Ownership after = OwnershipOf("INDEX.NEW");
        // After a real error the test makes no claim about what INDEX.NEW looks like.
        if (c.error != 0) continue;
        if (c.call == MetadataCall::ChangeMode) {
            EXPECT_EQ(after.mode, 0644u) << what;
            // A refused mode must not hold back the owner: as root the file still goes to 65534.
            EXPECT_EQ(after.owner, ::geteuid() == 0 ? 65534u : before.owner) << what;
        } else {
            // The other way round, a refused owner must not hold back the mode, which still
            // becomes 0600.
            EXPECT_EQ(after.mode, 0600u) << what;
            EXPECT_EQ(after.owner, before.owner) << what;
        }
    }
}

// The target is never reached through a link, and must be a regular file.
TEST(FileIdentity, CopyOwnerAndModeRefusesALinkedTarget) {
    ScratchDirectory scratch;
    WriteWholeFile("INDEX.MME", "old");
    ASSERT_EQ(::chmod("INDEX.MME", 0600), 0);
    WriteWholeFile("ELSEWHERE", "someone's file");
    ASSERT_EQ(::chmod("ELSEWHERE", 0644), 0);
    ASSERT_EQ(::symlink("ELSEWHERE", "INDEX.NEW"), 0);
    // Gives 0 when the copy succeeds. It is called twice, first with INDEX.NEW as a link and then
    // with no INDEX.NEW at all.
    auto errorOf = [] {
        try {
            CopyOwnerAndMode("INDEX.MME", "INDEX.NEW");
        } catch (const RunTimeError& error) {
            return error.number;
        }
        return 0;
    };
    EXPECT_NE(errorOf(), 0);
    // A copy that went through the link would have left 0600 here.
    EXPECT_EQ(OwnershipOf("ELSEWHERE").mode, 0644u);
    ASSERT_EQ(::unlink("INDEX.NEW"), 0);
    // The target must exist beforehand; the copy reports a missing one instead of creating it.
    EXPECT_EQ(errorOf(), ErrorFileNotFound);
}

}  // namespace
