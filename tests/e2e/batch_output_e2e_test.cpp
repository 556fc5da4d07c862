// What a batch run prints, for cron and scripts: nothing at all with -q when
// all goes well; first the line of the settings it ran with (the saved ones
// unless --defaults), which a shell takes back as it is; velmora's counts of
// what its sort changed; and a standard output that cannot be written (a
// full disk, a closed descriptor) ending the program with status 1 and a
// write error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/batch_output.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::MakeHeader;
using TestSupport::MakeRecord;
using TestSupport::PipedEnd;
using TestSupport::ReadWholeFile;

const char* const Programs[] = {"velmora", "tazorin", "pondrel"};

// MAIN: four recipes out of title order, two of them with double blanks.
// Sorted with --squeeze-spaces, two titles change and three recipes get a
// new number (Carrot Cake stays third).
void BuildCollection(const std::string& root) {
    TestSupport::WriteIndex(root + "/MAIN", {MakeHeader(), MakeRecord("Zucchini Bread", {}, 0, 1),
                                            MakeRecord("Apple  Pie", {}, 0, 2), MakeRecord("Carrot  Cake", {}, 0, 3),
                                            MakeRecord("Banana Bread", {}, 0, 4)});
    TestSupport::WriteCategoryFile(root + "/MAIN", {"Breads", "Cakes"});
}

PipedEnd RunProgram(const std::string& program, const std::string& directory, const std::vector<std::string>& arguments) {
    return TestSupport::RunPiped(TestSupport::ProgramPath(program), directory, arguments);
}

// The program run by /bin/sh with its standard output redirected as
// `redirection` says (">/dev/full", ">&-").
PipedEnd RunRedirected(const std::string& program, const std::string& directory, const std::string& redirection,
                       const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"-c", "exec \"$0\" \"$@\" " + redirection, TestSupport::ProgramPath(program)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return TestSupport::RunPiped("/bin/sh", directory, words);
}

std::string LastLine(const std::string& text) {
    const std::size_t end = text.empty() ? 0 : text.size() - 1;
    const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return start == std::string::npos || end == 0 ? text : text.substr(start + 1);
}

TEST(BatchOutput, QuietPrintsNothingWhenAllGoesWellAndStillTellsErrors) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string err;  // %s: the program's name
        bool rewritingOnly = false;
    };
    const Case cases[] = {
        {{"-bq", "main/"}, 0, ""},
        {{"--batch", "--quiet", "-n", "--utf8", "main/"}, 0, ""},
        {{"-q", "-b", "--defaults", "main/"}, 0, ""},
        {{"-q", "--restore", "main/", "1"}, 0, "", true},
        {{"-bq", "main/", "nowhere/"}, 1, "%s: database 2 \"nowhere/\": [Path not found]\n"},
        {{"-bq", "--defaults"}, 1, "%s: database 1 \"./\": [INDEX.MME not found in this path]\n"},
        {{"-q", "--restore", "main/", "9"}, 1, "%s: \"main/\" has no kept index 9; %s --history main/ lists them\n",
         true},
    };
    for (const char* program : Programs) {
        TestSupport::ScratchDirectory scratch;
        BuildCollection(scratch.path);
        const bool rewrites = std::string(program) != "pondrel";
        // A first run keeps the original index, for the restores.
        if (rewrites) {
            ASSERT_EQ(RunProgram(program, scratch.path, {"-bq", "main/"}).code, 0);
        }
        for (const Case& c : cases) {
            if (c.rewritingOnly && !rewrites) continue;
            SCOPED_TRACE(std::string(program) + " " + c.arguments[0] + " " + c.arguments[1]);
            std::string err = c.err;
            for (std::size_t at; (at = err.find("%s")) != std::string::npos;) err.replace(at, 2, program);
            PipedEnd end = RunProgram(program, scratch.path, c.arguments);
            ASSERT_TRUE(end.finished);
            EXPECT_TRUE(end.exited);
            EXPECT_EQ(end.code, c.code);
            EXPECT_EQ(end.out, "");
            EXPECT_EQ(end.err, err);
        }
    }
}

// The saved settings of the parameter file run unless --defaults is given,
// and the line says which ran; pasted back after the program's name it
// gives the same settings.
TEST(BatchOutput, TheSettingsLineSaysWhichSettingsRanSavedOrDefaults) {
    TestSupport::ScratchDirectory scratch;
    BuildCollection(scratch.path);
    std::string saved = "N\r\nY\r\nY\r\nN\r\nN\r\nY\r\n#'!" + std::string(12, ' ') + "\r\n.\\\r\nMAIN\\\r\n";
    for (int entry = 1; entry < 90; ++entry) saved += "\r\n";
    TestSupport::WriteWholeFile(scratch.path + "/VELM.PRM", saved);

    PipedEnd asSaved = RunProgram("velmora", scratch.path, {"-b", "-n", "--keep=3"});
    ASSERT_EQ(asSaved.code, 0) << asSaved.err;
    const std::string savedLine =
        "velmora: settings: --no-keep-sorted-list --sort-databases --ampersand-to-and --no-and-to-ampersand "
        "--no-tilde-to-comma --squeeze-spaces --filter-characters='#'\\''!' --keep=3 --preview";
    EXPECT_EQ(TestSupport::SettingsLineOf(asSaved.out), savedLine);
    EXPECT_NE(ReadWholeFile(scratch.path + "/PREVIEW.TXT").find("<#'!"), std::string::npos) << "the saved filter ran";

    PipedEnd defaults = RunProgram("velmora", scratch.path, {"-b", "-n", "--defaults", "main/"});
    ASSERT_EQ(defaults.code, 0) << defaults.err;
    EXPECT_EQ(TestSupport::SettingsLineOf(defaults.out),
              "velmora: settings: --no-keep-sorted-list --sort-databases --no-ampersand-to-and --no-and-to-ampersand "
              "--no-tilde-to-comma --no-squeeze-spaces --filter-characters='' --keep=5 --preview");
    EXPECT_EQ(ReadWholeFile(scratch.path + "/PREVIEW.TXT").find("<#'!"), std::string::npos);
    // With no database given, --defaults does not take the saved one: the
    // defaults' current directory holds no INDEX.MME.
    PipedEnd none = RunProgram("velmora", scratch.path, {"-b", "--defaults"});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "velmora: database 1 \"./\": [INDEX.MME not found in this path]\n");

    // The saved line's options, given to a run from the defaults through a
    // shell, make the same line.
    const std::string options = savedLine.substr(std::string("velmora: settings: ").size());
    PipedEnd again = TestSupport::RunPiped(
        "/bin/sh", scratch.path,
        {"-c", "exec \"$0\" -b --defaults main/ " + options, TestSupport::ProgramPath("velmora")});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(TestSupport::SettingsLineOf(again.out), savedLine);
    EXPECT_TRUE(ReadWholeFile(scratch.path + "/VELM.PRM") == saved) << "a batch run saves nothing";
}

// velmora's summary counts what its sort changed; a preview's counts are
// those of PREVIEW.TXT, and the run that follows changes as much.
TEST(BatchOutput, VelmoraCountsTheTitlesChangedAndTheNewNumbers) {
    struct Case {
        std::vector<std::string> arguments;
        std::string summary;
    };
    const Case cases[] = {
        {{"-b", "-n", "--squeeze-spaces", "main/"},
         "What the sort would change has been saved in: PREVIEW.TXT\n"
         "2 recipes would have their titles changed.\n"
         "3 recipes would get a new number.\n"
         "This was a preview: no database has been changed.\n"},
        {{"-b", "--dry-run", "--squeeze-spaces", "main/"},
         "What the sort would change has been saved in: PREVIEW.TXT\n"
         "2 recipes would have their titles changed.\n"
         "3 recipes would get a new number.\n"
         "This was a preview: no database has been changed.\n"},
        {{"-b", "--squeeze-spaces", "main/"},
         "Your database(s) have been sorted and filtered.\n"
         "2 recipes had their titles changed.\n"
         "3 recipes got a new number.\n"},
        // Sorted and squeezed already: nothing left to change.
        {{"-b", "--squeeze-spaces", "--keep-sorted-list", "main/"},
         "A sorted list of recipes have been saved in: TITLES.TXT\n"
         "Your database(s) have been sorted and filtered.\n"
         "0 recipes had their titles changed.\n"
         "0 recipes got a new number.\n"},
    };
    TestSupport::ScratchDirectory scratch;
    BuildCollection(scratch.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        PipedEnd end = RunProgram("velmora", scratch.path, c.arguments);
        ASSERT_EQ(end.code, 0) << end.err;
        EXPECT_EQ(TestSupport::WithoutSettingsLine(end.out), c.summary);
        if (c.arguments[1] == "-n") {
            const std::string preview = ReadWholeFile(scratch.path + "/PREVIEW.TXT");
            EXPECT_NE(preview.find("\r\n2 recipes would have their titles changed.\r\n"
                                   "3 recipes would get a new number.\r\n"),
                      std::string::npos)
                << preview;
        }
    }
}

// A standard output that takes nothing: the work is done, and the program
// ends with status 1 and a write error as its last line on standard error.
// Quiet, it writes nothing there, so nothing is lost.
TEST(BatchOutput, AStandardOutputThatCannotBeWrittenEndsWithStatusOne) {
    struct Case {
        std::string redirection;
        std::vector<std::string> arguments;
        int code;
        std::string lastErr;  // the last line of standard error; %s: the program's name
        bool rewritingOnly = false;
    };
    const Case cases[] = {
        {">/dev/full", {"-b", "main/"}, 1, "%s: write error: No space left on device\n"},
        {">&-", {"-b", "main/"}, 1, "%s: write error: Bad file descriptor\n"},
        {">/dev/full", {"-b", "-n", "main/"}, 1, "%s: write error: No space left on device\n"},
        {">&-", {"-bq", "main/"}, 0, ""},
        {">/dev/full", {"-bq", "main/"}, 0, ""},
        {">/dev/full", {"--help"}, 1, "%s: write error: No space left on device\n"},
        {">&-", {"--version"}, 1, "%s: write error: Bad file descriptor\n"},
        {">/dev/full", {"--history", "main/"}, 1, "%s: write error: No space left on device\n", true},
        {">&-", {"--history", "main/"}, 1, "%s: write error: Bad file descriptor\n", true},
        {">/dev/full", {"--restore", "main/", "1"}, 1, "%s: write error: No space left on device\n", true},
        {">&-", {"--restore", "main/", "1"}, 1, "%s: write error: Bad file descriptor\n", true},
    };
    for (const char* program : Programs) {
        TestSupport::ScratchDirectory scratch;
        BuildCollection(scratch.path);
        const bool rewrites = std::string(program) != "pondrel";
        for (const Case& c : cases) {
            if (c.rewritingOnly && !rewrites) continue;
            SCOPED_TRACE(std::string(program) + " " + c.redirection + " " + c.arguments[0]);
            std::string err = c.lastErr;
            for (std::size_t at; (at = err.find("%s")) != std::string::npos;) err.replace(at, 2, program);
            const std::string before = ReadWholeFile(scratch.path + "/MAIN/INDEX.MME");
            PipedEnd end = RunRedirected(program, scratch.path, c.redirection, c.arguments);
            ASSERT_TRUE(end.finished);
            EXPECT_TRUE(end.exited);
            EXPECT_EQ(end.code, c.code) << end.err;
            EXPECT_EQ(err.empty() ? end.err : LastLine(end.err), err) << end.err;
            if (c.arguments[0] == "--restore") {
                EXPECT_FALSE(ReadWholeFile(scratch.path + "/MAIN/INDEX.MME") == before) << "the restore was done";
            }
        }
        // The runs were done: the first one kept the original index.
        if (rewrites) {
            EXPECT_TRUE(fs::exists(scratch.path + "/MAIN/INDEX.BAK"));
        }
    }
}

}  // namespace
