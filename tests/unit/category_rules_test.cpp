#include "zapper/category_rules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/run_time_error.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using Zapper::CategoryValues;

// One row of the rule test: the table and switches to build the rules from, the five slots before,
// and the joined text expected after. The fields are filled by position, so a new one belongs at
// the end or every row must change.
struct RuleCase {
    const char* what;
    std::vector<std::string> table;
    Zapper::RuleSettings settings;  // RemoveInvalid, ChangeSubset, RemoveDuplicates, AddNone
    CategoryValues before;
    const char* after;  // the category list
};

// The first four constants turn on one switch each, so a failing row points to a single rule. The
// switches are plain bools set by position, so reordering the fields of RuleSettings would change
// the meaning of these lines without a compile error.
constexpr Zapper::RuleSettings Invalid{true, false, false, false};
constexpr Zapper::RuleSettings Subset{false, true, false, false};
constexpr Zapper::RuleSettings Duplicates{false, false, true, false};
constexpr Zapper::RuleSettings None{false, false, false, true};
constexpr Zapper::RuleSettings AllOn{true, true, true, true};
constexpr Zapper::RuleSettings AllOff{false, false, false, false};

// Builds fresh rules for each call, so no row depends on an earlier one. Comparing the joined list
// rather than the values lets a row show where the empty slots ended up.
std::string Apply(const std::vector<std::string>& table, Zapper::RuleSettings settings, const CategoryValues& before) {
    Zapper::CategoryRules rules = Zapper::MakeCategoryRules(Zapper::CategoryTable{table}, settings);
    return Zapper::CategoryList(Zapper::ApplyCategoryRules(rules, before));
}

TEST(CategoryRules, CasesOfEachRuleAndTheirOrder) {
    // The subset rows show that entries are tried in table order against the current value, not
    // the first one. With Pie and Pies, the value Pie matches Pie, then is found inside Pies and
    // ends as Pies. With Pie and Chicken, "Chicken Pie" becomes Pie, which Chicken no longer
    // matches. With A and Salad, Salads becomes A, which lies inside Salad and so ends as Salad.
    // Changing the table order can therefore change the result.
    const RuleCase cases[] = {
        {"subset ignores case", {"Appetizers"}, Subset, {"Appetizer", "APPETIZER", "appetizer", "", ""},
         "Appetizers,Appetizers,Appetizers,,"},
        {"value inside entry", {"Shellfish"}, Subset, {"Fish", "", "", "", ""}, "Shellfish,,,,"},
        {"entry inside value", {"Fish"}, Subset, {"Shellfish", "", "", "", ""}, "Fish,,,,"},
        {"inside, not only at the start", {"ice"}, Subset, {"Rice", "", "", "", ""}, "ice,,,,"},
        {"chain to the later entry", {"Pie", "Pies"}, Subset, {"Pie", "", "", "", ""}, "Pies,,,,"},
        {"replaced value no longer matches", {"Pie", "Chicken"}, Subset, {"Chicken Pie", "", "", "", ""}, "Pie,,,,"},
        {"one-letter entry", {"A"}, Subset, {"Bread", "Eggs", "pasta", "Soup", ""}, "A,Eggs,A,Soup,"},
        {"one-letter entry then a later one", {"A", "Salad"}, Subset, {"Salads", "", "", "", ""}, "Salad,,,,"},
        {"invalid is exact", {"Appetizers"}, Invalid, {"appetizers", "Appetizers", "", "", ""}, "Appetizers,,,,"},
        {"duplicates keep the lowest", {}, Duplicates, {"Beef", "Main dish", "Beef", "", ""}, "Beef,Main dish,,,"},
        {"duplicates are exact", {}, Duplicates, {"Beef", "BEEF", "", "", ""}, "Beef,BEEF,,,"},
        {"subset then duplicates", {"Beef"}, {false, true, true, false}, {"Beef", "BEEF", "", "", ""}, "Beef,,,,"},
        {"removal then shift", {"Beef", "Pork"}, Invalid, {"Xyz", "Beef", "", "Pork", ""}, "Beef,Pork,,,"},
        {"gaps close without removal", {}, AllOff, {"", "Beef", "", "Pork", ""}, "Beef,Pork,,,"},
        {"none added", {}, None, {"", "", "", "", ""}, "None,,,,"},
        {"none not added", {}, AllOff, {"", "", "", "", ""}, ",,,,"},
        {"none removed and added back", {"Beef"}, {true, false, false, true}, {"None", "", "", "", ""}, "None,,,,"},
        {"none kept when in the table", {"None"}, Invalid, {"None", "Xyz", "", "", ""}, "None,,,,"},
        {"none kept without removal", {}, AllOff, {"Xyz", "None", "", "", ""}, "Xyz,None,,,"},
        {"empty table strips all", {}, {true, true, true, true}, {"Beef", "Pork", "", "", ""}, "None,,,,"},
        {"all off changes nothing", {"Beef"}, AllOff, {"Xyz", "xyz", "Xyz", "", "q"}, "Xyz,xyz,Xyz,q,"},
        {"all on", {"Main dish", "Beef", "Pies"}, AllOn, {"Pie", "beef", "Spicy", "BEEF", "main"},
         "Pies,Beef,Main dish,,"},
        {"duplicates seen before removal", {"Beef"}, {true, false, true, false}, {"Xyz", "Xyz", "Beef", "", ""},
         "Beef,,,,"},
        {"empty slots never match", {"A"}, {true, true, false, false}, {"", "a", "", "", ""}, "A,,,,"},
        {"table duplicates", {"Pie", "pie", "Pie"}, Subset, {"PIE", "", "", "", ""}, "Pie,,,,"},
    };
    // The "all on" row passes through the whole chain: Pie, beef, BEEF and main become Pies, Beef,
    // Beef and Main dish, the second Beef goes as a duplicate, Spicy goes as invalid, and the gaps
    // close to give "Pies,Beef,Main dish,,". None is not added because names are left.
    for (const auto& c : cases) EXPECT_EQ(Apply(c.table, c.settings, c.before), c.after) << c.what;
}

TEST(CategoryRules, BytesAboveAsciiAreNotUpperCased) {
    // Only a-z change case: an accented lower-case letter stays as it is.
    const std::string lowerE = "\x82", upperE = "\x90";
    // The table holds only byte 0x82. The first value ends in 0x90 and stays whole, while the
    // second contains 0x82 and is replaced by the entry. If upper-casing turned 0x82 into 0x90,
    // both would match and the first would be replaced too.
    EXPECT_EQ(Apply({lowerE}, Subset, {"Caf" + upperE, "caf" + lowerE, "", "", ""}), "Caf" + upperE + "," + lowerE + ",,,");
}

TEST(CategoryRules, RecordValuesRoundTrip) {
    // A slot takes 12 bytes, a length byte and 11 name bytes, and the first starts at byte 61.
    // Slot k, counted from 0, therefore has its length at 61 + 12 * k: slot 3 at 85, with its name
    // from 86 on.
    DbFiles::IndexRecord record = TestSupport::MakeRecord("Chili", {"Main dish", "Beef"});
    record.bytes[61 + 24] = 0;    // slot 3 empty, its name bytes left as they were
    record.bytes[61 + 36] = 200;  // slot 4: length above 11
    CategoryValues values = Zapper::ReadCategoryValues(record);
    EXPECT_EQ(values[0], "Main dish");
    EXPECT_EQ(values[2], "");
    // A length byte above 11 is read as 11, so the value stays within its slot.
    EXPECT_EQ(values[3].size(), 11u);

    // Writing does not restore the bytes as they were: the length 200 becomes 11, and the unused
    // name bytes are filled with blanks. Slot 3 loses its leftover name this way, and "Main dish",
    // nine letters long, gets two blanks.
    Zapper::WriteCategoryValues(record, values);
    EXPECT_EQ(record.bytes[61 + 36], 11);
    EXPECT_EQ(record.bytes[61], 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record.bytes[62]), 11), "Main dish  ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record.bytes[86]), 11), std::string(11, ' '));
    // The bytes have changed but the values have not, so a second reading must give the same five.
    EXPECT_EQ(Zapper::ReadCategoryValues(record), values);
}

TEST(CategoryRules, ValuesInPlaceReadWriteAndJoinAsTheStringForms) {
    // The values include a name with a comma, an empty slot with leftover bytes and, below, a
    // length that is too large, so both forms have to treat the odd cases alike.
    DbFiles::IndexRecord record = TestSupport::MakeRecord("Chili", {"Main dish", "Beef", "", "a,b"});
    record.bytes[61 + 24] = 0;    // slot 3 empty, its name bytes left as they were
    record.bytes[61 + 48] = 200;  // slot 5: length above 11
    const Zapper::SlotValues slots = Zapper::ReadSlotValues(record);
    const CategoryValues values = Zapper::ReadCategoryValues(record);
    for (std::size_t k = 0; k < values.size(); ++k) EXPECT_EQ(slots[k].View(), values[k]) << k;

    // Both writers start from copies of the same record. Comparing all the bytes also shows a
    // difference outside the slots or in the blank filling, which comparing the values would miss.
    DbFiles::IndexRecord bySlots = record, byStrings = record;
    Zapper::WriteSlotValues(bySlots, slots);
    Zapper::WriteCategoryValues(byStrings, values);
    EXPECT_EQ(bySlots.bytes, byStrings.bytes);

    // The text already in the string must stay in front: the list is appended and does not replace
    // it.
    std::string list = "Old Categories: ";
    Zapper::AppendCategoryList(list, slots);
    EXPECT_EQ(list, "Old Categories: " + Zapper::CategoryList(values));

    // The list decides "changed", not the values: a comma may move between slots.
    auto inPlace = [](const CategoryValues& from) {
        // Copies each name with its length into the fixed-size form. The copy has no bound of its
        // own, so the names given here must fit a slot.
        Zapper::SlotValues to;
        for (std::size_t k = 0; k < from.size(); ++k) {
            to[k].length = static_cast<std::uint8_t>(from[k].size());
            std::copy(from[k].begin(), from[k].end(), to[k].bytes.begin());
        }
        return to;
    };
    // Both sides join to "a,,b,,,", so they count as the same list although slots 1 and 2 differ.
    EXPECT_TRUE(Zapper::SameCategoryList(inPlace({"a,", "b", "", "", ""}), inPlace({"a", ",b", "", "", ""})));
    EXPECT_FALSE(Zapper::SameCategoryList(inPlace({"Beef", "", "", "", ""}), inPlace({"BEEF", "", "", "", ""})));
    // The same name in another slot makes another list: "a,,,," against ",a,,,".
    EXPECT_FALSE(Zapper::SameCategoryList(inPlace({"a", "", "", "", ""}), inPlace({"", "a", "", "", ""})));
}

TEST(CategoryRules, CategoryListAlwaysHasFourCommas) {
    EXPECT_EQ(Zapper::CategoryList({"Main dish", "Beef", "", "", ""}), "Main dish,Beef,,,");
    EXPECT_EQ(Zapper::CategoryList({"", "", "", "", ""}), ",,,,");
}

TEST(CategoryTable, LoadsUntilTheEndMarkOrTheEndOfTheFile) {
    auto record = [](int length, const std::string& name) {
        std::string bytes(12, '\0');
        bytes[0] = static_cast<char>(length);
        bytes.replace(1, name.size(), name);
        return bytes;
    };
    struct TableCase {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    };
    const TableCase cases[] = {
        {"empty file", "", {}},
        {"end mark first", record(0, "Beef") + record(4, "Pork"), {}},
        {"end mark stops", record(4, "Beef") + record(0, "") + record(4, "Pork"), {"Beef"}},
        {"end of file stops", record(4, "Beef") + record(4, "Pork"), {"Beef", "Pork"}},
        {"length counts, not blanks", record(3, "Pie and mor"), {"Pie"}},
        {"length above 11", record(40, "Main dishes"), {"Main dishes"}},
        {"duplicates and case stay", record(4, "Beef") + record(4, "beef") + record(4, "Beef"),
         {"Beef", "beef", "Beef"}},
        {"partial last record", record(4, "Beef") + std::string("\x05Pi", 3), {"Beef", std::string("Pi\0\0\0", 5)}},
    };
    TestSupport::ScratchDirectory scratch;
    for (const auto& c : cases) {
        TestSupport::WriteWholeFile("CATFILE.MME", c.bytes);
        EXPECT_EQ(Zapper::LoadCategoryTable(Platform::OpenDirectory(".\\")).Names, c.names) << c.what;
        EXPECT_EQ(Zapper::ParseCategoryTable(c.bytes).Names, c.names) << c.what;
    }
}

TEST(CategoryTable, KeepsMoreThanTwoThousandNamesAndFindsAMissingFile) {
    TestSupport::ScratchDirectory scratch;
    EXPECT_FALSE(Zapper::HasCategoryTable(Platform::OpenDirectory(".\\")));
    EXPECT_FALSE(TestSupport::FileExists("CATFILE.MME"));

    std::vector<std::string> names;
    for (int i = 0; i < 7000; ++i) names.push_back("Cat" + std::to_string(i));
    TestSupport::WriteCategoryFile(scratch.path, names);
    EXPECT_TRUE(Zapper::HasCategoryTable(Platform::OpenDirectory(".\\")));
    // More than one read chunk of the loader.
    EXPECT_EQ(Zapper::LoadCategoryTable(Platform::OpenDirectory(".\\")).Names, names);

    std::filesystem::create_directory("SUB");
    TestSupport::WriteCategoryFile(scratch.path + "/SUB", {"Beef"});
    EXPECT_EQ(Zapper::LoadCategoryTable(Platform::OpenDirectory(".\\sub\\")).Names, std::vector<std::string>{"Beef"});
}

// A table over the limit is refused whole, never cut to the limit; an end
// mark within the limit makes any longer file an ordinary table.
TEST(CategoryTable, RefusesMoreNamesThanTheLimitAndNeverCutsATable) {
    auto records = [](int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i) {
            std::string name = "C" + std::to_string(i);
            bytes += static_cast<char>(name.size()) + name + std::string(11 - name.size(), ' ');
        }
        return bytes;
    };
    const int limit = Zapper::CategoryTableLimit;
    struct LimitCase {
        const char* what;
        std::string bytes;
        bool tooLarge;
        std::size_t names;
    };
    const LimitCase cases[] = {
        {"exactly the limit", records(limit), false, static_cast<std::size_t>(limit)},
        {"the limit and an end mark", records(limit) + std::string(12, '\0') + records(5), false,
         static_cast<std::size_t>(limit)},
        {"one more", records(limit + 1), true, 0},
        {"one more, partial", records(limit) + "\x03" "Pi", true, 0},
        {"many more", records(limit * 3), true, 0},
        {"end mark early in a long file", records(4) + std::string(12, '\0') + records(limit * 2), false, 4},
    };
    TestSupport::ScratchDirectory scratch;
    for (const auto& c : cases) {
        TestSupport::WriteWholeFile("CATFILE.MME", c.bytes);
        const Zapper::CategoryTableRead read = Zapper::ReadCategoryTable(Platform::OpenDirectory(".\\"));
        EXPECT_EQ(read.tooLarge, c.tooLarge) << c.what;
        EXPECT_EQ(read.table.Names.size(), c.names) << c.what;
        if (c.tooLarge) {
            try {
                Zapper::LoadCategoryTable(Platform::OpenDirectory(".\\"));
                ADD_FAILURE() << c.what << ": loaded";
            } catch (const Platform::RunTimeError& error) {
                EXPECT_EQ(error.number, Zapper::ErrorCategoryTableTooLarge) << c.what;
            }
        } else {
            EXPECT_EQ(Zapper::LoadCategoryTable(Platform::OpenDirectory(".\\")).Names, read.table.Names) << c.what;
            EXPECT_EQ(Zapper::ParseCategoryTable(c.bytes).Names, read.table.Names) << c.what;
        }
    }
    EXPECT_EQ(Zapper::ErrorCategoryTableTooLarge, 9);
}

}  // namespace
