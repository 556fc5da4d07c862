// The parameter file on the screens when it cannot be written: a symbolic
// link is not saved through, and instead of the run the error report says
// so (section 1111, the file named on row 9, the cause on row 11); a start-up
// that cannot write the defaults names the parameter file, not its
// temporary.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/host_files.h"
#include "platform/screen.h"
#include "shell/flow.h"
#include "tests/screen/shell_screen_helpers.h"
#include "tests/support/fixtures.h"

namespace {

using namespace ShellTest;
using TestSupport::ReadWholeFile;

// Drops the blanks that fill the row, so that a message can be compared whole.
std::string Row(int row) { return Trimmed(Platform::RowText(row)); }

// Leaves the program by two routes, a normal start and an abort at the first prompt. Both save the
// settings, so both have to end in the same report.
TEST(ParameterFileReport, ALinkedParameterFileIsReportedInsteadOfTheRun) {
    const struct {
        const char* name;
        std::deque<std::string> keys;
    } cases[] = {
        {"Enter on the options screen", {" ", F(5), Enter}},
        {"Esc at the title screen's prompt", {Esc}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScratchDirectory scratch;
        // The two records are out of alphabetical order, and the settings below answer Y to field
        // 2, the sorting. A run that went ahead would therefore change the index, which the
        // comparison at the end would catch.
        TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), TestSupport::MakeRecord("Pie", {}),
                                                       TestSupport::MakeRecord("Cake", {})});
        const std::string index = ReadWholeFile("DB/INDEX.MME");
        std::filesystem::create_directory("SHARED");
        std::string settings;
        // Six answers, an empty character list, the output path and the first database path, one
        // per line. The loop after it adds the other 89 database entries as empty lines.
        for (const char* line : {"N", "Y", "N", "N", "N", "N", "", ".\\", "DB\\"}) settings += std::string(line) + "\r\n";
        for (int row = 2; row <= 90; ++row) settings += "\r\n";
        TestSupport::WriteWholeFile("SHARED/VELM.PRM", settings);
        ASSERT_EQ(::symlink("SHARED/VELM.PRM", "VELM.PRM"), 0);
        ScriptedKeys keys(c.keys);
        EXPECT_EQ(Shell::RunProgram(ProfileOf(ProgramKind::Velmora)), 1);
        EXPECT_EQ(Row(5), "An error has occured:  75 ,in section:  1111");
        EXPECT_EQ(Row(7), "The error reported was: \"Path / File access error\"");
        EXPECT_EQ(Row(9), "The path concerned was: \"VELM.PRM\"");
        EXPECT_EQ(Row(11), "It is a symbolic link: the settings were not saved.");
        EXPECT_TRUE(std::filesystem::is_symlink("VELM.PRM"));
        // The file behind the link must be unchanged, and the link itself must still be a link.
        EXPECT_EQ(ReadWholeFile("SHARED/VELM.PRM"), settings);
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), index) << "the run went on";
        EXPECT_FALSE(TestSupport::FileExists("VELM.PRM.NEW"));
    }
}

TEST(ParameterFileReport, AStartUpThatCannotWriteTheDefaultsNamesTheParameterFile) {
    TestSupport::ScratchDirectory scratch;
    // Refuses only the opening of the temporary file. Returning 0 lets the other calls go through.
    Platform::SetFaultHook([](Platform::FileCall call, const std::string& hostPath) {
        return call == Platform::FileCall::Open && hostPath == "TAZO.PRM.NEW" ? EACCES : 0;
    });
    ScriptedKeys keys({});
    const int status = Shell::RunProgram(ProfileOf(ProgramKind::Tazorin));
    // The hook is global, so it is removed before the checks and cannot reach later tests.
    Platform::SetFaultHook(nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Row(5), "An error has occured:  70 ,in section:  1");
    EXPECT_EQ(Row(9), "The path concerned was: \"TAZO.PRM\"");
    EXPECT_FALSE(TestSupport::FileExists("TAZO.PRM"));
    EXPECT_FALSE(TestSupport::FileExists("TAZO.PRM.NEW"));
}

}  // namespace
