// The review screen: the groups in the box, the current one highlighted,
// moves by group and by page, marks by Space, Y and N, the help screen, and
// Esc ending with the decisions in the review.
#include "checker/review_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen.h"
#include "tests/support/program_kind.h"
#include "tests/support/scripted_keys.h"

namespace {

const std::string Up("\0H", 2), Down("\0P", 2), PageUp("\0I", 2), PageDown("\0Q", 2), End("\0O", 2),
    F1("\0;", 2), Esc("\x1B");

// Thirteen groups of two titles: five groups fill the box.
Checker::Review Groups() {
    Checker::Review review;
    for (int i = 1; i <= 13; ++i)
        review.groups.push_back({{"Title " + std::to_string(i) + " A", "Title " + std::to_string(i) + " B"}, false});
    return review;
}

std::string Row(int row) { return Platform::RowText(row); }

std::vector<bool> Marks(const Checker::Review& review) {
    std::vector<bool> marks;
    for (const Checker::ReviewGroup& group : review.groups) marks.push_back(group.marked);
    return marks;
}

TEST(ReviewScreen, GroupsInTheBoxAndTheCurrentOneHighlighted) {
    Shell::ProgramState state = TestSupport::RunState(TestSupport::ProgramKind::Pondrel);
    Checker::Review review = Groups();
    review.groups[1].marked = true;
    review.current = 1;
    Checker::DrawReview(state, review);
    EXPECT_EQ(Row(4).substr(0, 72), "\xBA      Groups of the last DUPES.TXT: mark those that are not duplicates.");
    EXPECT_EQ(Row(9).substr(0, 22), "\xBA  \xB3   1 < > Title 1 A");
    EXPECT_EQ(Row(10).substr(0, 22), "\xBA  \xB3         Title 1 B");
    EXPECT_EQ(Row(11).substr(0, 22), "\xBA  \xB3   2 <X> Title 2 A");
    EXPECT_EQ(Row(18).substr(0, 22), "\xBA  \xB3         Title 5 B");
    EXPECT_EQ(Row(21).substr(0, 45), "\xBA      Group 2 of 13, 1 marked not duplicates");
    EXPECT_NE(Row(25).find("<ESC>=Save and End  <F1>=Help  <SPACE>=Mark/Unmark"), std::string::npos);
    EXPECT_EQ(Platform::CellAt(11, 14).foreground, Platform::CellAt(4, 1).foreground) << "the frame's colour";
    EXPECT_NE(Platform::CellAt(11, 14).foreground, Platform::CellAt(9, 14).foreground) << "current highlighted";
}

TEST(ReviewScreen, KeysMoveAndMarkAndEscEnds) {
    Shell::ProgramState state = TestSupport::RunState(TestSupport::ProgramKind::Pondrel);
    Checker::Review review = Groups();
    {
        // Group 2 marked by Space; a page on to group 6, marked by y; End:
        // group 13 (the box now from group 9), marked and unmarked again; a
        // page back to the page of groups 4-8, current 4; Up to group 3,
        // marked by Y; the help and back; Esc.
        TestSupport::ScriptedKeys keys({Down, " ", PageDown, "y", End, " ", "N", PageUp, Up, "Y", F1, "x", Esc});
        Checker::RunReview(state, review);
    }
    std::vector<bool> expected(13, false);
    expected[1] = expected[2] = expected[5] = true;
    EXPECT_EQ(Marks(review), expected);
    EXPECT_EQ(review.current, 2u);
    EXPECT_EQ(review.top, 2u);
    EXPECT_EQ(Row(21).substr(0, 45), "\xBA      Group 3 of 13, 3 marked not duplicates");
}

TEST(ReviewScreen, EscOnTheHelpScreenEndsToo) {
    Shell::ProgramState state = TestSupport::RunState(TestSupport::ProgramKind::Pondrel);
    Checker::Review review = Groups();
    TestSupport::ScriptedKeys keys({" ", F1, Esc});
    Checker::RunReview(state, review);
    EXPECT_TRUE(review.groups[0].marked);
    EXPECT_NE(Row(4).find("Reviewing the groups of DUPES.TXT"), std::string::npos);
}

}  // namespace
