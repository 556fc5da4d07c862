// The replaced index keeps the old one's permissions and owner, with and
// without hard links; an INDEX.MME that is a symbolic link is refused before
// anything changes.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "dbfiles/index_file.h"
#include "dbfiles/index_replace.h"
#include "platform/file_identity.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/replace_index.h"

namespace {

using TestSupport::FileExists;
using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

// The defaulted comparison covers all three fields, so one EXPECT_EQ checks owner, group and mode
// together.
struct Ownership {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    bool operator==(const Ownership&) const = default;
};

// The mask drops the file type bits that stat puts in st_mode: a regular file's 0100640 becomes
// 0640 and can equal a plain mode from Wanted. If stat fails, the test is marked failed and the
// zeroed struct gives owner, group and mode 0.
Ownership OwnershipOf(const char* hostPath) {
    struct stat info {};
    EXPECT_EQ(::stat(hostPath, &info), 0) << hostPath;
    return {info.st_uid, info.st_gid, static_cast<mode_t>(info.st_mode & 07777)};
}

// The owner a test can give: nobody:nogroup as root, else the process's own.
Ownership Wanted(mode_t mode) {
    // Root gets ids other than its own, so a new index merely left with its creator's owner would
    // fail the comparison. Without root, chown to another user is not permitted, and there the
    // mode is what tells the files apart.
    if (::geteuid() == 0) return {65534, 65534, mode};
    return {::geteuid(), ::getegid(), mode};
}

TEST(IndexReplace, KeepsPermissionsAndOwner) {
    for (bool hardLinks : {true, false}) {
        for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0444)}) {
            TestSupport::ScratchDirectory scratch;
            std::filesystem::create_directory("DB");
            WriteWholeFile("DB/INDEX.MME", std::string(634 * 2, 'o'));
            WriteWholeFile("DB/INDEX.NEW", std::string(634 * 3, 'n'));
            const Ownership old = Wanted(mode);
            ASSERT_EQ(::chown("DB/INDEX.MME", old.owner, old.group), 0);
            ASSERT_EQ(::chmod("DB/INDEX.MME", mode), 0);
            ASSERT_EQ(::chmod("DB/INDEX.NEW", 0644), 0);
            if (!hardLinks)
                Platform::SetFaultHook(
                    [](Platform::FileCall call, const std::string&) { return call == Platform::FileCall::Link ? EPERM : 0; });
            TestSupport::ReplaceWithNewFile(".\\DB\\");
            Platform::SetFaultHook(nullptr);
            EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), std::string(634 * 3, 'n'));
            EXPECT_EQ(OwnershipOf("DB/INDEX.MME"), old) << "hard links " << hardLinks << ", mode " << std::oct << mode;
            EXPECT_EQ(OwnershipOf("DB/INDEX.BAK"), old) << "hard links " << hardLinks << ", mode " << std::oct << mode;
        }
    }
}

// On a file system that keeps no owners or modes (FAT, also through FUSE)
// the index is still replaced, with hard links and without; the new index
// and the backup keep what the file system gives them.
TEST(IndexReplace, ReplacesWhereOwnersAndModesCannotBeSet) {
    for (bool hardLinks : {true, false}) {
        for (int failure : {ENOSYS, EOPNOTSUPP, EPERM}) {
            TestSupport::ScratchDirectory scratch;
            std::filesystem::create_directory("DB");
            WriteWholeFile("DB/INDEX.MME", std::string(634 * 2, 'o'));
            WriteWholeFile("DB/INDEX.NEW", std::string(634 * 3, 'n'));
            ASSERT_EQ(::chmod("DB/INDEX.MME", 0600), 0);
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown("DB/INDEX.MME", 65534, 65534), 0);
            }
            // What the file system gives a new file (the new index is made
            // anew by its owner, as INDEX.NEW was here).
            const Ownership fresh = OwnershipOf("DB/INDEX.NEW");
            Platform::SetMetadataFaultHook([failure](Platform::MetadataCall) { return failure; });
            if (!hardLinks)
                Platform::SetFaultHook(
                    [](Platform::FileCall call, const std::string&) { return call == Platform::FileCall::Link ? EPERM : 0; });
            int error = 0;
            try {
                TestSupport::ReplaceWithNewFile(".\\DB\\");
            } catch (const Platform::RunTimeError& problem) {
                error = problem.number;
            }
            Platform::SetFaultHook(nullptr);
            Platform::SetMetadataFaultHook(nullptr);
            const std::string what = "hard links " + std::to_string(hardLinks) + ", errno " + std::to_string(failure);
            EXPECT_EQ(error, 0) << what;
            EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), std::string(634 * 3, 'n')) << what;
            EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), std::string(634 * 2, 'o')) << what;
            EXPECT_FALSE(FileExists("DB/INDEX.NEW")) << what;
            EXPECT_EQ(OwnershipOf("DB/INDEX.MME"), fresh) << what;
        }
    }
}

// A symbolic link as INDEX.MME: error 75, the link, the file it leads to
// and the backup as they were, INDEX.NEW removed.
TEST(IndexReplace, RefusesAnIndexThatIsASymbolicLink) {
    TestSupport::ScratchDirectory scratch;
    std::filesystem::create_directories("DB");
    std::filesystem::create_directories("REAL");
    const std::string live(634 * 2, 'l');
    WriteWholeFile("REAL/INDEX.MME", live);
    WriteWholeFile("DB/INDEX.BAK", "old backup");
    ASSERT_EQ(::symlink((scratch.path + "/REAL/INDEX.MME").c_str(), "DB/INDEX.MME"), 0);
    WriteWholeFile("DB/INDEX.NEW", std::string(634 * 3, 'n'));
    int error = 0;
    try {
        TestSupport::ReplaceWithNewFile(".\\DB\\");
    } catch (const Platform::RunTimeError& failure) {
        error = failure.number;
    }
    EXPECT_EQ(error, Platform::ErrorPathFileAccess);
    EXPECT_TRUE(std::filesystem::is_symlink("DB/INDEX.MME"));
    EXPECT_EQ(ReadWholeFile("REAL/INDEX.MME"), live);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), "old backup");
    EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
    EXPECT_FALSE(FileExists("REAL/INDEX.BAK"));
}

}  // namespace
