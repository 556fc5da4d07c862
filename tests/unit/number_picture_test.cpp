/*
 * Checks number formatting by picture, where each # is a digit place and other text is kept, and
 * the grouping of digits by commas. Short values are padded on the left; a value too large for its
 * places is written in full behind a % sign.
 */
#include "shell/number_picture.h"

#include <gtest/gtest.h>

namespace {

struct PictureCase {
    const char* picture;
    double value;
    const char* expected;
};

// The trailing % is plain text and does not scale the value: 1000 in "###.##%" gives "%1000.00%",
// where the first % marks the overflow.
TEST(NumberPicture, FormatsCountsPercentagesAndLabels) {
    const PictureCase cases[] = {
        {"#,###,###", 0, "        0"},
        {"#,###,###", 1234567, "1,234,567"},
        {"#,###,###", 12345678, "%12,345,678"},
        {"##,###", 12, "    12"},
        {"##,###", 1234, " 1,234"},
        {"##,###", 99999, "99,999"},
        {"##,###", 100000, "%100,000"},
        {"###.##%", 100, "100.00%"},
        {"###.##%", 2.0 / 7 * 100, " 28.57%"},
        {"###.##%", 1000, "%1000.00%"},
        {"##.## %) had", 24.68, "24.68 %) had"},
        {"##.## %) had", 2.5, " 2.50 %) had"},
        {"##.## %) had", 100, "%100.00 %) had"},
        {"Database File ##:", 3, "Database File  3:"},
        {"Database File ##:", 11, "Database File 11:"},
    };
    for (const auto& c : cases) EXPECT_EQ(Shell::FormatPicture(c.picture, c.value), c.expected) << c.picture;
}

TEST(NumberPicture, GroupDigits) {
    EXPECT_EQ(Shell::GroupDigits(0), "0");
    EXPECT_EQ(Shell::GroupDigits(999), "999");
    EXPECT_EQ(Shell::GroupDigits(1234), "1,234");
    EXPECT_EQ(Shell::GroupDigits(1000000), "1,000,000");
}

}  // namespace
