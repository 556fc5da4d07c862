// The looking-only checks of host_files.h: what they find, the error numbers
// they throw, and that they leave every directory as it was.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::WriteWholeFile;

// The error number a call throws, 0 when it throws none.
int ErrorOf(const std::function<void()>& call) {
    // Only RunTimeError is turned into a number; any other exception passes through and fails the
    // test.
    try {
        call();
    } catch (const Platform::RunTimeError& failure) {
        return failure.number;
    }
    return 0;
}

// Paths are gathered at every depth into a sorted set, so two listings compare equal whatever
// order the host returns entries in. Only names are compared, not contents.
std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        names.insert(std::filesystem::relative(entry.path(), ".").string());
    return names;
}

TEST(HostChecks, FindOutWithoutChangingAnything) {
    TestSupport::ScratchDirectory scratch;
    // The directory index.mme.d differs from INDEX.MME by more than case, so a lookup that ignores
    // case must not take it for the index.
    std::filesystem::create_directories("db/index.mme.d");
    WriteWholeFile("db/INDEX.MME", std::string(634, 'x'));
    WriteWholeFile("db/EMPTY.MME", "");
    ::mkfifo("db/PIPE.MME", 0644);
    std::filesystem::create_directories("db/DIR.MME");
    WriteWholeFile("NOTES.TXT", "notes");
    const std::set<std::string> before = Names();

    // An empty file is readable with length 0. A missing file in a directory that exists gives 53,
    // but a missing directory gives 76, as does a plain file standing where a directory should be.
    // A pipe or a directory in the file's place gives 75.
    const struct {
        const char* path;
        int length;  // ReadableFileLength; -1 where it throws
        int error;
    } reads[] = {
        {"DB\\INDEX.MME", 634, 0},  {"db\\empty.mme", 0, 0},   {"DB\\PIPE.MME", -1, 75},
        {"DB\\DIR.MME", -1, 75},    {"DB\\NONE.MME", -1, 53},  {"NOWHERE\\INDEX.MME", -1, 76},
        {"NOTES.TXT\\INDEX.MME", -1, 76},
    };
    for (const auto& c : reads) {
        // When the call throws, the assignment is never reached and -1 remains, which is what the
        // table expects.
        std::int64_t length = -1;
        EXPECT_EQ(ErrorOf([&] { length = Platform::ReadableFileLength(c.path); }), c.error) << c.path;
        EXPECT_EQ(length, c.length) << c.path;
    }

    // A file that does not exist yet passes like one that does; TITLES.TXT must still be absent
    // afterwards.
    const struct {
        const char* path;
        int error;
    } writes[] = {
        {"DB\\TITLES.TXT", 0},  {"DB\\INDEX.MME", 0},       {"DB\\PIPE.MME", 75},
        {"DB\\DIR.MME", 75},    {"NOWHERE\\TITLES.TXT", 76}, {"NOTES.TXT\\TITLES.TXT", 76},
    };
    for (const auto& c : writes)
        EXPECT_EQ(ErrorOf([&] { Platform::CheckFileCanBeWritten(c.path); }), c.error) << c.path;

    const struct {
        const char* directory;
        int error;
    } directories[] = {{"DB\\", 0}, {".\\", 0}, {"DB\\DIR.MME\\", 0}, {"NOWHERE\\", 76}, {"NOTES.TXT\\", 76}};
    for (const auto& c : directories)
        EXPECT_EQ(ErrorOf([&] { Platform::CheckDirectoryTakesNewFile(c.directory); }), c.error) << c.directory;

    // The listing from before the checks must come out again, so no check may leave a probe file
    // behind.
    EXPECT_EQ(Names(), before);
}

TEST(HostChecks, FailuresNameThePathTheyWereGiven) {
    TestSupport::ScratchDirectory scratch;
    std::filesystem::create_directories("db");
    // Each access check fails as if on a read-only file system, while other calls go through. This
    // works for root too, whom permission bits would not stop.
    Platform::SetFaultHook([](Platform::FileCall call, const std::string&) {
        return call == Platform::FileCall::Access ? EROFS : 0;
    });
    std::string path;
    int number = 0;
    try {
        Platform::CheckDirectoryTakesNewFile("db\\");
    } catch (const Platform::RunTimeError& failure) {
        path = failure.path;
        number = failure.number;
    }
    // The hook stays in force until it is cleared, and would otherwise reach into later calls and
    // tests.
    Platform::SetFaultHook(nullptr);
    EXPECT_EQ(number, Platform::ErrorPermissionDenied);
    // The error carries the caller's spelling, backslash included, not the host's form of the
    // path.
    EXPECT_EQ(path, "db\\");
    try {
        Platform::OpenFile("db\\Missing.MME", Platform::OpenMode::Read);
    } catch (const Platform::RunTimeError& failure) {
        path = failure.path;
        number = failure.number;
    }
    // Both variables still held the first failure's values, so these checks also fail if OpenFile
    // does not throw.
    EXPECT_EQ(number, Platform::ErrorFileNotFound);
    EXPECT_EQ(path, "db\\Missing.MME");
}

}  // namespace
