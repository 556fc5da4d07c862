// The form in which messages outside the screens name paths: the command
// line's spelling of the directory, else the host form; and a path as one
// word a shell takes.
#include "shell/given_path.h"
#include "shell/settings_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/path_table.h"
#include "tests/support/scratch_directory.h"

namespace {

TEST(GivenPath, TheSpellingGivenElseTheHostForm) {
    TestSupport::ScratchDirectory scratch;
    std::filesystem::create_directories("main/reports");
    std::filesystem::create_directories("Side");
    TestSupport::WriteWholeFile("Side/index.mme", "");
    Shell::NoteGivenPaths({.outputGiven = true,
                           .outputPath = "main/reports",
                           .databases = {"./main/", "Main", "MAIN/", "/tmp/../tmp/x"},
                           .generationDirectory = "side"});
    const struct {
        const char* dosPath;
        std::string shown;
    } cases[] = {
        {".\\MAIN\\", "./main/"},
        {".\\MAIN\\INDEX.MME", "./main/INDEX.MME"},
        {"MAIN\\", "Main/"},  // the first of two spellings of one entry
        {"MAIN\\REPORTS\\DUPES.TXT", "main/reports/DUPES.TXT"},  // the longest directory given
        {"SIDE\\", "side/"},
        {"SIDE\\INDEX.GEN", "side/INDEX.GEN"},
        {"SIDE\\INDEX.MME", "side/index.mme"},  // the rest as on disk
        {"\\TMP\\..\\TMP\\X\\", "/tmp/../tmp/x/"},
        // Not given: the host form, names as on disk.
        {".\\SIDE\\", "Side/"},
        {"OTHER\\", "OTHER/"},
        {".\\", "./"},
        {"", "./"},
        {"TMP001.TXT", "TMP001.TXT"},
        {"MAIN\\REPORTS\\", "main/reports/"},
    };
    for (const auto& c : cases) EXPECT_EQ(Shell::GivenPath(c.dosPath), c.shown) << c.dosPath;
    // A later command line takes the place of this one.
    Shell::NoteGivenPaths({.databases = {"MAIN"}});
    EXPECT_EQ(Shell::GivenPath(".\\MAIN\\"), "main/");
    EXPECT_EQ(Shell::GivenPath("MAIN\\"), "MAIN/");
}

// The paths of a run in the lines a batch run prints: where they begin a
// word, the longest first; a report under ".\\" is named by its file alone.
TEST(GivenPath, TheRunsPathsInASummaryLine) {
    TestSupport::ScratchDirectory scratch;
    std::filesystem::create_directories("Main/Sub");
    Shell::RunSettings settings;
    settings.paths = Shell::CreatePathTable();
    settings.paths.OutputPath = "reports\\";
    Shell::PathAt(settings.paths, 1, 1) = "MAIN\\";
    Shell::PathAt(settings.paths, 1, 2) = "MAIN\\SUB\\";
    Shell::NoteGivenPaths({.outputGiven = true, .outputPath = "reports", .databases = {"main/"}});
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"A report has been saved in: REPORTS\\DUPES.TXT", "A report has been saved in: reports/DUPES.TXT"},
        {"sorting MAIN\\INDEX.MME", "sorting main/INDEX.MME"},
        {"sorting MAIN\\SUB\\INDEX.MME", "sorting main/Sub/INDEX.MME"},  // the rest as on disk
        {"     MAIN\\SUB\\ - no CATFILE.MME", "     main/Sub/ - no CATFILE.MME"},
        {"DOMAIN\\INDEX.MME and XMAIN\\", "DOMAIN\\INDEX.MME and XMAIN\\"},
        {"Your database(s) have been sorted and filtered.", "Your database(s) have been sorted and filtered."},
    };
    for (const auto& c : cases) EXPECT_EQ(Shell::WithGivenPaths(c.line, settings), c.shown) << c.line;
    settings.paths.OutputPath = ".\\";
    EXPECT_EQ(Shell::WithGivenPaths("saved in: DUPES.TXT", settings), "saved in: DUPES.TXT");
}

TEST(GivenPath, AShellWord) {
    const struct {
        const char* text;
        const char* word;
    } cases[] = {
        {"db/", "db/"},
        {"/home/ann/mm/main/", "/home/ann/mm/main/"},
        {"./a-b_c.d+e,f:g=h@i%j/", "./a-b_c.d+e,f:g=h@i%j/"},
        {"my db/", "'my db/'"},
        {"ann's/", "'ann'\\''s/'"},
        {"$HOME/", "'$HOME/'"},
        {"a\\b", "'a\\b'"},
        {"", "''"},
    };
    for (const auto& c : cases) EXPECT_EQ(Shell::ShellQuoted(c.text), c.word) << c.text;
}

}  // namespace
