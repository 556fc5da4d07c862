// pondrel -b with each --match method over two small databases: DUPES.TXT
// read back whole, no work file left, TITLES.TXT the same for every method,
// no option the same bytes as --match=exact; and the option's usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::ReadWholeFile;

// Titles pair off by position: the sixth titles differ only in case, the first only in word order,
// the second and fourth by one letter. The tests expect a recipe's number to be its place in this
// list counted from 1, and twelve titles in all, so adding or moving a title changes the expected
// groups.
void MakeDatabases(const std::string& root) {
    auto records = [](const std::vector<std::string>& titles) {
        std::vector<DbFiles::IndexRecord> list = {TestSupport::MakeHeader()};
        for (const std::string& title : titles) list.push_back(TestSupport::MakeRecord(title, {"Main dish"}));
        return list;
    };
    // The Herbed Dressing parts and Tamale Pie II and III are as close as the misspelt pairs, yet
    // stand in no expected group: a near match must not join titles that differ in a part number
    // or a numeral.
    TestSupport::WriteIndex(root + "/MAIN", records({"Chicken Curry", "Coconut Cream Pie", "Herbed Dressing, Part 1 of 2",
                                                     "Kung Po Chicken", "Tamale Pie II", "Apple Crisp"}));
    TestSupport::WriteIndex(root + "/MORE", records({"Curry Chicken", "Cocoanut Cream Pie", "Herbed Dressing, Part 2 of 2",
                                                     "Kung Pao Chicken", "Tamale Pie III", "APPLE CRISP"}));
}

// One line of a group: the title filled to 60 columns, the number right-aligned in six, so "6"
// becomes five spaces and a 6. The number may have at most six digits, as the subtraction is
// unsigned.
std::string Entry(std::string title, const std::string& number, const std::string& path) {
    title.resize(60, ' ');
    std::string field = number;
    field.insert(0, 6 - field.size(), ' ');
    return title + " " + field + " " + path + "\r\n";
}

// DUPES.TXT from the line after its heading.
std::string Groups(const std::string& report) {
    const std::size_t dashes = report.find("------------");
    return dashes == std::string::npos ? report : report.substr(report.find("\r\n", dashes) + 2);
}

std::vector<std::string> Files(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The case's arguments go between the fixed options and the databases, so a value given
// separately, as in --match words, stays next to its option. Without --keep-sorted-list there
// would be no TITLES.TXT to compare.
TestSupport::PipedEnd RunBatch(const std::string& directory, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-b", "--keep-sorted-list", "-o", "out/"});
    arguments.insert(arguments.end(), {"MAIN/", "MORE/"});
    return TestSupport::RunPiped(TestSupport::ProgramPath("pondrel"), directory, arguments);
}

TEST(MatchMethodsEndToEnd, EachMethodsGroupsInDupesTxt) {
    // Lines within a group are in byte order of the title, not in database order: "APPLE" comes
    // before "Apple" because 'P' sorts before 'p', though MORE is given last. A line holding one
    // space closes the group.
    const std::string apple = Entry("APPLE CRISP", "6", "MORE\\") + Entry("Apple Crisp", "6", "MAIN\\") + " \r\n";
    const struct {
        std::vector<std::string> arguments;
        std::string heading;
        std::string groups;
    } cases[] = {
        {{}, "exact method", apple + "1 potential duplicates found\r\n"},
        {{"--match=exact"}, "exact method", apple + "1 potential duplicates found\r\n"},
        {{"--match", "words"}, "exact method with words in any order",
         apple + Entry("Chicken Curry", "1", "MAIN\\") + Entry("Curry Chicken", "1", "MORE\\") + " \r\n" +
             "2 potential duplicates found\r\n"},
        {{"--match=near"}, "exact method and near spellings",
         apple + Entry("Cocoanut Cream Pie", "2", "MORE\\") + Entry("Coconut Cream Pie", "2", "MAIN\\") + " \r\n" +
             Entry("Kung Pao Chicken", "4", "MORE\\") + Entry("Kung Po Chicken", "4", "MAIN\\") + " \r\n" +
             "3 potential duplicates found\r\n"},
    };
    TestSupport::ScratchDirectory scratch;
    MakeDatabases(scratch.path);
    fs::create_directory(scratch.path + "/out");
    std::string titles;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        TestSupport::PipedEnd end = RunBatch(scratch.path, c.arguments);
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, 0) << end.err;
        const std::string report = ReadWholeFile(scratch.path + "/out/DUPES.TXT");
        // rfind from position 0 tests for a prefix. The blank line after the heading belongs to
        // it, or "exact method" would also accept the longer headings that begin with the same
        // words.
        EXPECT_EQ(report.rfind("Potential duplicate Meal-Master (tm) 8.0x recipes found using the " + c.heading +
                                   "\r\n\r\n",
                               0),
                  0u)
            << report;
        EXPECT_EQ(Groups(report), c.groups);
        EXPECT_EQ(Files(scratch.path), (std::vector<std::string>{"MAIN", "MORE", "out"})) << "no work file left";
        const std::string list = ReadWholeFile(scratch.path + "/out/TITLES.TXT");
        if (titles.empty()) titles = list;
        EXPECT_EQ(list, titles) << "the title list is the same for every method";
        // The digit right after the last group's closing line, for instance the 3 of "3 potential
        // duplicates found". One character is taken, so the cases must stay below ten duplicates.
        const std::string count = c.groups.substr(c.groups.rfind(" \r\n") + 3, 1);
        EXPECT_NE(end.out.find(count + " out of 12 Titles"), std::string::npos) << end.out;
    }
}

TEST(MatchMethodsEndToEnd, AnUnknownMethodIsAUsageError) {
    TestSupport::ScratchDirectory scratch;
    MakeDatabases(scratch.path);
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"--match=fuzzy"}, "pondrel: invalid value 'fuzzy' for '--match': give exact, words or near\n"},
        {{"--match"}, "pondrel: option '--match' requires an argument\n"},
    };
    // RunBatch would not do here: it puts the databases after the case's arguments, and a bare
    // --match would then take "MAIN/" as its value.
    for (const auto& c : cases) {
        TestSupport::PipedEnd end =
            TestSupport::RunPiped(TestSupport::ProgramPath("pondrel"), scratch.path, c.arguments);
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, 2);
        EXPECT_EQ(end.out, "");
        EXPECT_EQ(end.err, c.err + "Try 'pondrel --help'.\n");
        EXPECT_EQ(Files(scratch.path), (std::vector<std::string>{"MAIN", "MORE"})) << "no file made";
    }
}

}  // namespace
