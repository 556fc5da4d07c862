// Runs on a read-only copy of a database, whole programs in-process on the
// screens: a read-only database directory (no write permission for the
// user the run is, which the superuser is not bound by: the runs go as
// "nobody" then, tests/support/unprivileged.h) and a read-only INDEX.MME
// (no write permission for its owner, the DOS read-only attribute). A run
// that only reads (pondrel, velmora without sorting, tazorin without
// zapping, every preview) works on it and writes nothing into the database
// directory; one that would replace the index (velmora sorting, tazorin
// zapping) is refused when its run starts, before anything is made or
// changed, with the error report's "read-only" line.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/screen.h"
#include "shell/command_line.h"
#include "shell/flow.h"
#include "tests/screen/shell_screen_helpers.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/unprivileged.h"

namespace {

using namespace ShellTest;
using TestSupport::ReadWholeFile;

std::map<std::string, std::string> DatabaseFiles() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("DB"))
        files[entry.path().filename().string()] = entry.is_regular_file() ? ReadWholeFile(entry.path().string()) : "";
    return files;
}

enum class ReadOnly { Directory, Index };

TEST(ReadOnlyCopies, ARunThatOnlyReadsWorksOnOneAndARewriteIsRefusedAtItsStart) {
    struct Case {
        const char* what;
        ProgramKind kind;
        ReadOnly readOnly;
        std::vector<Shell::SettingValue> settings;
        bool preview;
        std::string refusedPath;  // "": the run completes
    };
    const std::vector<Shell::SettingValue> listOnly = {{1, "Y"}, {2, "N"}};
    const Case cases[] = {
        {"velmora sorting", ProgramKind::Velmora, ReadOnly::Directory, {}, false, "DB\\"},
        {"velmora listing titles only", ProgramKind::Velmora, ReadOnly::Directory, listOnly, false, ""},
        {"velmora's preview", ProgramKind::Velmora, ReadOnly::Directory, {}, true, ""},
        {"tazorin zapping", ProgramKind::Tazorin, ReadOnly::Directory, {}, false, "DB\\"},
        {"tazorin listing only", ProgramKind::Tazorin, ReadOnly::Directory, listOnly, false, ""},
        {"tazorin's preview", ProgramKind::Tazorin, ReadOnly::Directory, {}, true, ""},
        {"pondrel", ProgramKind::Pondrel, ReadOnly::Directory, {}, false, ""},
        {"velmora sorting a read-only index", ProgramKind::Velmora, ReadOnly::Index, {}, false, "DB\\INDEX.MME"},
        {"tazorin zapping a read-only index", ProgramKind::Tazorin, ReadOnly::Index, {}, false, "DB\\INDEX.MME"},
        {"velmora listing a read-only index", ProgramKind::Velmora, ReadOnly::Index, listOnly, false, ""},
        {"pondrel on a read-only index", ProgramKind::Pondrel, ReadOnly::Index, {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::ScratchDirectory scratch;
        ::chmod(scratch.path.c_str(), 0777);  // the run's own files, as whoever runs it
        TestSupport::WriteIndex("DB", {TestSupport::MakeHeader(), TestSupport::MakeRecord("Soup", {"Soups"}),
                                       TestSupport::MakeRecord("Bread", {"Breads", "Soups", "Soups"})});
        TestSupport::WriteCategoryFile("DB", {"Soups", "Breads"});
        if (c.readOnly == ReadOnly::Directory)
            ::chmod("DB", 0555);
        else
            ::chmod("DB/INDEX.MME", 0444);
        const auto before = DatabaseFiles();
        Shell::CommandLine line;
        line.databases = {"DB\\"};
        line.settings = c.settings;
        line.preview = c.preview;
        const std::string outcome = TestSupport::RunUnprivileged([&] {
            ScriptedKeys keys({" ", F(5), Enter});
            const int status = Shell::RunProgram(ProfileOf(c.kind), line);
            return std::to_string(status) + "\n" + Trimmed(Platform::RowText(5)) + "\n" + Trimmed(Platform::RowText(9)) +
                   "\n" + Trimmed(Platform::RowText(11));
        });
        if (c.refusedPath.empty()) {
            EXPECT_EQ(outcome.substr(0, 2), "0\n") << outcome;
        } else {
            EXPECT_EQ(outcome, "1\nAn error has occured:  70 ,in section:  3000\nThe path concerned was: \"" +
                                   c.refusedPath + "\"\nIt is read-only: nothing in it was changed.");
        }
        EXPECT_TRUE(DatabaseFiles() == before) << "the database directory was written";
        ::chmod("DB", 0755);
    }
}

}  // namespace
