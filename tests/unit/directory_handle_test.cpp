// A directory opened once: names found in it (their one entry in any case),
// a directory found as the user spelled it, the
// files of the *at calls, and the temporary-file owner on top of it.
#include "platform/directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/run_time_error.h"
#include "platform/signals.h"
#include "platform/temp_file.h"
#include "tests/support/error_of.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::ErrorOf;
using TestSupport::FileExists;
using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

// Members are constructed before the constructor body runs, so scratch is in place when the
// relative path db is created. The tests depend on a host file system that tells upper from lower
// case, since they put entries such as Index.Bak and INDEX.BAK, or db and DB, side by side.
struct DirectoryHandle : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    DirectoryHandle() { std::filesystem::create_directories("db"); }
};

TEST_F(DirectoryHandle, NamesAreTheirOneEntryInAnyCase) {
    // The five bytes of "lower" are the size that FileSizeIn is expected to report below for
    // INDEX.MME.
    WriteWholeFile("db/index.mme", "lower");
    WriteWholeFile("db/Index.Bak", "mixed");
    WriteWholeFile("db/INDEX.BAK", "upper");
    Platform::Directory dir = Platform::OpenDirectory("DB\\");
    struct Case {
        const char* asked;
        const char* found;  // "" when the name stands for two entries
    } cases[] = {
        {"INDEX.MME", "index.mme"},   // only a lower-case entry
        {"index.mme", "index.mme"},
        {"INDEX.BAK", ""},            // INDEX.BAK and Index.Bak: neither
        {"index.bak", ""},
        {"TITLES.TXT", "TITLES.TXT"},  // none: the spelling asked for
    };
    // Both outcomes are checked. If NameOnDisk returns a name for an ambiguous case, that name
    // differs from the "" in found and the first check fails. If it throws for a case with one
    // answer, the EXPECT_STREQ in the handler fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        try {
            EXPECT_EQ(Platform::NameOnDisk(dir, c.asked), c.found);
        } catch (const Platform::RunTimeError& refusal) {
            EXPECT_STREQ(c.found, "");
            EXPECT_EQ(refusal.number, Platform::ErrorPathFileAccess);
            EXPECT_EQ(refusal.cause, Platform::FailureCause::TwoNames);
            // The names come in byte order, not in the order the files were written: at the second
            // letter 'N' (0x4E) sorts before 'n' (0x6E).
            EXPECT_EQ(refusal.names, (std::vector<std::string>{"INDEX.BAK", "Index.Bak"}));
            // The path keeps the spelling asked for, so "index.bak" is reported as DB\index.bak
            // and not as either entry on disk.
            EXPECT_EQ(refusal.path, std::string("DB\\") + c.asked);
        }
    }
    EXPECT_EQ(Platform::FileSizeIn(dir, "INDEX.MME"), 5);
    // A name with no entry gives -1 without throwing, while a name standing for two entries
    // throws, as the next check shows.
    EXPECT_EQ(Platform::FileSizeIn(dir, "TITLES.TXT"), -1);
    EXPECT_EQ(ErrorOf([&] { Platform::FileSizeIn(dir, "INDEX.BAK"); }), Platform::ErrorPathFileAccess);
    // Even creating is refused here, because neither of the two entries can be chosen as the one
    // to replace.
    EXPECT_EQ(ErrorOf([&] { Platform::OpenFileIn(dir, "INDEX.BAK", Platform::OpenMode::CreateTruncate); }),
              Platform::ErrorPathFileAccess);
    // Every spelling removed at once, and nothing else.
    EXPECT_EQ(Platform::DeleteEverySpellingIn(dir, "index.bak"), 2);
    // Nothing is left to delete, which is a count of 0 and not an error.
    EXPECT_EQ(Platform::DeleteEverySpellingIn(dir, "INDEX.BAK"), 0);
    EXPECT_TRUE(FileExists("db/index.mme"));
}

// A directory beside another of its name in another case: as a DOS path
// neither; as the user spelled it, that one.
TEST_F(DirectoryHandle, ASpelledPathOpensItsOwnSpelling) {
    std::filesystem::create_directories("DB");
    WriteWholeFile("db/INDEX.MME", "lower directory");
    WriteWholeFile("DB/INDEX.MME", "upper directory");
    try {
        Platform::OpenDirectory("DB\\");
        // ADD_FAILURE records the failure and carries on, so the exact spellings below are still
        // tested.
        ADD_FAILURE() << "a DOS path of two directories opened";
    } catch (const Platform::RunTimeError& refusal) {
        EXPECT_EQ(refusal.cause, Platform::FailureCause::TwoNames);
        EXPECT_EQ(refusal.path, "DB\\");
        EXPECT_EQ(refusal.names, (std::vector<std::string>{"DB", "db"}));
    }
    for (const char* spelled : {"db", "./db/", "DB"}) {
        SCOPED_TRACE(spelled);
        Platform::Directory dir = Platform::OpenDirectory(spelled, Platform::NameMatch::Exact);
        // Both db and DB yield the dosPath DB\, so that string alone cannot tell the two
        // directories apart; the file contents read through HostPathIn do.
        EXPECT_EQ(dir.dosPath, spelled[0] == '.' ? ".\\DB\\" : "DB\\");  // the DOS form names it
        EXPECT_EQ(ReadWholeFile(Platform::HostPathIn(dir, "INDEX.MME")),
                  spelled[0] == 'D' ? "upper directory" : "lower directory");
    }
    EXPECT_EQ(ErrorOf([] { Platform::OpenDirectory("Db", Platform::NameMatch::Exact); }),
              Platform::ErrorPathFileAccess);
}

TEST_F(DirectoryHandle, ErrorsNameTheDosPathAndTellAMissingDirectory) {
    EXPECT_EQ(ErrorOf([] { Platform::OpenDirectory("NOWHERE\\"); }), Platform::ErrorPathNotFound);
    WriteWholeFile("plain", "x");
    // A plain file where a directory is wanted is reported like a missing directory.
    EXPECT_EQ(ErrorOf([] { Platform::OpenDirectory("PLAIN\\"); }), Platform::ErrorPathNotFound);
    Platform::Directory dir = Platform::OpenDirectory("DB");
    // The backslash is added when the caller leaves it off, so that a file name can be appended
    // directly, as in DB\INDEX.MME below.
    EXPECT_EQ(dir.dosPath, "DB\\");
    try {
        Platform::OpenFileIn(dir, "INDEX.MME", Platform::OpenMode::Read);
        FAIL() << "a missing file opened";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, Platform::ErrorFileNotFound);
        EXPECT_EQ(error.path, "DB\\INDEX.MME");
    }
    std::filesystem::create_directory("db/SUB");
    // POSIX open() succeeds on a directory for reading, so this refusal cannot come from a plain
    // read-only open failing.
    EXPECT_EQ(ErrorOf([&] { Platform::OpenFileIn(dir, "SUB", Platform::OpenMode::Read); }),
              Platform::ErrorPathFileAccess);
}

TEST_F(DirectoryHandle, StaysWithTheDirectoryWhenItIsRenamed) {
    Platform::Directory dir = Platform::OpenDirectory("DB\\");
    std::filesystem::rename("db", "moved");
    // A new db takes the old name, so an operation that looked the path up again would succeed in
    // the wrong directory instead of failing.
    std::filesystem::create_directories("db");
    {
        Platform::File file = Platform::OpenFileIn(dir, "INDEX.NEW", Platform::OpenMode::CreateTruncate);
        Platform::WriteAll(file, "new", 3);
    }
    Platform::RenameIn(dir, "INDEX.NEW", "INDEX.MME");
    Platform::SyncDirectory(dir);
    EXPECT_EQ(ReadWholeFile("moved/INDEX.MME"), "new");
    EXPECT_FALSE(FileExists("db/INDEX.MME"));
    // MOVED is the directory that dir was opened on under its former name, while DB now leads to
    // the new one.
    EXPECT_TRUE(Platform::SameDirectory(dir, Platform::OpenDirectory("MOVED")));
    EXPECT_FALSE(Platform::SameDirectory(dir, Platform::OpenDirectory("DB")));
}

TEST_F(DirectoryHandle, CreateNeverWritesThroughWhatStandsUnderTheName) {
    WriteWholeFile("victim", "keep");
    // A link target is resolved from the directory holding the link, so ../victim is the file
    // written above. Truncating through the link would empty it.
    std::filesystem::create_symlink("../victim", "db/INDEX.NEW");
    Platform::Directory dir = Platform::OpenDirectory("DB\\");
    {
        Platform::File file = Platform::OpenFileIn(dir, "INDEX.NEW", Platform::OpenMode::CreateTruncate);
        Platform::WriteAll(file, "new", 3);
    }
    EXPECT_EQ(ReadWholeFile("victim"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink("db/INDEX.NEW"));
    EXPECT_EQ(ReadWholeFile("db/INDEX.NEW"), "new");
}

TEST_F(DirectoryHandle, TemporaryFileGoesUnlessCommitted) {
    Platform::Directory dir = Platform::OpenDirectory("DB\\");
    WriteWholeFile("db/INDEX.GEN", "old");
    {
        // This owner leaves its scope without a commit, which removes INDEX.GNW and leaves
        // INDEX.GEN untouched.
        Platform::TempFile temp = Platform::CreateTempFile(dir, "INDEX.GNW");
        Platform::WriteAll(temp.file, "dropped", 7);
        EXPECT_TRUE(FileExists("db/INDEX.GNW"));
    }
    EXPECT_FALSE(FileExists("db/INDEX.GNW"));
    EXPECT_EQ(ReadWholeFile("db/INDEX.GEN"), "old");

    Platform::TempFile temp = Platform::CreateTempFile(dir, "INDEX.GNW");
    Platform::WriteAll(temp.file, "kept", 4);
    // The commit replaces the existing INDEX.GEN, so "old" becomes "kept" and the temporary name
    // disappears.
    Platform::CommitTempFile(temp, "INDEX.GEN");
    EXPECT_FALSE(FileExists("db/INDEX.GNW"));
    EXPECT_EQ(ReadWholeFile("db/INDEX.GEN"), "kept");
    // Committed: off the cleanup list, so an ending on a signal now removes nothing.
    WriteWholeFile("db/INDEX.GNW", "someone else's");
    // temp is still in scope, so it is the commit and not the owner's destruction that took the
    // entry off the list.
    Platform::RunCleanupEntries();
    EXPECT_TRUE(FileExists("db/INDEX.GNW"));
}

TEST_F(DirectoryHandle, LiveTemporariesAreOnTheCleanupList) {
    Platform::Directory dir = Platform::OpenDirectory("DB\\");
    WriteWholeFile("db/TMP001.TXT", "left by a killed run");
    Platform::TempFile work = Platform::CreateTempFile(dir, "TMP001.TXT");
    EXPECT_EQ(ReadWholeFile("db/TMP001.TXT"), "");  // what stood there is gone
    Platform::TempFile sorted = Platform::CreateTempFile(dir, "TMP001.SRT");
    // After the release TMP001.SRT outlives the cleanup run, whereas TMP001.TXT, still owned by
    // work, is deleted by it.
    Platform::ReleaseTempFile(sorted);  // the caller took it over
    // What a signal handler does before the default action:
    Platform::RunCleanupEntries();
    EXPECT_FALSE(FileExists("db/TMP001.TXT"));
    EXPECT_TRUE(FileExists("db/TMP001.SRT"));
}

TEST_F(DirectoryHandle, DiscardRemovesNowAndAMovedOwnerRemovesNothing) {
    Platform::Directory dir = Platform::OpenDirectory("DB\\");
    Platform::TempFile first = Platform::CreateTempFile(dir, "INDEX.CPY");
    Platform::TempFile second = std::move(first);
    // Assigning over the moved-from owner makes it drop whatever it still holds. Had the move left
    // it owning INDEX.CPY, the file would vanish here, under second.
    first = Platform::TempFile();
    EXPECT_TRUE(FileExists("db/INDEX.CPY"));
    Platform::DiscardTempFile(second);
    EXPECT_FALSE(FileExists("db/INDEX.CPY"));
    Platform::DiscardTempFile(second);  // twice is nothing
}

}  // namespace
