// velmora end to end under a pseudo-terminal: a whole run from the title
// screen through the path and options screens to the summary, with the files
// it leaves compared byte for byte, and an interrupt during a rewrite.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using DbFiles::IndexRecord;
using TestSupport::MakeRecord;
using TestSupport::ReadWholeFile;

constexpr int Rows = 26;  // one row more than the screen: the final cursor move does not scroll
const char* const F5 = "\x1B[15~";

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// A parameter file: the seven option values, the output path and the paths.
void WriteParameterFile(const std::vector<std::string>& options, const std::string& outputPath,
                        const std::vector<std::string>& paths) {
    std::string text;
    for (const auto& value : options) text += value + "\r\n";
    text += outputPath + "\r\n";
    for (int i = 0; i < 90; ++i) text += (i < static_cast<int>(paths.size()) ? paths[i] : std::string()) + "\r\n";
    TestSupport::WriteWholeFile("VELM.PRM", text);
}

// Title screen, any key, path screen, F5, options screen, Enter.
void StartRun(TestSupport::PtyTerminal& terminal, const std::string& directory) {
    ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("velmora"), directory, {}, Rows));
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Press any key to continue")) << TestSupport::ScreenText(terminal);
    TestSupport::SendKeys(terminal, " ");
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "<F5>")) << TestSupport::ScreenText(terminal);
    TestSupport::WaitForQuiet(terminal);
    TestSupport::SendKeys(terminal, F5);
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Filter out the following characters"))
        << TestSupport::ScreenText(terminal);
    TestSupport::WaitForQuiet(terminal);
    TestSupport::SendKeys(terminal, "\r");
}

TEST(VelmoraEndToEnd, SortsFiltersListsAndSummarises) {
    TestSupport::ScratchDirectory scratch;
    const std::vector<IndexRecord> here = {TestSupport::MakeHeader(1), MakeRecord("Sweet & Sour  Pork", {"Pork"}, 0, 2),
                                           MakeRecord("apple pie", {"Pies"}, 0, 3), MakeRecord("Bean~ Soup", {}, 30000, 4),
                                           MakeRecord("Apple Pie", {"Pies", "Desserts"}, 0, 5)};
    const std::vector<IndexRecord> sub = {TestSupport::MakeHeader(2), MakeRecord("Zesty (Hot) Wings", {}, 0, 6),
                                          MakeRecord("Apple Pie", {}, 0, 7)};
    TestSupport::WriteIndex(scratch.path, here);
    TestSupport::WriteIndex(scratch.path + "/SUB", sub);
    const std::string originalHere = ReadWholeFile("INDEX.MME");
    const std::string originalSub = ReadWholeFile("SUB/INDEX.MME");
    WriteParameterFile({"Y", "Y", "Y", "N", "Y", "Y", Padded("()", 15)}, ".\\", {".\\", "", "SUB\\"});

    TestSupport::PtyTerminal terminal;
    StartRun(terminal, scratch.path);
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 20);
    ASSERT_TRUE(end.exited) << TestSupport::ScreenText(terminal);
    EXPECT_EQ(end.code, 0);

    EXPECT_EQ(TestSupport::RowBytes(terminal, 4), std::string(80, ' '));
    EXPECT_EQ(TestSupport::RowBytes(terminal, 5), Padded("A sorted list of recipes have been saved in: TITLES.TXT", 80));
    EXPECT_EQ(TestSupport::RowBytes(terminal, 6), std::string(80, ' '));
    EXPECT_EQ(TestSupport::RowBytes(terminal, 7), Padded("Your database(s) have been sorted and filtered.", 80));
    for (int row = 8; row <= 22; ++row) EXPECT_EQ(TestSupport::RowBytes(terminal, row), std::string(80, ' ')) << row;

    // The indexes: sorted, renumbered, filtered; the backups the originals.
    EXPECT_EQ(ReadWholeFile("INDEX.BAK"), originalHere);
    EXPECT_EQ(ReadWholeFile("SUB/INDEX.BAK"), originalSub);
    std::vector<IndexRecord> sortedHere = TestSupport::ReadIndex("INDEX.MME");
    std::vector<std::string> titles;
    for (std::size_t i = 1; i < sortedHere.size(); ++i) titles.push_back(DbFiles::TitleOf(sortedHere[i]));
    EXPECT_EQ(titles, (std::vector<std::string>{"Apple Pie", "apple pie", "Bean, Soup", "Sweet And Sour Pork"}));
    EXPECT_EQ(DbFiles::DeletionMark(sortedHere[3]), 30000);
    EXPECT_EQ(DbFiles::CategoryOf(sortedHere[1], 2), "Desserts");
    std::vector<IndexRecord> sortedSub = TestSupport::ReadIndex("SUB/INDEX.MME");
    ASSERT_EQ(sortedSub.size(), 3u);
    EXPECT_EQ(DbFiles::TitleOf(sortedSub[2]), "Zesty Hot Wings");

    // The title list: the filtered titles and the new numbers, without the
    // flagged recipe, both databases merged.
    EXPECT_EQ(ReadWholeFile("TITLES.TXT"),
              Padded("Title", 61) + "Number Database\r\n" + Padded("-----", 61) + "------ --------\r\n\r\n" +
                  Padded("Apple Pie", 61) + "     1 .\\\r\n" + Padded("Apple Pie", 61) + "     1 SUB\\\r\n" +
                  Padded("apple pie", 61) + "     2 .\\\r\n" + Padded("Sweet And Sour Pork", 61) + "     4 .\\\r\n" +
                  Padded("Zesty Hot Wings", 61) + "     2 SUB\\\r\n");
    EXPECT_FALSE(TestSupport::FileExists("TMP001.SRT"));
    EXPECT_FALSE(TestSupport::FileExists("TMP001.TXT"));
    EXPECT_FALSE(TestSupport::FileExists("INDEX.NEW"));
}

// Ctrl+C while the sorted index is being written: the program ends by the
// signal, no INDEX.NEW is left, and a complete index is in place: the old one
// or, when the signal came during the replacement, the new one with the old
// one as the backup.
TEST(VelmoraEndToEnd, InterruptDuringTheRewriteLosesNothing) {
    TestSupport::ScratchDirectory scratch;
    {
        std::vector<IndexRecord> records = {TestSupport::MakeHeader()};
        const auto& sample = TestSupport::SampleRecipes();
        for (int i = 0; i < 150000; ++i)
            records.push_back(MakeRecord(sample[i % sample.size()].title, {}, 0, static_cast<std::uint32_t>(i)));
        TestSupport::WriteIndex(scratch.path, records);
    }
    const std::string original = ReadWholeFile("INDEX.MME");
    WriteParameterFile({"N", "Y", "N", "N", "N", "Y", std::string(15, ' ')}, ".\\", {".\\"});

    TestSupport::PtyTerminal terminal;
    StartRun(terminal, scratch.path);
    ASSERT_TRUE(TestSupport::WaitForRowText(terminal, 10, "Old recipe number:", 30)) << TestSupport::ScreenText(terminal);
    TestSupport::SendSignal(terminal, SIGINT);
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 20);
    ASSERT_TRUE(end.finished) << TestSupport::ScreenText(terminal);
    EXPECT_TRUE(end.signalled && end.signalNumber == SIGINT) << end.code;
    EXPECT_FALSE(TestSupport::FileExists("INDEX.NEW"));
    if (TestSupport::FileExists("INDEX.BAK")) {
        EXPECT_TRUE(ReadWholeFile("INDEX.BAK") == original);
        EXPECT_EQ(ReadWholeFile("INDEX.MME").size(), original.size());
    } else {
        EXPECT_TRUE(ReadWholeFile("INDEX.MME") == original);
    }
    EXPECT_TRUE(TestSupport::EchoIsOn(terminal));
}

}  // namespace
