/*
 * Runs the duplicate search on small sorted title files and checks what it leaves behind: the
 * bytes of DUPES.TXT, the run's counts, the last screen frame and the work files. A test builds
 * its options, writes TMP001.SRT with keys made under those same options, calls the search, and
 * compares the report with one put together from Head and Entry. The options passed to
 * WriteSortedFile, Find and Head have to agree, because the keys, the grouping and the report's
 * head depend on them. The later part repeats this for the words and near-spelling methods, and
 * for a sorted file that is missing or empty.
 */
#include "checker/find_duplicates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/comparison_key.h"
#include "checker/pondrel_profile.h"
#include "dbfiles/work_file.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "tests/support/program_kind.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::ReadWholeFile;

Shell::ProgramState MakeState() { return TestSupport::RunState(TestSupport::ProgramKind::Pondrel); }

// The answers are passed by position. The first two are fixed here, and the other four are the
// ones Head prints back, in the same order: special characters, numerics, subset matches, flagged
// recipes.
Checker::CheckerOptions Options(const char* special, const char* numerics, const char* subset,
                                const char* flagged = "N") {
    return Checker::CheckerOptionsFrom({"N", "Y", special, numerics, subset, flagged});
}

// One input title, with the values that the report shows under Recipe Title, Number and Database.
// Paths end in a backslash, since the report prints them as given.
struct Title {
    std::string title;
    int number;
    std::string path;
};

// Writes TMP001.SRT from titles as the build and the sort would: keyed, then
// in byte order.
void WriteSortedFile(const std::vector<Title>& titles, const Checker::CheckerOptions& options) {
    std::vector<std::string> lines;
    for (const auto& t : titles)
        lines.push_back(DbFiles::TitleListLine(Checker::MakeComparisonKey(t.title, options), t.title, t.number, t.path));
    // The key opens the line, so sorting whole lines orders by key first and settles equal keys by
    // the text behind it. The expected order of entries within a group rests on this.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    TestSupport::WriteWholeFile(DbFiles::SortedFileName, text);
}

// Fills with blanks on the right, but also cuts: resize shortens a text longer than width.
// Expected titles over 60 characters would therefore come out as their first 60.
std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The number is passed already right-aligned in its six columns, such as "     7" or " 1,234",
// because Padded would put the blanks on the wrong side.
std::string Entry(const std::string& title, const std::string& number, const std::string& path) {
    return Padded(title, 60) + " " + Padded(number, 6) + " " + path + "\r\n";
}

// Rebuilds everything the report holds before its first group. The caller supplies the method
// words instead of having them derived from the options, so a wrong choice of words by the search
// shows up as a difference. The 61 columns of the title heading are the 60 of Entry plus its
// separating blank.
std::string Head(const char* method, const Checker::CheckerOptions& o) {
    auto yn = [](bool on) { return std::string(on ? "Y" : "N"); };
    return std::string("Potential duplicate Meal-Master (tm) 8.0x recipes found using the ") + method + "\r\n\r\n" +
           "      Ignore special characters such as !@#$%^&*() ? : <" + yn(o.IgnoreSpecial) + ">\r\n\r\n" +
           "      Ignore numerics such as 0123456789 ?           : <" + yn(o.IgnoreNumerics) + ">\r\n\r\n" +
           "      Include subset matches which start the same ?  : <" + yn(o.SubsetMatches) + ">\r\n\r\n" +
           "      Include recipes flagged for deletion ?         : <" + yn(o.IncludeFlagged) + ">\r\n\r\n\r\n\r\n" +
           Padded("Recipe Title", 61) + "Number Database\r\n" + Padded("------------", 61) + "------ --------\r\n";
}

// Runs one search on the sorted file already in place. gathered stands for the total of the step
// before the search; it feeds the percentages on the screen and need not equal the number of lines
// in the file. The state is new for each call, so a test may search several times.
Checker::CheckerRunTotals Find(const Checker::CheckerOptions& options, std::int64_t gathered) {
    Shell::ProgramState state = MakeState();
    Checker::CheckerRunTotals run;
    run.titlesGathered = gathered;
    Checker::FindDuplicates(state, options, run);
    EXPECT_EQ(state.marks.Section, 3400);
    return run;
}

// GoogleTest builds a new fixture object for each test, so a test starts with its own scratch
// directory. Searches within one test share it, and a later DUPES.TXT replaces the earlier one.
struct FindDuplicatesTest : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
};

TEST_F(FindDuplicatesTest, ExactGroupsWithTheirEntriesAndCounts) {
    const auto options = Options("N", "N", "N");
    WriteSortedFile({{"Apple Pie", 12, ".\\"},
                     {"APPLE PIE", 7, "C:\\MM\\"},
                     {"apple pie", 1234, "MORE\\"},
                     {"Beans and Rice", 3, ".\\"},
                     {"Beans & Rice", 4, "MORE\\"},
                     {"Carrot Cake", 5, ".\\"},
                     {"Zucchini Bread", 8, ".\\"},
                     {"Zucchini bread", 9, ".\\"}},
                    options);
    Checker::CheckerRunTotals run = Find(options, 8);
    // Equal keys sort by title, then number: "APPLE PIE" < "Apple Pie" < "apple pie".
    const std::string expected =
        Head("exact method", options) + Entry("APPLE PIE", "     7", "C:\\MM\\") +
        Entry("Apple Pie", "    12", ".\\") + Entry("apple pie", " 1,234", "MORE\\") + " \r\n" +
        Entry("Beans & Rice", "     4", "MORE\\") + Entry("Beans and Rice", "     3", ".\\") + " \r\n" +
        Entry("Zucchini Bread", "     8", ".\\") + Entry("Zucchini bread", "     9", ".\\") + " \r\n" +
        "4 potential duplicates found\r\n";
    EXPECT_EQ(ReadWholeFile("DUPES.TXT"), expected);
    EXPECT_EQ(run.titlesRead, 8);
    // A group counts one less than its titles, the first being the original: 2 for the three apple
    // pies, 1 for the beans and 1 for the zucchini breads make 4. Carrot Cake stands alone and
    // adds nothing, though it is among the 8 titles read.
    EXPECT_EQ(run.duplicatesFound, 4);
    // The search leaves its input in place.
    EXPECT_TRUE(TestSupport::FileExists(DbFiles::SortedFileName));
}

TEST_F(FindDuplicatesTest, SubsetGroupsCompareWithTheHeadOnly) {
    const auto subset = Options("N", "N", "Y");
    const std::vector<Title> beans = {{"Baked Beans", 1, ".\\"},
                                      {"Baked Beans 2", 2, ".\\"},
                                      {"Baked Beans II", 3, ".\\"},
                                      {"Baked Beans with Bacon", 4, ".\\"}};
    WriteSortedFile(beans, subset);
    Checker::CheckerRunTotals run = Find(subset, 4);
    EXPECT_EQ(ReadWholeFile("DUPES.TXT"),
              Head("inexact method", subset) + Entry("Baked Beans", "     1", ".\\") +
                  Entry("Baked Beans 2", "     2", ".\\") + Entry("Baked Beans II", "     3", ".\\") +
                  Entry("Baked Beans with Bacon", "     4", ".\\") + " \r\n3 potential duplicates found\r\n");
    // Four titles in one group, so three beyond the head.
    EXPECT_EQ(run.duplicatesFound, 3);

    // The same four titles under exact matching have four different keys. No group forms, yet the
    // report still gets its head and the closing count of 0.
    const auto exact = Options("N", "N", "N");
    WriteSortedFile(beans, exact);
    run = Find(exact, 4);
    EXPECT_EQ(ReadWholeFile("DUPES.TXT"), Head("exact method", exact) + "0 potential duplicates found\r\n");
    EXPECT_EQ(run.titlesRead, 4);

    // A line found in the head's path joins; a line that only matches the
    // member before it does not.
    WriteSortedFile({{"Cake", 1, "C:\\MM\\"}, {"Mm", 2, ".\\"}, {"Mmm Good", 3, ".\\"}, {"Mmm Good Too", 4, ".\\"}},
                    subset);
    // "Mm" joins Cake because MM occurs in the path C:\MM\. "Mmm Good" begins like "Mm" but is
    // held against Cake, fails, and becomes the head of a second group, which "Mmm Good Too"
    // joins. Two groups of two give a count of 2.
    run = Find(subset, 4);
    EXPECT_EQ(ReadWholeFile("DUPES.TXT"),
              Head("inexact method", subset) + Entry("Cake", "     1", "C:\\MM\\") + Entry("Mm", "     2", ".\\") +
                  " \r\n" + Entry("Mmm Good", "     3", ".\\") + Entry("Mmm Good Too", "     4", ".\\") +
                  " \r\n2 potential duplicates found\r\n");
}

TEST_F(FindDuplicatesTest, AnEmptyKeyHeadTakesTheRestOfTheFile) {
    // With special characters and numerics both ignored, nothing is left of "#1", so its key is
    // empty and sorts first. With subset matches on as well, the other three titles join it
    // although they have nothing in common, which gives 3 duplicates.
    const auto options = Options("Y", "Y", "Y");
    WriteSortedFile({{"#1", 1, ".\\"}, {"Apple", 2, ".\\"}, {"Pear", 3, ".\\"}, {"Zest", 4, ".\\"}}, options);
    Checker::CheckerRunTotals run = Find(options, 4);
    EXPECT_EQ(ReadWholeFile("DUPES.TXT"),
              Head("inexact method", options) + Entry("#1", "     1", ".\\") + Entry("Apple", "     2", ".\\") +
                  Entry("Pear", "     3", ".\\") + Entry("Zest", "     4", ".\\") +
                  " \r\n3 potential duplicates found\r\n");
    EXPECT_EQ(run.titlesRead, 4);
}

TEST_F(FindDuplicatesTest, MethodLineAndOneLineFile) {
    // The report says "exact method" as long as special characters, numerics and subset matches
    // are all off; turning on one of them makes it "inexact method". The first case shows that
    // including flagged recipes does not change the wording.
    const struct {
        Checker::CheckerOptions options;
        const char* method;
    } cases[] = {
        {Options("N", "N", "N", "Y"), "exact method"},
        {Options("Y", "N", "N"), "inexact method"},
        {Options("N", "Y", "N"), "inexact method"},
        {Options("N", "N", "Y"), "inexact method"},
    };
    for (const auto& c : cases) {
        WriteSortedFile({{"Only One", 1, ".\\"}}, c.options);
        Checker::CheckerRunTotals run = Find(c.options, 1);
        EXPECT_EQ(ReadWholeFile("DUPES.TXT"), Head(c.method, c.options) + "0 potential duplicates found\r\n");
        // The one title is read as a head and has no line after it to be compared with. It still
        // has to be counted as read.
        EXPECT_EQ(run.titlesRead, 1);
        EXPECT_EQ(run.duplicatesFound, 0);
    }
}

TEST_F(FindDuplicatesTest, ScreenShowsTheLastHeadAndCounts) {
    const auto options = Options("N", "N", "N");
    std::vector<Title> titles;
    // Starting at 1000 keeps the numbers at four digits, so that byte order is also numeric order
    // and "Title 1149" is the last of the 150.
    for (int i = 0; i < 150; ++i) titles.push_back({"Title " + std::to_string(1000 + i), i + 1, ".\\"});
    // A second "Title 1149" makes the file end in a group. The frame is drawn when the pass
    // begins, before this line is read, so it still shows 150 titles read and 0 duplicates.
    titles.push_back({"Title 1149", 999, ".\\"});
    WriteSortedFile(titles, options);
    // 200 differs from the 151 lines of the file on purpose of the percentage: 150 read of 200
    // gathered is 75.00%, which a division by the lines in the file would not give.
    Find(options, 200);
    auto row = [](int r) { return Platform::RowText(r); };
    EXPECT_EQ(row(6).substr(0, 19), "Finding duplicates:");
    // The hex escape ends after C9 because R is not a hexadecimal digit. A heading that began with
    // a letter from A to F would be drawn into the escape.
    EXPECT_EQ(row(9).substr(0, 15), "\xC9Recipe Titles:");
    // The last pass began with the head "Title 1149" and 150 lines read.
    EXPECT_EQ(row(10).substr(13, 60), Padded("Title 1149", 60));
    EXPECT_EQ(row(12).substr(13, 60), Padded("Title 1149", 60));
    EXPECT_EQ(row(16).substr(13, 37), "               Titles read:       150");
    EXPECT_EQ(row(17).substr(41, 10), "    75.00%");
    EXPECT_EQ(row(19).substr(13, 37), "Potential duplicates found:         0");
    EXPECT_EQ(row(20).substr(41, 10), "     0.00%");
}

TEST_F(FindDuplicatesTest, MissingOrEmptySortedFileAndUnwritableOutput) {
    const auto options = Options("N", "N", "N");
    // Returns the number of the run-time error, or 0 when the search ends normally. The section
    // mark is checked inside the catch, since it must already be set when the error leaves the
    // search.
    auto failure = [&](Shell::ProgramState& state) {
        Checker::CheckerRunTotals run;
        try {
            Checker::FindDuplicates(state, options, run);
        } catch (const Platform::RunTimeError& error) {
            EXPECT_EQ(state.marks.Section, 3400);
            return error.number;
        }
        return 0;
    };
    Shell::ProgramState state = MakeState();
    // Nothing has written TMP001.SRT in this scratch directory yet.
    EXPECT_EQ(failure(state), Platform::ErrorFileNotFound);

    TestSupport::WriteWholeFile(DbFiles::SortedFileName, "");
    EXPECT_EQ(failure(state), Platform::ErrorInputPastEnd);
    // The file opens but has no first line to read. The report left behind holds its complete head
    // and no closing count.
    EXPECT_EQ(ReadWholeFile("DUPES.TXT"), Head("exact method", options));

    state.settings.paths.OutputPath = "NOWHERE\\";
    EXPECT_NE(failure(state), 0);
    // The search does not create a missing output directory.
    EXPECT_FALSE(TestSupport::FileExists("NOWHERE"));
}

}  // namespace

namespace {

// The match method is not among the six answers, so it is set on the finished options. Flagged
// recipes stay at "N".
Checker::CheckerOptions Matching(Checker::MatchMethod match, const char* special = "N", const char* numerics = "N",
                                 const char* subset = "N") {
    Checker::CheckerOptions options = Options(special, numerics, subset);
    options.Match = match;
    return options;
}

// The work files of the other methods are gone once the search has read them.
void ExpectOnlyTheSortedWorkFile() {
    for (const char* name : {"TMP002.TXT", "TMP002.SRT", "TMP003.TXT", "TMP003.SRT", "TMP004.TXT", "TMP004.SRT",
                             "TMP002.R01", "TMP003.R01", "TMP004.R01"})
        EXPECT_FALSE(TestSupport::FileExists(name)) << name;
    // The sorted title file is the input and has to outlive the search, unlike the work files
    // listed above.
    EXPECT_TRUE(TestSupport::FileExists(DbFiles::SortedFileName));
}

TEST_F(FindDuplicatesTest, EachMethodOnPairsThatMustAndMustNotMeet) {
    using Checker::MatchMethod;
    // Each row is a pair of titles and whether they must form a group. The near rows mark the
    // limits of the method: one slip joins, as in Coconut and Cocoanut, but differing digits or
    // Roman numerals keep titles apart although they too differ by one character. "Apple Pies" has
    // ten characters and "Apple Pie" nine, so the shorter one already rules the pair out. "Beanz"
    // shows that a slip and a subset match are not combined.
    const struct {
        MatchMethod match;
        const char* special;
        const char* subset;
        std::string a;
        std::string b;
        bool meet;
    } cases[] = {
        {MatchMethod::Exact, "N", "N", "Chicken Curry", "CHICKEN CURRY", true},
        {MatchMethod::Exact, "N", "N", "Chicken Curry", "Curry Chicken", false},
        {MatchMethod::Exact, "N", "N", "Coconut Cream Pie", "Cocoanut Cream Pie", false},
        {MatchMethod::Words, "N", "N", "Chicken Curry", "Curry Chicken", true},
        {MatchMethod::Words, "N", "N", "Rice and Beans", "Beans & Rice", true},
        {MatchMethod::Words, "Y", "N", "Curry (Chicken)", "Chicken-Curry", true},  // joined without blanks
        {MatchMethod::Words, "Y", "N", "Curry, Chicken", "Chicken Curry!", true},
        {MatchMethod::Words, "N", "N", "Chicken Curry", "Chicken Curry Soup", false},
        {MatchMethod::Words, "N", "Y", "Beans Baked", "Baked Beans with Bacon", true},
        {MatchMethod::Words, "N", "N", "Coconut Cream Pie", "Cocoanut Cream Pie", false},
        {MatchMethod::Near, "N", "N", "Coconut Cream Pie", "Cocoanut Cream Pie", true},
        {MatchMethod::Near, "N", "N", "Kung Po Chicken", "Kung Pao Chicken", true},
        {MatchMethod::Near, "N", "N", "Sour Cream Coffee Cake", "Sour Cream Coffeecake", true},
        {MatchMethod::Near, "N", "N", "Garden Burgers", "Garden Burger", true},
        {MatchMethod::Near, "Y", "N", "Garden-Burgers", "Garden Burger", true},
        {MatchMethod::Near, "N", "N", "Chicken Korma", "CHICKEN KURMA", true},
        {MatchMethod::Near, "N", "N", "Herbed Dressing, Part 1 of 2", "Herbed Dressing, Part 2 of 2", false},
        {MatchMethod::Near, "N", "N", "Sourdough Starter #1", "Sourdough Starter #4", false},
        {MatchMethod::Near, "N", "N", "Tamale Pie II", "Tamale Pie III", false},
        {MatchMethod::Near, "Y", "N", "Tamale Pie II", "Tamale Pie III", false},
        {MatchMethod::Near, "N", "N", "Apple Pies", "Apple Pie", false},  // under ten characters
        {MatchMethod::Near, "N", "N", "Chicken Curry", "Curry Chicken", false},
        {MatchMethod::Near, "N", "Y", "Baked Beans", "Baked Beans with Bacon", true},
        {MatchMethod::Near, "N", "Y", "Baked Beanz", "Baked Beans with Bacon", false},  // no subset of a slip
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Checker::MatchMethodName(c.match) + ": " + c.a + " | " + c.b);
        const auto options = Matching(c.match, c.special, "N", c.subset);
        // The two titles get different numbers, so their lines stay distinct even when the keys
        // are equal.
        WriteSortedFile({{c.a, 1, ".\\"}, {c.b, 2, ".\\"}}, options);
        Checker::CheckerRunTotals run = Find(options, 2);
        EXPECT_EQ(run.titlesRead, 2);
        EXPECT_EQ(run.duplicatesFound, c.meet ? 1 : 0);
        const std::string report = ReadWholeFile("DUPES.TXT");
        // The first title must be in the report exactly when the pair meets. Padding it to the
        // full column and adding the separating blank keeps it from being found as the beginning
        // of a longer title, as "Chicken Curry" would be in "Chicken Curry Soup".
        EXPECT_EQ(report.find(Padded(c.a, 60) + " ") != std::string::npos, c.meet) << report;
        ExpectOnlyTheSortedWorkFile();
    }
}

TEST_F(FindDuplicatesTest, NearGroupsGatherTitlesFarApartInKeyOrder) {
    const auto options = Matching(Checker::MatchMethod::Near);
    WriteSortedFile({{"Eggplant Parmesan", 1, ".\\"},
                     {"Eggs Benedict", 2, ".\\"},
                     {"Egplant Parmesan", 3, "MORE\\"},
                     {"Egplant Parmasan", 4, ".\\"},  // two slips from the first: joined through the third
                     {"EGGS BENEDICT", 5, "MORE\\"},
                     {"Tamale Pie II", 6, ".\\"},
                     {"Tamale Pie III", 7, ".\\"},
                     {"Zucchini Relish", 8, ".\\"},
                     {"Zuccini Relish", 9, ".\\"}},
                    options);
    // EGGS BENEDICT sorts between EGGPLANT and EGPLANT, so comparing neighbours alone would miss
    // the first group. Groups follow the key order of their first title, and so do the titles
    // within a group: PARMASAN comes before PARMESAN although its recipe number is higher.
    Checker::CheckerRunTotals run = Find(options, 9);
    EXPECT_EQ(ReadWholeFile("DUPES.TXT"),
              Head("exact method and near spellings", options) + Entry("Eggplant Parmesan", "     1", ".\\") +
                  Entry("Egplant Parmasan", "     4", ".\\") + Entry("Egplant Parmesan", "     3", "MORE\\") +
                  " \r\n" + Entry("EGGS BENEDICT", "     5", "MORE\\") + Entry("Eggs Benedict", "     2", ".\\") +
                  " \r\n" + Entry("Zucchini Relish", "     8", ".\\") + Entry("Zuccini Relish", "     9", ".\\") +
                  " \r\n4 potential duplicates found\r\n");
    EXPECT_EQ(run.titlesRead, 9);
    // Three eggplant titles count 2, and the Benedict and zucchini pairs 1 each. The two tamale
    // pies are read but not grouped.
    EXPECT_EQ(run.duplicatesFound, 4);
    ExpectOnlyTheSortedWorkFile();
    // The last frame counts the groups written.
    EXPECT_EQ(Platform::RowText(16).substr(13, 37), "               Titles read:         9");
    EXPECT_EQ(Platform::RowText(19).substr(13, 37), "Potential duplicates found:         4");
}

TEST_F(FindDuplicatesTest, WordsGroupsInTheOrderOfTheirWordsKeys) {
    // Subset matches are on, hence "inexact" in the method line, with the words about word order
    // added to it.
    const auto options = Matching(Checker::MatchMethod::Words, "N", "N", "Y");
    WriteSortedFile({{"Curry Chicken", 1, ".\\"},
                     {"Beans Baked", 2, ".\\"},
                     {"Chicken Curry", 3, "MORE\\"},
                     {"Baked Beans with Bacon", 4, ".\\"},
                     {"Apple Crisp", 5, ".\\"}},
                    options);
    Checker::CheckerRunTotals run = Find(options, 5);
    // Words keys: APPLE CRISP; BACON BAKED BEANS WITH < BAKED BEANS; CHICKEN CURRY twice.
    EXPECT_EQ(ReadWholeFile("DUPES.TXT"),
              Head("inexact method with words in any order", options) +
                  Entry("Baked Beans with Bacon", "     4", ".\\") + Entry("Beans Baked", "     2", ".\\") + " \r\n" +
                  Entry("Chicken Curry", "     3", "MORE\\") + Entry("Curry Chicken", "     1", ".\\") +
                  " \r\n2 potential duplicates found\r\n");
    // One for each of the two pairs. Apple Crisp has no partner.
    EXPECT_EQ(run.duplicatesFound, 2);
    ExpectOnlyTheSortedWorkFile();
}

TEST_F(FindDuplicatesTest, EveryMethodFailsAsTheExactOneOnAMissingOrEmptySortedFile) {
    for (Checker::MatchMethod match : {Checker::MatchMethod::Words, Checker::MatchMethod::Near}) {
        SCOPED_TRACE(Checker::MatchMethodName(match));
        const auto options = Matching(match);
        // Makes a new state for each call, so the section mark seen in the catch was set by that
        // very search.
        auto failure = [&] {
            Shell::ProgramState state = MakeState();
            Checker::CheckerRunTotals run;
            try {
                Checker::FindDuplicates(state, options, run);
            } catch (const Platform::RunTimeError& error) {
                EXPECT_EQ(state.marks.Section, 3400);
                return error.number;
            }
            return 0;
        };
        // In the second round the empty file written for the first method is still there and would
        // hide the missing-file case. In the first round there is nothing to remove, and the
        // failed call does no harm.
        std::remove(DbFiles::SortedFileName.c_str());
        EXPECT_EQ(failure(), Platform::ErrorFileNotFound);
        TestSupport::WriteWholeFile(DbFiles::SortedFileName, "");
        EXPECT_EQ(failure(), Platform::ErrorInputPastEnd);
        EXPECT_EQ(ReadWholeFile("DUPES.TXT"), Head(match == Checker::MatchMethod::Words
                                                       ? "exact method with words in any order"
                                                       : "exact method and near spellings",
                                                   options));
        // The other methods' work files have to be gone after a failed search too.
        ExpectOnlyTheSortedWorkFile();
    }
}

}  // namespace
