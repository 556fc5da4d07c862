// Previews (-n) of the real programs, on the screens and in batch runs: every
// database byte for byte as it was, an old INDEX.BAK included, and the
// summary's line saying so; velmora's PREVIEW.TXT for a small collection;
// and the progress of batch runs on standard error, as lines into a pipe and
// as one line redrawn in place on a terminal.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/run_through_screens.h"
#include "tests/support/batch_output.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::MakeHeader;
using TestSupport::MakeRecord;
using TestSupport::PipedEnd;
using TestSupport::ReadWholeFile;

constexpr int Rows = 26;  // one more than the screen: the final cursor move does not scroll it

// Kept without a line feed, so that a test can ask for one on both sides and thereby require a
// line of its own.
const std::string PreviewLine = "This was a preview: no database has been changed.";

// Every file under the database directories, by relative path, with its bytes.
std::map<std::string, std::string> Databases(const std::string& root, const std::vector<std::string>& directories) {
    // Being keyed by path, two snapshots compare equal whatever order the directory is read in,
    // and a file added or removed shows up as well as one that changed. A new subdirectory counts
    // too, through its placeholder text.
    std::map<std::string, std::string> files;
    for (const std::string& directory : directories)
        for (const auto& entry : fs::directory_iterator(root + "/" + directory))
            files[directory + "/" + entry.path().filename().string()] =
                entry.is_regular_file() ? ReadWholeFile(entry.path().string()) : "(not a file)";
    return files;
}

// velmora's small collection: MAIN's titles out of order, three of them
// changed by the filters chosen below; BAKING already sorted and clean.
void BuildVelmoraCollection(const std::string& root) {
    // The literal with \xA4 is split in two because a hex escape takes as many hex digits as
    // follow it, and the 'a' of the title is one.
    TestSupport::WriteIndex(root + "/MAIN", {MakeHeader(1), MakeRecord("Sweet & Sour  Pork", {"Main dish"}, 0, 11),
                                             MakeRecord("Apple Pie", {}, 0, 12),
                                             MakeRecord("Bean~ Bacon and Ham Soup", {"Soups"}, 0, 13),
                                             MakeRecord("Cake", {}, 30000, 14), MakeRecord("Apple Crumble", {}, 0, 15),
                                             MakeRecord("Pi\xA4" "a Colada #1", {"Drinks"}, 0, 16)});
    TestSupport::WriteIndex(root + "/BAKING", {MakeHeader(2), MakeRecord("Bread", {}, 0, 21),
                                               MakeRecord("Scones", {}, 0, 22)});
}

// Each filter changes exactly one title of MAIN: the tilde in the Bean soup, the double space in
// Sweet & Sour Pork, the # in the Colada. That gives the three changed titles the summaries
// expect.
const std::vector<std::string> VelmoraFilters = {"--tilde-to-comma", "--squeeze-spaces", "--filter-characters=#"};

// One program's part in the comparison of screens and batch run. The build function runs once for
// each root, so it must write the same bytes each time. The names in databases serve both as
// command-line arguments and to read the directories back, so they must be spelled as on disk.
struct ProgramCase {
    std::string program;
    std::vector<std::string> databases;   // host directories below the root
    std::vector<std::string> settings;    // command-line settings
    std::string optionsScreenText;        // shown once the options screen is drawn
    std::vector<std::string> reports;     // in out/
    std::function<void(const std::string& root)> build;
};

const std::vector<ProgramCase>& Cases() {
    static const std::vector<ProgramCase> cases = {
        {"velmora", {"MAIN", "BAKING"}, {"--keep-sorted-list", "--squeeze-spaces", "--filter-characters=#"},
         "Filter out the following characters",
         {"PREVIEW.TXT", "TITLES.TXT"},
         [](const std::string& root) {
             BuildVelmoraCollection(root);
             // A real sort leaves the previous index in INDEX.BAK, so an old backup with
             // recognisable bytes shows whether a preview went as far as replacing files.
             TestSupport::WriteWholeFile(root + "/MAIN/INDEX.BAK", "an old backup");
         }},
        {"tazorin", {"MAIN", "NOTAB"}, {"--remove-invalid", "--list-no-category"}, "categories in recipes ?",
         {"CAT.TXT", "NOCAT.TXT"},
         [](const std::string& root) {
             // "Spicy" is missing from the category file written below, which gives
             // --remove-invalid something to report, and Plain Rice has no category for
             // --list-no-category to find. NOTAB gets an index but no category file at all.
             TestSupport::WriteIndex(root + "/MAIN", {MakeHeader(3), MakeRecord("Chili Con Carne", {"Main dish", "Beef", "Spicy"}, 0, 31),
                                                      MakeRecord("Plain Rice", {}, 0, 32),
                                                      MakeRecord("Beef Stew", {"Beef"}, 0, 33)});
             TestSupport::WriteCategoryFile(root + "/MAIN", {"Main dish", "Beef"});
             TestSupport::WriteWholeFile(root + "/MAIN/INDEX.BAK", "an old backup");
             TestSupport::WriteIndex(root + "/NOTAB", {MakeHeader(4), MakeRecord("Toast", {"Snack"}, 0, 41)});
         }},
        {"pondrel", {"MAIN", "BAKING"}, {"--keep-sorted-list"}, "of recipes ?", {"DUPES.TXT", "TITLES.TXT"},
         [](const std::string& root) {
             BuildVelmoraCollection(root);
             // BAKING is written a second time, now with a title that differs from MAIN's Apple
             // Pie only in case, so that the duplicate search has a pair to find.
             TestSupport::WriteIndex(root + "/BAKING", {MakeHeader(2), MakeRecord("Apple pie", {}, 0, 23)});
         }},
    };
    return cases;
}

std::vector<std::string> Arguments(const ProgramCase& c, bool batch) {
    // Only this first element separates the two kinds of run; the settings and databases are the
    // same, which is what makes their summaries and reports comparable.
    std::vector<std::string> arguments = {batch ? "-bn" : "-n", "-o", "out/"};
    arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
    for (const std::string& directory : c.databases) arguments.push_back(directory + "/");
    return arguments;
}

// A run on the screens: title screen, path screen, F5, options screen,
// Enter. Returns the summary rows as a batch run prints them.
std::string RunOnTheScreens(const ProgramCase& c, const std::string& directory) {
    return TestSupport::RunThroughScreens(c.program, directory, Arguments(c, false), c.optionsScreenText, Rows);
}

// A summary of the screens as a batch run prints it: each path in the form
// a shell takes ("OUT\\" is the directory out/, "NOTAB\\" is NOTAB/).
std::string AsABatchRunNamesPaths(std::string summary) {
    // Backslashes go first, because the search below looks for " OUT/" with the slash already
    // turned: "in: OUT\CAT.TXT" becomes "in: OUT/CAT.TXT", then "in: out/CAT.TXT". The search ends
    // because the lower-case replacement no longer matches it.
    for (char& c : summary)
        if (c == '\\') c = '/';
    for (std::size_t at; (at = summary.find(" OUT/")) != std::string::npos;) summary.replace(at, 5, " out/");
    return summary;
}

TEST(PreviewEndToEnd, NoDatabaseChangesOnTheScreensOrInABatchRun) {
    for (const ProgramCase& c : Cases()) {
        SCOPED_TRACE(c.program);
        TestSupport::ScratchDirectory scratch;
        const std::string screens = scratch.path + "/screens";
        const std::string batch = scratch.path + "/batch";
        // Each kind of run has its own root, so the reports of one cannot pass for those of the
        // other.
        for (const std::string& root : {screens, batch}) {
            c.build(root);
            fs::create_directories(root + "/out");
        }
        const auto before = Databases(batch, c.databases);
        // Both roots must start out equal, since the one snapshot taken from the batch root is
        // later compared with each of them.
        ASSERT_EQ(Databases(screens, c.databases), before);

        const std::string summary = RunOnTheScreens(c, screens);
        PipedEnd end = TestSupport::RunPiped(TestSupport::ProgramPath(c.program), batch, Arguments(c, true));
        ASSERT_TRUE(end.finished);
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.code, 0) << end.err;
        // The settings line and the sort counts are taken out of the batch output alone; the rest
        // has to match the screens' summary once its paths are respelled.
        EXPECT_EQ(TestSupport::WithoutSortCounts(TestSupport::WithoutSettingsLine(end.out)),
                  AsABatchRunNamesPaths(summary))
            << "the same summary on the screens and in the batch run";
        EXPECT_NE(end.out.find("\n" + PreviewLine + "\n"), std::string::npos) << end.out;
        // Standard error cannot be required to be empty, as a batch run writes its progress there,
        // so only the word is looked for.
        EXPECT_EQ(end.err.find("error"), std::string::npos) << end.err;

        for (const std::string& root : {screens, batch}) {
            SCOPED_TRACE(root);
            EXPECT_TRUE(Databases(root, c.databases) == before) << "every database byte for byte as it was";
            for (const std::string& report : c.reports)
                EXPECT_TRUE(TestSupport::FileExists(root + "/out/" + report)) << report;
        }
        for (const std::string& report : c.reports)
            EXPECT_EQ(ReadWholeFile(batch + "/out/" + report), ReadWholeFile(screens + "/out/" + report)) << report;
    }
}

TEST(PreviewEndToEnd, TheSummariesSayWhatWasPreviewed) {
    struct Case {
        std::string program;
        std::vector<std::string> settings;
        std::string summary;
    };
    // The totals differ on purpose: over the same collection of six and two records tazorin
    // reports 8 recipes and pondrel 7 titles. Summaries are compared whole, so the order of the
    // lines counts as well as their wording.
    const Case cases[] = {
        {"velmora", VelmoraFilters,
         "What the sort would change has been saved in: out/PREVIEW.TXT\n"
         "3 recipes would have their titles changed.\n"
         "3 recipes would get a new number.\n" +
             PreviewLine + "\n"},
        {"velmora", {"--no-sort-databases", "--keep-sorted-list"},
         "A sorted list of recipes have been saved in: out/TITLES.TXT\n" + PreviewLine + "\n"},
        {"tazorin", {"--remove-invalid"},
         "In your Meal-Master (tm) 8.0x database(s)  ...\n"
         "1 out of 8 recipes (i.e.: 12.50 %) would have their categories zapped.\n"
         "A report has been saved in: out/CAT.TXT\n" +
             PreviewLine + "\n"},
        {"tazorin", {"--remove-invalid", "--list-no-category"},
         "A list of recipes with no categories have been saved in: out/NOCAT.TXT\n"
         "In your Meal-Master (tm) 8.0x database(s)  ...\n"
         "1 out of 8 recipes (i.e.: 12.50 %) would have their categories zapped.\n"
         "A report has been saved in: out/CAT.TXT\n" +
             PreviewLine + "\n"},
        {"pondrel", {},
         "In your Meal-Master (tm) 8.0x database(s)  ...\n"
         "0 out of 7 Titles (i.e.:  0.00 %) are potential duplicates.\n"
         "A report has been saved in: out/DUPES.TXT\n" +
             PreviewLine + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " " + (c.settings.empty() ? "" : c.settings[0]));
        TestSupport::ScratchDirectory scratch;
        BuildVelmoraCollection(scratch.path);
        // Of the categories in MAIN only "Drinks" is absent from this list, so one recipe of eight
        // would be zapped: 1 / 8 = 12.50 %.
        TestSupport::WriteCategoryFile(scratch.path + "/MAIN", {"Main dish", "Soups"});
        TestSupport::WriteCategoryFile(scratch.path + "/BAKING", {"Breads"});
        fs::create_directories(scratch.path + "/out");
        const auto before = Databases(scratch.path, {"MAIN", "BAKING"});
        std::vector<std::string> arguments = {"--batch", "--preview", "--output=out/"};
        arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
        // The directories on disk are MAIN and BAKING. The lower-case arguments make the program
        // find them regardless of case, while the snapshots use the names on disk.
        arguments.insert(arguments.end(), {"main/", "baking/"});
        PipedEnd end = TestSupport::RunPiped(TestSupport::ProgramPath(c.program), scratch.path, arguments);
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, 0) << end.err;
        EXPECT_EQ(TestSupport::WithoutSettingsLine(end.out), c.summary);
        EXPECT_TRUE(Databases(scratch.path, {"MAIN", "BAKING"}) == before);
    }
}

// Fills a text with spaces to a fixed number of bytes, and cuts one that is longer. The \xA4 in
// the Colada title is a single byte, so it takes one column like any other character.
std::string Padded(const std::string& text, std::size_t width) {
    std::string padded = text;
    padded.resize(width, ' ');
    return padded;
}

TEST(PreviewEndToEnd, PreviewTxtListsTheChangedTitlesAndCountsTheNewNumbers) {
    TestSupport::ScratchDirectory scratch;
    BuildVelmoraCollection(scratch.path);
    fs::create_directories(scratch.path + "/out");
    std::vector<std::string> arguments = {"-bn", "-o", "out/"};
    arguments.insert(arguments.end(), VelmoraFilters.begin(), VelmoraFilters.end());
    arguments.insert(arguments.end(), {"main/", "baking/"});
    PipedEnd end = TestSupport::RunPiped(TestSupport::ProgramPath("velmora"), scratch.path, arguments);
    ASSERT_TRUE(end.finished);
    ASSERT_EQ(end.code, 0) << end.err;

    // MAIN sorted: Apple Crumble 5 -> 1, Apple Pie 2, Bean 3, Cake 4,
    // Pina Colada 6 -> 5, Sweet & Sour 1 -> 6. Three titles change, three
    // recipes get a new number. BAKING stays as it is.
    const std::string heading = Padded("Title", 61) + "Number Sorted\r\n" + Padded("-----", 61) + "------ ------\r\n";
    // The two totals of 3 count different recipes. Bean keeps number 3 but is listed for its new
    // title; Apple Crumble moves from 5 to 1 and is counted, but not listed, because its title
    // stays. The entries follow the sorted order, not the old one, and each number is
    // right-aligned in six columns.
    const std::string expected =
        "Change & to and ?                                  : <N>\r\n\r\n"
        "Change and to & ?" + std::string(34, ' ') + ": <N>\r\n\r\n"
        "Change ~ to ,   ?" + std::string(34, ' ') + ": <Y>\r\n\r\n"
        "Remove duplicate spaces ?                          : <Y>\r\n\r\n"
        "Filter out the following characters  : <#              >\r\n\r\n\r\n"
        "Database: MAIN\\\r\n\r\n" + heading +
        Padded("Bean~ Bacon and Ham Soup", 61) + "     3      3\r\nNew Title: Bean, Bacon and Ham Soup\r\n\r\n" +
        Padded("Pi\xA4" "a Colada #1", 61) + "     6      5\r\nNew Title: Pi\xA4" "a Colada 1\r\n\r\n" +
        Padded("Sweet & Sour  Pork", 61) + "     1      6\r\nNew Title: Sweet & Sour Pork\r\n\r\n"
        "\r\n"
        "3 recipes would have their titles changed.\r\n"
        "3 recipes would get a new number.\r\n\r\n\r\n"
        "Database: BAKING\\\r\n\r\n" + heading +
        "\r\n"
        "0 recipes would have their titles changed.\r\n"
        "0 recipes would get a new number.\r\n\r\n\r\n";
    EXPECT_EQ(ReadWholeFile(scratch.path + "/out/PREVIEW.TXT"), expected);

    // The same run without -n makes the changes PREVIEW.TXT foretold.
    arguments[0] = "-b";
    // This has to come after PREVIEW.TXT is checked, because it rewrites the databases the preview
    // was made from.
    ASSERT_EQ(TestSupport::RunPiped(TestSupport::ProgramPath("velmora"), scratch.path, arguments).code, 0);
    const auto sorted = TestSupport::ReadIndex(scratch.path + "/MAIN/INDEX.MME");
    // The header and six recipes. With the header at index 0, a recipe's index is its new number,
    // so 3, 5 and 6 below are the numbers in the Sorted column. The size is asserted first because
    // those indexes rely on it.
    ASSERT_EQ(sorted.size(), 7u);
    EXPECT_EQ(DbFiles::TitleOf(sorted[3]), "Bean, Bacon and Ham Soup");
    EXPECT_EQ(DbFiles::TitleOf(sorted[5]), "Pi\xA4" "a Colada 1");
    EXPECT_EQ(DbFiles::TitleOf(sorted[6]), "Sweet & Sour Pork");
}

TEST(BatchProgress, ALinePerDatabaseAndPassWhenStandardErrorIsAPipe) {
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        std::string err;
    };
    // The text fixes the order of the work. velmora finishes one database before it begins the
    // next, then builds a work file over both for the titles list; tazorin takes a whole pass over
    // both databases before the next pass.
    const Case cases[] = {
        {"velmora", {"-b", "--keep-sorted-list", "-o", "out/", "main/", "baking/"},
         "velmora: building the work file from main/INDEX.MME\n"
         "velmora: sorting 6 titles in the work file\n"
         "velmora: sorting main/INDEX.MME\n"
         "velmora: building the work file from baking/INDEX.MME\n"
         "velmora: sorting 2 titles in the work file\n"
         "velmora: sorting baking/INDEX.MME\n"
         "velmora: building the work file from main/INDEX.MME\n"
         "velmora: building the work file from baking/INDEX.MME\n"
         "velmora: sorting 7 titles in the work file\n"
         "velmora: saving the sorted titles list in out/TITLES.TXT\n"},
        {"tazorin", {"-b", "--list-no-category", "-o", "out/", "main/", "baking/"},
         "tazorin: zapping categories in main/INDEX.MME\n"
         "tazorin: zapping categories in baking/INDEX.MME\n"
         "tazorin: listing recipes with no categories in main/INDEX.MME\n"
         "tazorin: listing recipes with no categories in baking/INDEX.MME\n"},
        {"pondrel", {"-b", "-o", "out/", "main/", "baking/"},
         "pondrel: building the work file from main/INDEX.MME\n"
         "pondrel: building the work file from baking/INDEX.MME\n"
         "pondrel: sorting 7 titles in the work file\n"
         "pondrel: finding duplicates among 7 titles\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // These runs have no -n and may change the databases, so each program gets a fresh
        // collection; a sorted MAIN left by velmora would not be the same input.
        TestSupport::ScratchDirectory scratch;
        BuildVelmoraCollection(scratch.path);
        TestSupport::WriteCategoryFile(scratch.path + "/MAIN", {"Main dish", "Soups"});
        TestSupport::WriteCategoryFile(scratch.path + "/BAKING", {"Breads"});
        fs::create_directories(scratch.path + "/out");
        PipedEnd end = TestSupport::RunPiped(TestSupport::ProgramPath(c.program), scratch.path, c.arguments);
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, 0) << end.err;
        EXPECT_EQ(end.err, c.err);
        EXPECT_NE(end.out, "");
    }
}

// On a terminal the progress is one line, redrawn from its start with a
// carriage return and never ended by a line feed; it is blanked before the
// summary, which then stands alone on the screen.
TEST(BatchProgress, OneLineRedrawnInPlaceWhenStandardErrorIsATerminal) {
    TestSupport::ScratchDirectory scratch;
    BuildVelmoraCollection(scratch.path);
    fs::create_directories(scratch.path + "/out");
    TestSupport::PtyTerminal terminal;
    // The settings line, the progress and the summary all end up in terminal.output, which lets
    // the checks below compare their positions.
    ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("velmora"), scratch.path,
                                          {"-b", "--keep-sorted-list", "-o", "out/", "main/", "baking/"}, Rows));
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 60);
    ASSERT_TRUE(end.exited) << TestSupport::ScreenText(terminal);
    EXPECT_EQ(end.code, 0) << TestSupport::ScreenText(terminal);
    const std::string& output = terminal.output;
    for (const char* text : {"\rvelmora: building the work file from main/INDEX.MME", "\rvelmora: sorting main/INDEX.MME",
                             "\rvelmora: saving the sorted titles list in out/TITLES.TXT"})
        EXPECT_NE(output.find(text), std::string::npos) << text;
    // The settings line comes first, before any progress.
    EXPECT_EQ(output.rfind("velmora: settings: ", 0), 0u) << output;
    const std::size_t settingsEnd = output.find('\n');
    const std::size_t summary = output.find("A sorted list");
    ASSERT_NE(summary, std::string::npos) << output;
    // Also fails when no line feed was found, as npos is greater than any position, so the
    // subtraction below cannot wrap. With the line feed at 79 and the summary at 500, the 420
    // characters from 80 on are searched.
    ASSERT_LT(settingsEnd, summary) << output;
    EXPECT_EQ(output.substr(settingsEnd + 1, summary - settingsEnd - 1).find('\n'), std::string::npos)
        << "no line feed between the settings line and the summary";
    const std::string screen = TestSupport::ScreenText(terminal);
    // Rows count from 1, and 0 stands for not found. The whole row of 80 columns is compared, so
    // the tail of a longer progress line left behind the summary would keep it from matching.
    int summaryRow = 0;
    for (int row = 1; row <= Rows && summaryRow == 0; ++row)
        if (TestSupport::RowText(terminal, row) ==
            Padded("A sorted list of recipes have been saved in: out/TITLES.TXT", 80))
            summaryRow = row;
    EXPECT_GT(summaryRow, 1) << "the summary on a row of its own, after the settings line\n" << screen;
    EXPECT_EQ(screen.rfind("velmora: settings: ", 0), 0u) << screen;
    // The search starts at 1 to pass over the settings line's own "velmora:" at the very start;
    // one found later would be progress that was not blanked.
    EXPECT_EQ(screen.find("velmora:", 1), std::string::npos) << "no progress left\n" << screen;
}

// A log reader that went away: standard error is a pipe whose read end is
// closed before the program starts, so every progress line meets EPIPE. The
// run goes on to its end as if nothing had been written.
TEST(BatchProgress, AStandardErrorNobodyReadsDoesNotEndTheRun) {
    TestSupport::ScratchDirectory scratch;
    BuildVelmoraCollection(scratch.path);
    // Kept from before the run, to be compared with both the new index and the backup at the end.
    const std::string before = ReadWholeFile(scratch.path + "/MAIN/INDEX.MME");
    int pipe[2];
    // With O_CLOEXEC the pipe's own descriptors do not survive the exec; the copy that dup2 makes
    // as descriptor 2 does, since dup2 does not carry the flag over.
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ::close(pipe[0]);
    const std::string program = TestSupport::ProgramPath("velmora");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test framework, so each failure leaves through _exit,
    // which skips exit handlers and buffered output copied from the parent. Status 120 means the
    // setup failed, 121 that the program could not be executed.
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_RDWR);
        if (nothing < 0 || ::chdir(scratch.path.c_str()) != 0 || ::dup2(nothing, 0) < 0 || ::dup2(nothing, 1) < 0 ||
            ::dup2(pipe[1], 2) < 0)
            ::_exit(120);
        ::signal(SIGPIPE, SIG_DFL);
        ::execl(program.c_str(), program.c_str(), "-b", "main/", "baking/", static_cast<char*>(nullptr));
        ::_exit(121);
    }
    ::close(pipe[1]);
    int status = 0;
    // A signal delivered to the test can interrupt the wait, which is then simply taken up again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The child set SIGPIPE back to its default, which ends a process, and an ignored signal would
    // have stayed ignored across the exec. A program that does not deal with SIGPIPE itself is
    // therefore reported here with the signal's number.
    EXPECT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    // A zero status alone would not prove that the work was done. The changed index and the old
    // bytes in INDEX.BAK together show that the sort went through to replacing the file.
    EXPECT_NE(ReadWholeFile(scratch.path + "/MAIN/INDEX.MME"), before) << "the sort was done";
    EXPECT_EQ(ReadWholeFile(scratch.path + "/MAIN/INDEX.BAK"), before);
}

}  // namespace
