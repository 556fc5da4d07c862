/*
 * Checks the path table's own rules, without a screen or files on disk: which entries count, how
 * an entry naming the current index is rewritten, in what order a walk visits the table, and how
 * names are shown. Each test builds its own data. The walk normalises entries in the table it is
 * given, so its callback and later reads see the same rewritten text.
 */
#include "shell/path_table.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Every entry in use takes part, whatever its first character: the path
// checks decide which paths a run may have.
TEST(PathTable, EveryEntryInUseTakesPart) {
    // Just the empty string is left out; a leading space, a digit or a byte above 127 still counts
    // as an entry in use.
    const struct {
        const char* text;
        bool takesPart;
    } cases[] = {
        {"C:\\MM\\", true},  {".\\", true},     {"\\RECIPES\\", true}, {"A", true},
        {"..\\MM\\", true},  {"1:\\X\\", true}, {"", false},           {" C:\\", true},
        {".", true},         {":\\", true},     {"@\\", true},         {"\xE9\\", true},
        {"2024\\", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Shell::TakesPart(c.text), c.takesPart) << '"' << c.text << '"';
}

TEST(PathTable, NormaliseEntryTurnsCurrentIndexIntoCurrentDirectory) {
    Shell::PathTable table = Shell::CreatePathTable();
    // The whole text has to match: one more letter at the end, or another directory in front,
    // leaves the entry as it was.
    Shell::PathAt(table, 2, 3) = ".\\INDEX.MME";
    Shell::PathAt(table, 2, 4) = ".\\INDEX.MMEX";
    Shell::PathAt(table, 2, 5) = "C:\\INDEX.MME";
    Shell::NormaliseEntry(table, 2, 3);
    Shell::NormaliseEntry(table, 2, 4);
    Shell::NormaliseEntry(table, 2, 5);
    EXPECT_EQ(Shell::PathAt(table, 2, 3), ".\\");
    EXPECT_EQ(Shell::PathAt(table, 2, 4), ".\\INDEX.MMEX");
    EXPECT_EQ(Shell::PathAt(table, 2, 5), "C:\\INDEX.MME");
}

TEST(PathTable, WalkVisitsEveryEntryInUseInTableOrderAcrossEmptyPages) {
    Shell::PathTable table = Shell::CreatePathTable();
    EXPECT_EQ(table.OutputPath, "");
    // Row 1 and pages 4 to 8 are empty, so the walk must pass over gaps at the start and in the
    // middle to reach page 9 row 10.
    Shell::PathAt(table, 1, 1) = "";
    Shell::PathAt(table, 1, 2) = "1:\\X\\";
    Shell::PathAt(table, 1, 10) = "C:\\A\\";
    Shell::PathAt(table, 2, 1) = ".\\INDEX.MME";
    Shell::PathAt(table, 3, 7) = "\\B\\";
    Shell::PathAt(table, 9, 10) = "D:\\LAST\\";
    std::vector<std::tuple<int, int, std::string>> visited;
    Shell::WalkPathTable(table, [&](int page, int row, const std::string& path) {
        visited.emplace_back(page, row, path);
    });
    std::vector<std::tuple<int, int, std::string>> expected = {
        {1, 2, "1:\\X\\"}, {1, 10, "C:\\A\\"}, {2, 1, ".\\"}, {3, 7, "\\B\\"}, {9, 10, "D:\\LAST\\"}};
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(Shell::PathAt(table, 2, 1), ".\\");  // the normalised entry stays normalised
}

TEST(PathTable, ReportDisplayName) {
    EXPECT_EQ(Shell::ReportDisplayName(".\\", "CAT.TXT"), "CAT.TXT");
    EXPECT_EQ(Shell::ReportDisplayName(".\\OUT\\", "CAT.TXT"), "CAT.TXT");
    EXPECT_EQ(Shell::ReportDisplayName("c:\\out\\", "DUPES.TXT"), "C:\\OUT\\DUPES.TXT");
    EXPECT_EQ(Shell::ReportDisplayName("..\\", "TITLES.TXT"), "..\\TITLES.TXT");
}

TEST(PathTable, UpperCaseChangesOnlyLetters) {
    // The byte E9 stays as it is, and the slash is not turned into a backslash.
    EXPECT_EQ(Shell::UpperCase("c:\\mm\\r\xE9z 1/"), "C:\\MM\\R\xE9Z 1/");
}

}  // namespace
