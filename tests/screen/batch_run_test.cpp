// Batch runs in-process: the settings they start from, the message of a
// failing path check, the summary on standard output, a run-time error on
// standard error, and that nothing waits for a key or saves the parameter
// file.
#include "shell/batch_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "shell/apply_command_line.h"
#include "shell/flow.h"
#include "shell/given_path.h"
#include "shell/parameter_file.h"
#include "shell/path_validation.h"
#include "shell/screen_kit.h"
#include "tests/screen/shell_screen_helpers.h"
#include "tests/support/batch_output.h"
#include "tests/support/fixtures.h"

namespace {

using namespace ShellTest;
using TestSupport::FileExists;
using TestSupport::ReadWholeFile;

// The status starts at -1, which is neither of the exit statuses 0 and 1 expected below.
struct BatchOutput {
    int status = -1;
    std::string out;
    std::string err;
};

// A batch run of RunProgram with its standard output and error caught. No
// key is there to read: a screen that waited for one would end the test.
BatchOutput RunBatch(const Shell::ProgramProfile& profile, Shell::CommandLine line) {
    line.batch = true;
    BatchOutput result;
    ScriptedKeys noKeys({});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    result.status = Shell::RunProgram(profile, line);
    result.err = ::testing::internal::GetCapturedStderr();
    // The lines of the summary; the settings line before them is tested
    // on its own (settings_line_test.cpp).
    result.out = TestSupport::WithoutSettingsLine(::testing::internal::GetCapturedStdout());
    return result;
}

TEST(BatchRun, StartsFromTheSavedSettingsOrTheDefaultsAndMakesNoFile) {
    for (bool indexHere : {false, true}) {
        TestSupport::ScratchDirectory scratch;
        if (indexHere) TestSupport::WriteWholeFile("INDEX.MME", std::string(634 * 2, 'x'));
        const std::set<std::string> before = Listing();
        for (ProgramKind kind : AllPrograms) {
            Shell::ProgramState state;
            state.settings.profile = &ProfileOf(kind);
            Shell::LoadSavedSettings(state.settings);
            EXPECT_EQ(Shell::ParameterLines(state.settings.optionValues, state.settings.paths),
                      Shell::DefaultParameterLines(state.settings, indexHere));
        }
        EXPECT_EQ(Listing(), before);
    }
    TestSupport::ScratchDirectory scratch;
    Shell::ProgramState saved = FreshState(ProgramKind::Tazorin);
    saved.settings.optionValues = {"Y", "N", "Y", "N", "Y", "Y"};
    Shell::PathAt(saved.settings.paths, 2, 3) = "\\SOME\\WHERE\\";
    Shell::SaveParameterFile(saved.settings);
    const std::string file = ReadWholeFile("TAZO.PRM");
    Shell::ProgramState state;
    state.settings.profile = &ProfileOf(ProgramKind::Tazorin);
    Shell::LoadSavedSettings(state.settings);
    EXPECT_EQ(state.settings.optionValues, saved.settings.optionValues);
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 2, 3), "\\SOME\\WHERE\\");
    EXPECT_EQ(ReadWholeFile("TAZO.PRM"), file);
}

TEST(BatchRun, AFailingPathNamesTheEntryWithThePathScreensMessage) {
    struct Case {
        ProgramKind program;
        std::vector<std::string> databases;
        std::string output;  // "" for the saved ".\"
        std::string expected;
    };
    const Case cases[] = {
        {ProgramKind::Velmora, {"db/", "nope/"}, "", "velmora: database 2 \"nope/\": [Path not found]"},
        {ProgramKind::Velmora, {"db/", "empty/"}, "", "velmora: database 2 \"empty/\": [INDEX.MME not found in this path]"},
        {ProgramKind::Tazorin, {"DB/", "db"}, "", "tazorin: database 1 \"DB/\": [Duplicate Path]"},
        {ProgramKind::Tazorin, {}, "", "tazorin: database 1 \"./\": [INDEX.MME not found in this path]"},
        {ProgramKind::Pondrel, {"db/"}, "nowhere/", "pondrel: output directory \"nowhere/\": [Path not found]"},
        {ProgramKind::Pondrel, {"db/", "nope/x/"}, "", "pondrel: database 2 \"nope/x/\": [Path not found]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TestSupport::ScratchDirectory scratch;
        MakeDatabase("DB");
        std::filesystem::create_directory("EMPTY");
        const std::set<std::string> before = Listing();
        Shell::ProgramState state = FreshState(c.program);
        Shell::ApplyCommandLine(state.settings,
                                {.outputGiven = !c.output.empty(), .outputPath = c.output, .databases = c.databases});
        ASSERT_FALSE(Shell::ValidateAll(state));
        EXPECT_EQ(Shell::PathFailureText(state.settings, state.screens), c.expected);
        EXPECT_EQ(Listing(), before) << "the checks leave no file behind";
    }
}

TEST(BatchRun, ARunPrintsTheSummaryAndSavesNoSettings) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), TestSupport::MakeRecord("Pie", {}),
                                                   TestSupport::MakeRecord("PIE", {}), TestSupport::MakeRecord("Cake", {})});
    const Shell::ProgramProfile& profile = ProfileOf(ProgramKind::Pondrel);
    BatchOutput run = RunBatch(profile, {.databases = {"db/"}, .settings = {{1, "Y"}}});
    EXPECT_EQ(run.status, 0) << run.err;
    // Standard error is no terminal here: a line per database and pass, no error.
    EXPECT_EQ(run.err,
              "pondrel: building the work file from db/INDEX.MME\n"
              "pondrel: sorting 3 titles in the work file\n"
              "pondrel: finding duplicates among 3 titles\n"
              "pondrel: saving the sorted titles list in TITLES.TXT\n");
    EXPECT_EQ(run.out,
              "A sorted list of recipes have been saved in: TITLES.TXT\n"
              "In your Meal-Master (tm) 8.0x database(s)  ...\n"
              "1 out of 3 Titles (i.e.: 33.33 %) are potential duplicates.\n"
              "A report has been saved in: DUPES.TXT\n");
    EXPECT_TRUE(FileExists("DUPES.TXT"));
    EXPECT_TRUE(FileExists("TITLES.TXT"));
    EXPECT_FALSE(FileExists("PONR.PRM"));
    EXPECT_FALSE(FileExists("TMP001.SRT"));
}

TEST(BatchRun, AFailingPathEndsWithStatusOneBeforeAnyPass) {
    TestSupport::ScratchDirectory scratch;
    MakeDatabase("DB");
    const std::set<std::string> before = Listing();
    BatchOutput run = RunBatch(ProfileOf(ProgramKind::Velmora), {.databases = {"db/", "gone/"}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velmora: database 2 \"gone/\": [Path not found]\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Listing(), before);
}

// No database saved and none given: status 1 and one line on standard
// error, no pass run and no file made, for every program. Without an index
// in the current directory the empty first entry fails its check as on the
// path screen; with one (which the path screen lets pass), the run still has
// no database.
TEST(BatchRun, NoDatabaseToWorkOnEndsWithStatusOne) {
    const struct {
        const char* name;
        bool savedFile;  // a parameter file whose path lines are all empty
        bool indexHere;  // a non-empty INDEX.MME in the current directory
        Shell::CommandLine line;
        const char* expected;  // after "<program>: "
    } cases[] = {
        {"no parameter file, no index here", false, false, {},
         "database 1 \"./\": [INDEX.MME not found in this path]"},
        {"a parameter file without paths", true, true, {}, "no database given and none saved; nothing was changed"},
        {"settings but no database on the command line", true, true, {.settings = {{1, "Y"}, {2, "Y"}}},
         "no database given and none saved; nothing was changed"},
        {"an output directory alone", true, true, {.outputGiven = true, .outputPath = "out/"},
         "no database given and none saved; nothing was changed"},
    };
    for (const auto& c : cases)
        for (ProgramKind kind : AllPrograms) {
            const Shell::ProgramProfile& profile = ProfileOf(kind);
            SCOPED_TRACE(std::string(c.name) + ", " + Shell::ProgramName(profile));
            TestSupport::ScratchDirectory scratch;
            std::filesystem::create_directory("OUT");
            if (c.indexHere) TestSupport::WriteWholeFile("INDEX.MME", std::string(634 * 2, 'x'));
            if (c.savedFile) {
                Shell::ProgramState saved = FreshState(kind);
                Shell::SaveParameterFile(saved.settings);
            }
            const std::set<std::string> before = Listing();
            BatchOutput run = RunBatch(profile, c.line);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, Shell::ProgramName(profile) + ": " + c.expected + "\n");
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(Listing(), before);
        }
}

TEST(BatchRun, ARunTimeErrorIsOneLineOnStandardError) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), TestSupport::MakeRecord("Pie", {})});
    const std::string index = ReadWholeFile("DB/INDEX.MME");
    Platform::SetFaultHook([](Platform::FileCall call, const std::string& path) {
        bool newIndex = path.size() >= 9 && path.compare(path.size() - 9, 9, "INDEX.NEW") == 0;
        return call == Platform::FileCall::Write && newIndex ? ENOSPC : 0;
    });
    BatchOutput run = RunBatch(ProfileOf(ProgramKind::Velmora), {.databases = {"db/"}});
    Platform::SetFaultHook(nullptr);
    EXPECT_EQ(run.status, 1);
    // The progress lines of the passes begun, then the error as one line.
    const std::string progress = "velmora: building the work file from db/INDEX.MME\n"
                                 "velmora: sorting 1 titles in the work file\n"
                                 "velmora: sorting db/INDEX.MME\n";
    ASSERT_EQ(run.err.substr(0, progress.size()), progress) << run.err;
    const std::string error = run.err.substr(progress.size());
    EXPECT_EQ(error.rfind("velmora: error 61: Disk full, section 3", 0), 0u) << run.err;
    EXPECT_NE(error.find(", file db/INDEX.NEW\n"), std::string::npos) << run.err;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), index);
    EXPECT_FALSE(FileExists("VELM.PRM"));
}

// The file stops after two values, N and Y. Both must take effect: the duplicates report is
// written and the titles list is not. The run still succeeds without the remaining lines, and the
// file is neither completed nor rewritten.
TEST(BatchRun, AParameterFileThatEndsEarlyIsReadAsFarAsItGoesAndKept) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), TestSupport::MakeRecord("Pie", {})});
    TestSupport::WriteWholeFile("PONR.PRM", "N\r\nY\r\n");
    BatchOutput run = RunBatch(ProfileOf(ProgramKind::Pondrel), {.databases = {"db/"}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(FileExists("DUPES.TXT"));
    EXPECT_FALSE(FileExists("TITLES.TXT"));
    EXPECT_EQ(ReadWholeFile("PONR.PRM"), "N\r\nY\r\n");
}

// "n" written by hand on the line of pondrel's duplicate check is a no: the
// check does not run, and only the title list the first line asks for is
// written.
TEST(BatchRun, AHandWrittenLowerCaseNoIsANo) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), TestSupport::MakeRecord("Pie", {}),
                                                   TestSupport::MakeRecord("PIE", {})});
    TestSupport::WriteWholeFile("PONR.PRM", "y\r\nn\r\nN\r\nN\r\nN\r\nN\r\n.\\\r\nDB\\\r\n");
    BatchOutput run = RunBatch(ProfileOf(ProgramKind::Pondrel), {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(FileExists("DUPES.TXT"));
    EXPECT_TRUE(FileExists("TITLES.TXT"));
    EXPECT_EQ(run.out, "A sorted list of recipes have been saved in: TITLES.TXT\n");
}

TEST(BatchRun, SummaryTextIsTheTrimmedRowsTheScreenShows) {
    const Shell::RunSummary summary{{"", "First line   ", "", "     indented - kept words  inside",
                                     std::string(80, 'z'), std::string(78, 'y') + "  " + "  wrapped  "}};
    EXPECT_EQ(Shell::SummaryText(summary), "First line\nindented - kept words  inside\n" + std::string(80, 'z') +
                                               "\n" + std::string(78, 'y') + "\nwrapped\n");
}

// A driver whose summary is longer than the rows between the bars, drawn
// nowhere: the batch run prints it from the record, every line.
Shell::RunSummary DriverWithLongSummary(Shell::ProgramState&) {
    Shell::RunSummary summary;
    for (int n = 1; n <= 30; ++n) summary.lines.push_back("line " + std::to_string(n));
    return summary;
}

TEST(BatchRun, TheSummaryIsPrintedFromTheRecordTheRunDriverReturns) {
    TestSupport::ScratchDirectory scratch;
    MakeDatabase("MAIN");
    Shell::ProgramProfile profile = ProfileOf(ProgramKind::Tazorin);
    profile.runDriver = DriverWithLongSummary;
    BatchOutput run = RunBatch(profile, {.databases = {"main"}});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string expected;
    for (int n = 1; n <= 30; ++n) expected += "line " + std::to_string(n) + "\n";
    EXPECT_EQ(run.out, expected);
}

TEST(BatchRun, TheErrorLineNamesTheFileWhenThereIsOne) {
    Shell::ProgramState state = FreshState(ProgramKind::Velmora);
    state.marks.Section = 3200;
    Shell::NoteGivenPaths({});  // a file no command line named: its host form
    EXPECT_EQ(Shell::BatchErrorText(*state.settings.profile, state.marks.Section, 61, ""),
              "velmora: error 61: Disk full, section 3200");
    EXPECT_EQ(Shell::BatchErrorText(*state.settings.profile, state.marks.Section, 70, "\\MM\\INDEX.NEW"),
              "velmora: error 70: Permission denied, section 3200, file /MM/INDEX.NEW");
}

}  // namespace
