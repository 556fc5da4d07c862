// A start on the screens with a command line: the databases, output path
// and settings given show on the screens in place of the saved ones, a path
// longer than its field shows cut with a mark, and the parameter file
// changes only when the program saves, with what is then in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "shell/flow.h"
#include "shell/line_editor.h"
#include "tests/screen/shell_screen_helpers.h"

namespace {

using namespace ShellTest;
using TestSupport::ReadWholeFile;

// 66 characters as typed, 67 as held with the final "\".
const std::string LongPath = "deep/" + std::string(60, 'q');
const std::string LongHeld = "DEEP\\" + std::string(60, 'Q') + "\\";

struct CommandLineStart : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    const Shell::ProgramProfile& profile = ProfileOf(ProgramKind::Velmora);
    const Shell::CommandLine line{.outputGiven = true,
                                  .outputPath = "out",
                                  .databases = {"main/", LongPath},
                                  .settings = {{1, "Y"}, {7, "()             "}}};

    void SetUp() override {
        MakeDatabase("MAIN");
        MakeDatabase("DEEP/" + std::string(60, 'q'));
        std::filesystem::create_directory("OUT");
    }

    // Runs the program with the keys; true when it ended on its own.
    bool Run(std::deque<std::string> keys) {
        ScriptedKeys script(std::move(keys));
        try {
            Shell::RunProgram(profile, line);
            return true;
        } catch (const Platform::ScriptEnded&) {
            return false;
        }
    }
};

TEST_F(CommandLineStart, ThePathScreenShowsTheGivenPathsALongOneCutWithAMark) {
    ASSERT_FALSE(Run({" "}));
    EXPECT_EQ(TextAt(6, 32, 4), "OUT\\");
    EXPECT_EQ(TextAt(9, 6, 23), "Database File  1: MAIN\\");
    EXPECT_EQ(TextAt(10, 6, 18), "Database File  2: ");
    // The field is columns 24-74: 50 characters of the path, the mark in 74.
    EXPECT_EQ(TextAt(10, 24, 51), LongHeld.substr(0, 50) + Shell::PathCutMark);
    EXPECT_EQ(TextAt(10, 75, 2), "  ");
    EXPECT_EQ(Trimmed(TextAt(11, 5, 72)), "");
    // Start-up made the missing parameter file with the defaults, not with
    // the command line.
    const std::string saved = ReadWholeFile("VELM.PRM");
    EXPECT_EQ(saved.substr(0, 3), "N\r\n");
    EXPECT_EQ(saved.find("MAIN"), std::string::npos);
}

TEST_F(CommandLineStart, TheOptionsScreenShowsTheGivenSettings) {
    ASSERT_FALSE(Run({" ", F(5)}));
    EXPECT_EQ(TextAt(9, 58, 1), "Y");
    EXPECT_EQ(TextAt(18, 51, 15), "()             ");
}

TEST_F(CommandLineStart, EscSavesTheSettingsInUseWithTheLongPathWhole) {
    ASSERT_TRUE(Run({" ", Esc}));
    const std::string saved = ReadWholeFile("VELM.PRM");
    EXPECT_EQ(saved.substr(0, 3), "Y\r\n");
    EXPECT_NE(saved.find("\r\n()             \r\nOUT\\\r\nMAIN\\\r\n" + LongHeld + "\r\n\r\n"), std::string::npos)
        << saved;
}

// --defaults on the screens: the saved settings are not read and the file
// is not made at start-up; the screens show the defaults with the command
// line's settings, and Esc saves those, as always.
TEST(CommandLineStartFromDefaults, TheScreensShowTheDefaultsAndSaveOnlyOnEsc) {
    TestSupport::ScratchDirectory scratch;
    MakeDatabase("MAIN");
    std::string saved = "Y\r\nN\r\nY\r\nN\r\nN\r\nY\r\n#!             \r\n.\\\r\nMAIN\\\r\n";
    for (int entry = 1; entry < 90; ++entry) saved += "\r\n";
    TestSupport::WriteWholeFile("VELM.PRM", saved);
    const Shell::CommandLine line{.databases = {"main/"}, .settings = {{6, "Y"}}, .defaults = true};
    {
        ScriptedKeys script({" ", F(5)});
        EXPECT_THROW(Shell::RunProgram(ProfileOf(ProgramKind::Velmora), line), Platform::ScriptEnded);
    }
    EXPECT_EQ(TextAt(9, 58, 1), "N") << "keep a sorted list: the default";
    EXPECT_EQ(TextAt(18, 51, 15), std::string(15, ' ')) << "no filter characters";
    EXPECT_TRUE(ReadWholeFile("VELM.PRM") == saved) << "start-up left the saved file alone";
    {
        ScriptedKeys script({" ", Esc});
        EXPECT_EQ(Shell::RunProgram(ProfileOf(ProgramKind::Velmora), line), 0);
    }
    const std::string after = ReadWholeFile("VELM.PRM");
    EXPECT_EQ(after.substr(0, 35), "N\r\nY\r\nN\r\nN\r\nN\r\nY\r\n" + std::string(15, ' ') + "\r\n") << after;
}

// What the run driver finds in the state: the preview mark and the count of
// kept indexes given, or their defaults.
struct SeenByTheDriver {
    bool preview = false;
    int keepGenerations = -1;
};
SeenByTheDriver seen;

Shell::RunSummary RecordingDriver(Shell::ProgramState& state) {
    seen = {state.settings.Preview, state.settings.KeepCount};
    return {};
}

TEST(CommandLineState, PreviewAndKeepCountReachTheRunDriver) {
    struct Case {
        bool batch;
        bool preview;
        std::optional<int> keep;
        SeenByTheDriver expected;
    };
    const Case cases[] = {
        {false, false, std::nullopt, {false, 5}},
        {false, true, 0, {true, 0}},
        {true, true, 99, {true, 99}},
        {true, false, 12, {false, 12}},
    };
    Shell::ProgramProfile profile = ProfileOf(ProgramKind::Tazorin);
    profile.runDriver = RecordingDriver;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.batch) + std::to_string(c.preview));
        TestSupport::ScratchDirectory scratch;
        MakeDatabase("MAIN");
        seen = {};
        Shell::CommandLine line{.batch = c.batch, .databases = {"main/"}, .preview = c.preview, .keepGenerations = c.keep};
        ScriptedKeys script(c.batch ? std::deque<std::string>{} : std::deque<std::string>{" ", F(5), Enter});
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(Shell::RunProgram(profile, line), 0);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(seen.preview, c.expected.preview);
        EXPECT_EQ(seen.keepGenerations, c.expected.keepGenerations);
    }
}

}  // namespace
