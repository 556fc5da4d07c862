// The form in which messages outside the screens name paths: the command
// line's spelling of the directory, else the host form; and a path as one
// word a shell takes.
#include "shell/given_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_directory.h"

namespace {

TEST(GivenPath, TheSpellingGivenElseTheHostForm) {
    TestSupport::ScratchDirectory scratch;
    std::filesystem::create_directories("main/reports");
    std::filesystem::create_directories("Side");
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
    for (const auto& c : cases) EXPECT_EQ(Shell::ShellWord(c.text), c.word) << c.text;
}

}  // namespace
