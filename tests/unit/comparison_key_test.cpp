#include "checker/comparison_key.h"

#include <gtest/gtest.h>

#include <string>

#include "checker/duplicate_match.h"
#include "dbfiles/work_file.h"
#include "tests/support/fixtures.h"

namespace {

Checker::CheckerOptions Options(const char* special, const char* numerics, const char* subset = "N",
                                const char* flagged = "N") {
    return Checker::CheckerOptionsFrom({"N", "Y", special, numerics, subset, flagged});
}

TEST(ComparisonKey, ConjunctionsCharacterClassesAndCase) {
    const struct {
        const char* special;
        const char* numerics;
        std::string title;
        std::string key;
    } cases[] = {
        // The examples the help screens promise.
        {"Y", "N", "123 Cake #1", "123CAKE1"},
        {"Y", "N", "1-2-3 Cake 1", "123CAKE1"},
        {"N", "Y", "123 Cake #1", " CAKE #"},
        {"N", "Y", "123 Cake #2", " CAKE #"},
        {"N", "N", "Baked Beans and Bacon", "BAKED BEANS & BACON"},
        // " AND " in any case; not at the end, not inside a word.
        {"N", "N", "Bread AND butter", "BREAD & BUTTER"},
        {"N", "N", "Beans & Rice", "BEANS & RICE"},
        {"N", "N", "Rice and", "RICE AND"},
        {"N", "N", "Sand Andes and", "SAND ANDES AND"},
        {"N", "N", "and Rice", "AND RICE"},
        // Two words "and" in a row both become ampersands; the search starts again.
        {"N", "N", "Beans and and Rice", "BEANS & & RICE"},
        {"N", "N", "a aNd AnD and b", "A & & & B"},
        {"Y", "Y", "Beans and Rice", "BEANSRICE"},
        // Empty keys.
        {"N", "N", "", ""},
        {"Y", "Y", "#1", ""},
        {"Y", "N", " !?", ""},
        // Bytes from 128 up are special characters and never change case.
        {"N", "N", "Cr\x82me br\x81l\x82""e", "CR\x82ME BR\x81L\x82""E"},
        {"Y", "N", "Cr\x82me 2", "CRME2"},
        {"N", "Y", "Tab\there 7", "TAB\tHERE "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Checker::MakeComparisonKey(c.title, Options(c.special, c.numerics)), c.key)
            << c.title << " " << c.special << c.numerics;
        // The same key written in place, with room for the title alone.
        std::string out(c.title.size(), '?');
        out.resize(Checker::PutComparisonKey(c.title, Options(c.special, c.numerics), out.data()));
        EXPECT_EQ(out, c.key) << c.title << " " << c.special << c.numerics;
    }
}

TEST(ComparisonKey, FlaggedRecipesGatheredOnlyWhenAsked) {
    const DbFiles::IndexRecord plain = TestSupport::MakeRecord("Pie", {});
    const DbFiles::IndexRecord flagged = TestSupport::MakeRecord("Pie", {}, 30000);
    const DbFiles::IndexRecord negative = TestSupport::MakeRecord("Pie", {}, -5);
    EXPECT_TRUE(Checker::GathersRecipe(plain, Options("N", "N")));
    EXPECT_TRUE(Checker::GathersRecipe(negative, Options("N", "N")));
    EXPECT_FALSE(Checker::GathersRecipe(flagged, Options("N", "N")));
    EXPECT_TRUE(Checker::GathersRecipe(flagged, Options("N", "N", "N", "Y")));
}

std::string Line(const std::string& key, const std::string& title, int number = 1, const std::string& path = ".\\") {
    return DbFiles::TitleListLine(key, title, number, path);
}

TEST(DuplicateMatch, ExactAndSubsetRules) {
    const struct {
        std::string head, line;
        bool exact, subset;
    } cases[] = {
        {Line("PIE", "Pie"), Line("PIE", "pie", 2, "C:\\X\\"), true, true},
        {Line("PIE", "Pie"), Line("PIES", "Pies"), false, true},
        {Line("BAKED BEANS", "Baked Beans"), Line("BAKED BEANS WITH BACON", "Baked Beans with Bacon"), false, true},
        {Line("BAKED BEANS II", "Baked Beans II"), Line("BAKED BEANS", "Baked Beans"), false, true},
        {Line("APPLE", "Apple"), Line("PEAR", "Pear"), false, false},
        // The key is searched in the whole line: the path, the number, the title.
        {Line("CAKE", "Cake", 5, "C:\\MM\\"), Line("MM", "Mm"), false, true},
        {Line("CAKE", "Cake", 1234), Line("1,234", "1,234"), false, true},
        {Line("ZED", "Apple Pie"), Line("Pie", "x"), false, true},
        // Titles as stored: a key in upper case is not found in a lower-case title.
        {Line("ZED", "apple pie"), Line("PIE", "x"), false, false},
        // An empty key occurs in every line.
        {Line("", "#1"), Line("ZUCCHINI", "Zucchini"), false, true},
        {Line("ZUCCHINI", "Zucchini"), Line("", "#2"), false, true},
        {Line("", "#1"), Line("", "#2"), true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Checker::LinesMatch(c.head, c.line, false), c.exact) << c.head << " | " << c.line;
        EXPECT_EQ(Checker::LinesMatch(c.head, c.line, true), c.subset) << c.head << " | " << c.line;
    }
}

}  // namespace
