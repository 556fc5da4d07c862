// The marks file as a person may write it, as pondrel writes it, and on
// disk; the groups of a DUPES.TXT read back.
#include "checker/not_duplicate_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/report_groups.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "tests/support/scratch_directory.h"

namespace {

using Groups = std::vector<Checker::MarkedGroup>;

// Parsing drops the spaces before a bar but only one space after it. In " CAKE # |  CAKE #" the
// second of the two spaces therefore belongs to the key, and both keys come out equal.
TEST(NotDuplicateMarks, LinesAsAPersonMayWriteThem) {
    const struct {
        std::string text;
        Groups groups;
    } cases[] = {
        {"APPLE CRISP | APPLE CRISP\r\n", {{"APPLE CRISP", "APPLE CRISP"}}},
        {"apple crisp|Apple Crisp\n", {{"APPLE CRISP", "APPLE CRISP"}}},         // a-z read as A-Z, no spaces needed
        {"A | B | C", {{"A", "B", "C"}}},                                          // no last line end
        {"\r\nA note without a bar\n\nONE\n", {}},                                 // fewer than two keys: passed over
        {" CAKE # |  CAKE #\r\n", {{" CAKE #", " CAKE #"}}},                        // leading spaces are the key's
        {"FISH || CHIPS | FISH || CHIPS\n", {{"FISH | CHIPS", "FISH | CHIPS"}}},    // "||" is a "|" of the key
        {"A   | B   \r\n", {{"A", "B"}}},                                            // trailing spaces go
        {" | \n", {{"", ""}}},                                                     // empty keys
        {std::string(70, 'X') + " | Y\n", {{std::string(60, 'X'), "Y"}}},          // cut to 60
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Checker::NotDuplicateMarks marks = Checker::ParseMarks(c.text);
        EXPECT_EQ(marks.groups, c.groups);
        // The text itself may change on the way, since case, spacing and passed-over lines are not
        // kept; only the groups have to survive.
        EXPECT_EQ(Checker::ParseMarks(Checker::FormatMarks(marks)).groups, c.groups) << "written and read again";
    }
    // Keys are joined by " | ", so the leading space of " CAKE" gives two spaces after the bar,
    // and the empty third key leaves the line ending in a bar and a space.
    EXPECT_EQ(Checker::FormatMarks({{{"FISH | CHIPS", " CAKE", ""}, {"A", "A"}}}),
              "FISH || CHIPS |  CAKE | \r\nA | A\r\n");
}

TEST(NotDuplicateMarks, SavedWholeAndReadBack) {
    TestSupport::ScratchDirectory scratch;
    // Opened after the scratch directory is set up, so that the handle refers to it and not to the
    // directory the tests were started in.
    const Platform::Directory working = Platform::OpenCurrentDirectory();
    EXPECT_TRUE(Checker::ReadMarks(working).groups.empty()) << "no file, no marks";
    // "C" stands twice in the second group and must be written twice: a group is a list with
    // repeats, not a set.
    const Checker::NotDuplicateMarks marks{{{"APPLE CRISP", "APPLE CRISP"}, {"B", "C", "C"}}};
    Checker::SaveMarks(working, marks);
    EXPECT_EQ(TestSupport::ReadWholeFile("NOTDUPES.TXT"), "APPLE CRISP | APPLE CRISP\r\nB | C | C\r\n");
    EXPECT_FALSE(TestSupport::FileExists("NOTDUPES.NEW"));
    EXPECT_EQ(Checker::ReadMarks(working).groups, marks.groups);
    // A save replaces the earlier content and does not add to it, so saving no groups leaves none
    // of the two lines.
    Checker::SaveMarks(working, {});
    EXPECT_EQ(TestSupport::ReadWholeFile("NOTDUPES.TXT"), "");
}

TEST(ReportGroups, TheGroupsOfAReportWithTheirMarks) {
    // Brings the title to exactly 60 columns, so that the rest starts at a fixed place. The blanks
    // at the end of "Carrot Cake  " merge with this padding and cannot be told from it when read
    // back.
    auto entry = [](std::string title, const std::string& rest) {
        title.resize(60, ' ');
        return title + rest;
    };
    // A line of one space closes a group. The six head lines and the closing count belong to no
    // group, which leaves one group of three entries and one of two.
    const std::vector<std::string> lines = {
        "Potential duplicate Meal-Master (tm) 8.0x recipes found using the exact method", "", "settings", "",
        entry("Recipe Title", "Number Database"), entry("------------", "------ --------"),
        entry("APPLE CRISP", "      2 MORE\\  new"), entry("Apple Crisp", "      2 MAIN\\"),
        entry("apple crisp", "      1 EXTRA\\  joined"), " ", entry("Carrot Cake  ", "      3 MAIN\\"),
        entry("carrot cake", "      2 EXTRA\\"), " ", "3 potential duplicates found"};
    const Checker::ReportGroups report = Checker::ParseReportGroups(lines);
    ASSERT_EQ(report.groups.size(), 2u);
    EXPECT_EQ(report.groups[0].titles, (std::vector<std::string>{"APPLE CRISP", "Apple Crisp", "apple crisp"}));
    EXPECT_EQ(report.groups[1].titles, (std::vector<std::string>{"Carrot Cake", "carrot cake"}));
    EXPECT_EQ(report.groups[0].entries[2], lines[8]);
    EXPECT_TRUE(Checker::ParseReportGroups({lines.begin(), lines.begin() + 6}).groups.empty()) << "the head only";
}

TEST(ReportGroups, UTF8ReportsReadBackIntoCodePage437) {
    std::string all;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end. Byte 0 is left out.
    for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    std::string utf8;
    Platform::AppendCp437AsUtf8(utf8, all);
    EXPECT_EQ(Checker::Cp437FromUtf8(utf8), all);
    // Each accented letter shrinks from two bytes to one: C3 A8 becomes 8A, C3 BB becomes 96 and
    // C3 A9 becomes 82.
    EXPECT_EQ(Checker::Cp437FromUtf8("Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9"), "Cr\x8A" "me Br\x96l\x82");
}

}  // namespace
