// DOS paths on the host: name resolution without regard to case, the
// separators and prefixes, and the error numbers of failing file operations.
#include "platform/host_files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/run_time_error.h"
#include "tests/support/error_of.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace Platform;
using TestSupport::FileExists;
using TestSupport::ReadWholeFile;
using TestSupport::ScratchDirectory;
using TestSupport::WriteWholeFile;

// The scratch directory as an upper-case DOS path with backslashes.
std::string DosForm(const std::string& hostPath) {
    std::string dos;
    // toupper is defined only for unsigned char values and EOF, so a path byte above 127, negative
    // where char is signed, is converted first. "/tmp/ab" becomes "\TMP\AB".
    for (char c : hostPath) dos += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return dos;
}

using TestSupport::ErrorOf;

// Two trees spelled in opposite ways, one all in lower case and one with an upper-case file, so a
// resolver that merely lowered or raised names would fail on one of them. Members are built before
// the constructor body runs, so the scratch directory is in place before the relative paths are
// created.
struct Layout {
    ScratchDirectory scratch;
    Layout() {
        std::filesystem::create_directories("home/ann/mm");
        WriteWholeFile("home/ann/mm/index.mme", "lower");
        std::filesystem::create_directories("Data");
        WriteWholeFile("Data/INDEX.MME", "upper");
    }
};

TEST(ResolveDosPath, FindsEveryNameWithoutRegardToCase) {
    Layout layout;
    std::string root = DosForm(layout.scratch.path);
    struct Case {
        std::string dos;
        std::string host;
    };
    // A leading ".\", a trailing separator and a drive letter of either case are dropped, and an
    // absolute path stays absolute. Where nothing is left, as for ".\" or an empty string, the
    // answer is "." because host calls reject an empty path.
    const Case cases[] = {
        {"HOME\\ANN\\MM\\INDEX.MME", "home/ann/mm/index.mme"},
        {".\\HOME\\ANN\\MM\\INDEX.MME", "home/ann/mm/index.mme"},
        {"home/ann/mm/INDEX.mme", "home/ann/mm/index.mme"},
        {"HOME\\ANN\\MM\\", "home/ann/mm"},
        {"DATA\\index.mme", "Data/INDEX.MME"},
        {root + "\\HOME\\ANN\\MM\\INDEX.MME", layout.scratch.path + "/home/ann/mm/index.mme"},
        {"C:" + root + "\\DATA\\INDEX.MME", layout.scratch.path + "/Data/INDEX.MME"},
        {"c:" + root + "/data/", layout.scratch.path + "/Data"},
        {".\\", "."},
        {"", "."},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveDosPath(c.dos), c.host) << c.dos;
}

TEST(ResolveDosPath, NewNamesKeepTheSpellingAskedFor) {
    Layout layout;
    EXPECT_EQ(ResolveDosPath("HOME\\ANN\\MM\\INDEX.NEW"), "home/ann/mm/INDEX.NEW");
    // home is found but BOB is not, and below a missing directory there is nothing to look up: MM
    // and INDEX.MME stay as asked although home/ann/mm/index.mme exists.
    EXPECT_EQ(ResolveDosPath("HOME\\BOB\\MM\\INDEX.MME"), "home/BOB/MM/INDEX.MME");
    // Creating resolves the directory part in the same way, so the new file lands in the existing
    // Data.
    File created = OpenFile("DATA\\INDEX.BAK", OpenMode::CreateTruncate);
    CloseFile(created);
    EXPECT_TRUE(FileExists("Data/INDEX.BAK"));
}

// Entries that differ only in case. A DOS name takes the one entry equal to
// it in any case and refuses two; the directories of a spelled path (Exact)
// take their exact spelling first; a file name after them is a DOS name.
TEST(ResolveDosPath, CaseVariantsOneEntryOrTwoNames) {
    ScratchDirectory scratch;
    // db and DB have to become two separate directories, which needs a case-sensitive file system.
    for (const char* directory : {"db", "DB", "mm"}) std::filesystem::create_directory(directory);
    // db stays empty. The row "db/INDEX.MME" can therefore show that an exactly spelled directory
    // is kept even though the file exists in DB alone.
    for (const char* file : {"DB/INDEX.MME", "mm/index.mme", "mm/Index.Bak", "mm/INDEX.BAK"}) WriteWholeFile(file, file);
    struct Case {
        const char* path;
        NameMatch match;
        const char* host;         // "" when refused
        const char* first = "";   // the two names of a refusal
        const char* second = "";
        const char* named = "";   // the path the refusal names
    };
    // A refusal lists its two names in byte order, capitals first: "INDEX.BAK" before "Index.Bak".
    // The path it reports is the one asked for under Dos ("db\" stays "db\"), but an upper-case
    // DOS form under Exact ("Db/" becomes "DB\"). In the last row NONE is missing, so the DB below
    // it is never searched for and the pair in the scratch directory does not matter.
    const Case cases[] = {
        {"DB\\", NameMatch::Dos, "", "DB", "db", "DB\\"},
        {"db\\", NameMatch::Dos, "", "DB", "db", "db\\"},
        {"db\\", NameMatch::Exact, "db"},
        {"DB/", NameMatch::Exact, "DB"},
        {"Db/", NameMatch::Exact, "", "DB", "db", "DB\\"},
        {"db/INDEX.MME", NameMatch::Exact, "db/INDEX.MME"},  // none there: as asked
        {"DB/index.mme", NameMatch::Exact, "DB/INDEX.MME"},
        {"MM\\INDEX.MME", NameMatch::Dos, "mm/index.mme"},
        {"Mm\\INDEX.MME", NameMatch::Exact, "mm/index.mme"},  // no exact spelling: the one entry
        {"MM\\INDEX.BAK", NameMatch::Dos, "", "INDEX.BAK", "Index.Bak", "MM\\INDEX.BAK"},
        {"mm/INDEX.BAK", NameMatch::Exact, "", "INDEX.BAK", "Index.Bak", "MM\\INDEX.BAK"},
        {"mm/Index.Bak", NameMatch::Exact, "", "INDEX.BAK", "Index.Bak", "MM\\INDEX.BAK"},
        {"MM\\INDEX.NEW", NameMatch::Dos, "mm/INDEX.NEW"},
        {"DB\\INDEX.MME\\X", NameMatch::Exact, "DB/INDEX.MME/X"},
        {"NONE\\DB\\", NameMatch::Dos, "NONE/DB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            EXPECT_EQ(ResolveDosPath(c.path, c.match), c.host);
            // Reached when nothing was thrown: a row that expects a refusal must fail here even if
            // the resolver returned an empty string.
            EXPECT_STRNE(c.host, "");
        } catch (const RunTimeError& refusal) {
            EXPECT_STREQ(c.host, "");
            EXPECT_EQ(refusal.number, ErrorPathFileAccess);
            EXPECT_EQ(refusal.cause, FailureCause::TwoNames);
            EXPECT_EQ(refusal.names, (std::vector<std::string>{c.first, c.second}));
            EXPECT_EQ(refusal.path, c.named);
        }
    }
    // The same through kept listings.
    KeptListings listings;
    EXPECT_EQ(ResolveDosPath("db\\", NameMatch::Exact), "db");
    // No NameMatch is given, and the DB/db pair is refused. The default is thus not Exact, which
    // would have taken DB and found its INDEX.MME.
    EXPECT_EQ(ErrorOf([] { ResolveDosPath("DB\\INDEX.MME"); }), ErrorPathFileAccess);
}

TEST(HostFiles, MissingFileIs53AndMissingDirectoryIs76) {
    Layout layout;
    EXPECT_EQ(ErrorOf([] { OpenFile("HOME\\ANN\\MM\\CATFILE.MME", OpenMode::Read); }), ErrorFileNotFound);
    EXPECT_EQ(ErrorOf([] { OpenFile("HOME\\ANN\\NONE\\INDEX.MME", OpenMode::Read); }), ErrorPathNotFound);
    // Creating a file does not create its directory, so a missing NOWHERE is a path error and not
    // a new tree.
    EXPECT_EQ(ErrorOf([] { OpenFile("NOWHERE\\INDEX.NEW", OpenMode::CreateTruncate); }), ErrorPathNotFound);
    // INDEX.MME is a file used as a directory, which counts as a missing path, not as a missing
    // file.
    EXPECT_EQ(ErrorOf([] { OpenFile("HOME\\ANN\\MM\\INDEX.MME\\X", OpenMode::Read); }), ErrorPathNotFound);
    EXPECT_EQ(ErrorOf([] { DeleteFile("HOME\\ANN\\MM\\INDEX.BAK"); }), ErrorFileNotFound);
    // The name resolves to the directory home/ann/mm. On Linux a plain open for reading accepts a
    // directory, so this refusal cannot be left to the host call.
    EXPECT_EQ(ErrorOf([] { OpenFile("HOME\\ANN\\MM\\", OpenMode::Read); }), ErrorPathFileAccess);
    EXPECT_FALSE(DeleteFileIfExists("HOME\\ANN\\MM\\INDEX.BAK"));
    // A missing file gives -1 and no error, which keeps it apart from an empty file of size 0. The
    // 5 expected below is the length of "lower".
    EXPECT_EQ(FileSizeIfExists("HOME\\ANN\\MM\\INDEX.BAK"), -1);
    EXPECT_EQ(FileSizeIfExists("HOME\\ANN\\NONE\\INDEX.BAK"), -1);
    EXPECT_EQ(FileSizeIfExists("HOME\\ANN\\MM\\INDEX.MME"), 5);
    EXPECT_TRUE(DirectoryExists("home\\ann\\MM\\"));
    EXPECT_FALSE(DirectoryExists("HOME\\ANN\\MM\\INDEX.MME"));
}

// A NUL byte (a damaged parameter file line) would cut the host path short:
// "NOTES.TXT" + NUL + "\" as a database directory must not let the index
// steps open, truncate or delete NOTES.TXT.
TEST(HostFiles, PathHoldingNulNamesNoFile) {
    ScratchDirectory scratch;
    WriteWholeFile("NOTES.TXT", "my notes");
    // The length is given because a string built from the literal alone would stop at the NUL: 9
    // characters, the NUL and the backslash make 11.
    const std::string directory("NOTES.TXT\0\\", 11);
    EXPECT_EQ(FileSizeIfExists(directory + "INDEX.MME"), -1);
    // Cut at its NUL this would name NOTES.TXT and give its 8 bytes, so -1 shows that the whole
    // string is looked at.
    EXPECT_EQ(FileSizeIfExists(std::string("NOTES.TXT\0", 10)), -1);
    EXPECT_FALSE(DirectoryExists(directory));
    EXPECT_FALSE(DeleteFileIfExists(directory + "INDEX.NEW"));
    for (OpenMode mode : {OpenMode::Read, OpenMode::ReadWriteCreate, OpenMode::CreateTruncate, OpenMode::Append})
        EXPECT_EQ(ErrorOf([&] { OpenFile(directory + "INDEX.NEW", mode); }), ErrorBadFilename);
    EXPECT_EQ(ErrorOf([&] { DeleteFile(directory + "INDEX.BAK"); }), ErrorBadFilename);
    // The source is a good name and exists. The bad target must be refused before anything is
    // moved, which the last check of the test confirms.
    EXPECT_EQ(ErrorOf([&] { RenameFile("NOTES.TXT", directory + "INDEX.MME"); }), ErrorBadFilename);
    EXPECT_EQ(ReadWholeFile("NOTES.TXT"), "my notes");
}

// The error numbers of a read-only directory, from a process that
// permissions bind (a child without root rights when the tests run as root).
TEST(HostFiles, ReadOnlyDirectoryIs70) {
    Layout layout;
    ASSERT_EQ(::chmod(layout.scratch.path.c_str(), 0755), 0);
    ASSERT_EQ(::chmod("home", 0755), 0);
    ASSERT_EQ(::chmod("home/ann", 0755), 0);
    // Creating, deleting and renaming entries need write permission on the directory, not on the
    // file. The parents stay open to search for everyone, so the user without root rights can get
    // this far.
    ASSERT_EQ(::chmod("home/ann/mm", 0555), 0);
    // The three results are folded into one bool because a child process can hand back little more
    // than its exit status.
    auto errors = [] {
        int create = ErrorOf([] { OpenFile("HOME\\ANN\\MM\\INDEX.NEW", OpenMode::CreateTruncate); });
        int remove = ErrorOf([] { DeleteFile("HOME\\ANN\\MM\\INDEX.MME"); });
        int rename = ErrorOf([] { RenameFile("HOME\\ANN\\MM\\INDEX.MME", "HOME\\ANN\\MM\\INDEX.BAK"); });
        return create == ErrorPermissionDenied && remove == ErrorPermissionDenied && rename == ErrorPermissionDenied;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(errors());
    } else {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: once the user is no longer root, setgid would be refused.
            // Status 2 tells a failed change of user from a wrong error number, which is 1. _exit
            // skips the exit handlers and stdio buffers the child inherited from the test program.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            ::_exit(errors() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    ::chmod("home/ann/mm", 0755);
    // The refused delete and rename both aimed at this file, so its presence shows that neither
    // took effect.
    EXPECT_TRUE(FileExists("home/ann/mm/index.mme"));
}

TEST(HostFiles, FailuresOfEachCallAreReportedWithTheirNumber) {
    Layout layout;
    struct Case {
        const char* name;
        FileCall call;
        int errorNumber;
        std::function<void()> step;
        int expected;
    };
    const Case cases[] = {
        {"open read-only", FileCall::Open, EACCES, [] { OpenFile("DATA\\INDEX.NEW", OpenMode::CreateTruncate); }, 70},
        {"write disk full", FileCall::Write, ENOSPC,
         [] {
             File file = OpenFile("DATA\\INDEX.NEW", OpenMode::CreateTruncate);
             WriteAll(file, "x", 1);
         },
         61},
        {"fsync io", FileCall::Sync, EIO,
         [] {
             File file = OpenFile("DATA\\INDEX.MME", OpenMode::Read);
             SyncFile(file);
         },
         57},
        {"read io", FileCall::Read, EIO,
         [] {
             File file = OpenFile("DATA\\INDEX.MME", OpenMode::Read);
             char byte;
             // The file holds 5 bytes, so reading one at offset 0 would succeed; the error can
             // come only from the hook.
             ReadAt(file, 0, &byte, 1);
         },
         57},
        {"rename read-only fs", FileCall::Rename, EROFS, [] { RenameFile("DATA\\INDEX.MME", "DATA\\INDEX.BAK"); }, 70},
        {"delete permission", FileCall::Delete, EPERM, [] { DeleteFile("DATA\\INDEX.MME"); }, 70},
        {"link io", FileCall::Link, EIO, [] { LinkFile("DATA\\INDEX.MME", "DATA\\INDEX.BAK"); }, 57},
        {"close disk full", FileCall::Close, EDQUOT,
         [] {
             File file = OpenFile("DATA\\INDEX.MME", OpenMode::Read);
             CloseFile(file);
         },
         61},
    };
    for (const Case& c : cases) {
        // The hook fails one kind of call and answers 0 for the others, which lets them run for
        // real. In the write row the open thus succeeds and the failure comes from WriteAll.
        // Holding c by reference is fine because the hook is removed before c changes.
        SetFaultHook([&c](FileCall call, const std::string&) { return call == c.call ? c.errorNumber : 0; });
        EXPECT_EQ(ErrorOf(c.step), c.expected) << c.name;
        SetFaultHook(nullptr);
    }
    EXPECT_EQ(ReadWholeFile("Data/INDEX.MME"), "upper") << "no failed step touched the file";
}

TEST(HostFiles, LinkWithoutHardLinksAsksForACopy) {
    Layout layout;
    // EPERM is how link() reports a file system without hard links. LinkFile turns it into false,
    // whereas EIO from the same call is an error (57) and EPERM from a delete is error 70.
    SetFaultHook([](FileCall call, const std::string&) { return call == FileCall::Link ? EPERM : 0; });
    EXPECT_FALSE(LinkFile("DATA\\INDEX.MME", "DATA\\INDEX.BAK"));
    SetFaultHook(nullptr);
    EXPECT_TRUE(LinkFile("DATA\\INDEX.MME", "DATA\\INDEX.BAK"));
    EXPECT_EQ(ReadWholeFile("Data/INDEX.BAK"), "upper");
    // The backup then resolves to the existing file whatever case is asked.
    EXPECT_EQ(ResolveDosPath("data\\index.bak"), "Data/INDEX.BAK");
}

TEST(ErrorNumberForErrno, MapsTheMessageTableNumbers) {
    const std::pair<int, int> cases[] = {
        {EACCES, 70}, {EPERM, 70},  {EROFS, 70},        {ENOSPC, 61}, {EDQUOT, 61}, {EIO, 57},
        {EMFILE, 67}, {ENFILE, 67}, {ENAMETOOLONG, 64}, {EINVAL, 64}, {EISDIR, 75}, {EXDEV, 74},
        {ENXIO, 71},  {ENODEV, 71}, {ENOMEDIUM, 71},    {ENOTDIR, 76}, {EBUSY, 75}, {ENOENT, 53},
        {EFBIG, 61},  {ENOLCK, 73},
    };
    for (const auto& [errorNumber, expected] : cases) EXPECT_EQ(ErrorNumberForErrno(errorNumber), expected) << errorNumber;
    // ENOENT alone cannot say what was missing. By default it means the file (53); with true as
    // the second argument it means the directory (76).
    EXPECT_EQ(ErrorNumberForErrno(ENOENT, true), 76);
}

}  // namespace
