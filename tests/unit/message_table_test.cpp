/*
 * Checks the list of numbered message texts: a flat run of number and text pairs closed by an end
 * marker, which a reader turns into slots addressed by message number. The built-in list is
 * checked through the lookup and through its raw items, then short hand-made lists go to the
 * reader to pin down which run-time error each kind of damage raises. Number 76 has to be the last
 * pair, and a number without a text gives an empty string.
 */
#include "shell/message_table.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/run_time_error.h"

namespace {

TEST(MessageTable, BuiltInTableHoldsItsFortyThreeTexts) {
    EXPECT_NO_THROW(Shell::CheckMessageTable());
    int filled = 0;
    for (int number = 1; number <= 76; ++number)
        if (!Shell::MessageText(number).empty()) ++filled;
    EXPECT_EQ(filled, 43);
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {1, ""},
        {2, "Syntax error"},
        {5, "Illegal function"},
        {8, ""},
        {53, "File not found"},
        {62, "Input past end of File"},
        {71, "disk not ready"},
        {75, "Path / File access error"},
        {76, "Path not found"},
        {0, ""},
        {77, ""},
        {-3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Shell::MessageText(c.number), c.text) << c.number;
}

TEST(MessageTable, EndMarkerFollowsTheLastPair) {
    const std::vector<std::string_view>& data = Shell::MessageTableData();
    // The size is checked first because size() is unsigned: with two items, size() - 3 would wrap
    // round to a huge index.
    ASSERT_GE(data.size(), 3u);
    EXPECT_EQ(data.back(), "[eod]");
    EXPECT_EQ(data[data.size() - 3], "76");
}

// Returns 0 when the list is accepted, so 0 means success in the expectations below. An exception
// of another type passes through and fails the test.
int FailureOf(const std::vector<std::string_view>& items) {
    try {
        Shell::ReadMessageTable(items);
    } catch (const Platform::RunTimeError& error) {
        return error.number;
    }
    return 0;
}

TEST(MessageTable, DamagedListsStopStartUp) {
    EXPECT_EQ(FailureOf({"2", "Syntax error", "76", "Path not found", "[eod]"}), 0);
    EXPECT_EQ(FailureOf({"2", "Syntax error", "76", "Path not found"}), 4);            // no marker at all
    EXPECT_EQ(FailureOf({"2", "Syntax error", "76", "Path not found", "eod"}), 51);    // wrong marker
    EXPECT_EQ(FailureOf({"2", "Syntax error", "[eod]"}), 9);                           // ends before 76
    EXPECT_EQ(FailureOf({"2", "Syntax error"}), 4);                                    // runs out before 76
    EXPECT_EQ(FailureOf({"77", "Beyond", "76", "Path not found", "[eod]"}), 9);
    EXPECT_EQ(FailureOf({"76", "Path not found", "75", "late", "[eod]"}), 51);         // pair after 76
}

TEST(MessageTable, ReadPlacesTextsInTheirSlots) {
    Shell::MessageTable table = Shell::ReadMessageTable({"3", "three", "76", "last", "[eod]"});
    EXPECT_EQ(table.texts[3], "three");
    EXPECT_EQ(table.texts[76], "last");
    EXPECT_EQ(table.texts[4], "");
}

}  // namespace
