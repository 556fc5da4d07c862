// The duplicate search with groups marked not duplicates and with --mark-new,
// for each method: a marked group is left out and not counted, a title that
// joins it brings it back with that title's line marked, a group the last
// report did not have is marked new.
#include "checker/group_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checker/checker_summary.h"
#include "checker/comparison_key.h"
#include "checker/find_duplicates.h"
#include "checker/match_method.h"
#include "dbfiles/work_file.h"
#include "tests/support/program_kind.h"
#include "tests/support/scratch_directory.h"

namespace {

using Checker::MatchMethod;

// All matching answers are off, so that the groups in these tests come from the method alone.
Checker::CheckerOptions Options(MatchMethod match) {
    Checker::CheckerOptions options = Checker::CheckerOptionsFrom({"N", "Y", "N", "N", "N", "N"});
    options.Match = match;
    return options;
}

// Recipe numbers follow the position in the list, starting at 1. A title given twice therefore
// yields two different lines, which is how the tests make a group out of one repeated title.
void WriteSortedFile(const std::vector<std::string>& titles, const Checker::CheckerOptions& options) {
    std::vector<std::string> lines;
    int number = 0;
    for (const std::string& title : titles)
        lines.push_back(DbFiles::TitleListLine(Checker::MakeComparisonKey(title, options), title, ++number, ".\\"));
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    TestSupport::WriteWholeFile(DbFiles::SortedFileName, text);
}

// Takes the options for both the file and the search from checks, so the keys in the file cannot
// differ from those the search expects. Marks must be indexed with IndexMarks before this call.
Checker::CheckerRunTotals Find(const std::vector<std::string>& titles, const Checker::GroupChecks& checks) {
    WriteSortedFile(titles, checks.options);
    Shell::ProgramState state = TestSupport::RunState(TestSupport::ProgramKind::Pondrel);
    Checker::CheckerRunTotals run;
    run.titlesGathered = static_cast<std::int64_t>(titles.size());
    Checker::FindDuplicates(state, checks.options, run, checks);
    return run;
}

// Moves on by one character after a hit, so overlapping occurrences count too: "aa" is found twice
// in "aaa".
std::size_t Count(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// The lines of the report that end in the mark.
std::vector<std::string> MarkedTitles(const std::string& report, const std::string& mark) {
    std::vector<std::string> titles;
    std::size_t start = 0;
    // Walks the report line by line; end is set in the loop condition before the body uses it, and
    // the step of 2 skips the line break. Text after the last line break is not looked at.
    for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = report.substr(start, end - start);
        // The length test has to come first: the sizes are unsigned, so for a line shorter than
        // the mark the subtraction would wrap to a huge position.
        if (line.size() > mark.size() && line.compare(line.size() - mark.size(), mark.size(), mark) == 0) {
            std::string title = line.substr(0, 60);
            // Drops the blanks that fill the title column. For a blank column the search returns
            // npos, adding 1 wraps to 0, and the title becomes empty.
            title.erase(title.find_last_not_of(' ') + 1);
            titles.push_back(title);
        }
    }
    return titles;
}

TEST(GroupChecks, MarkedGroupsOfEachMethodLeftOutAndBroughtBack) {
    const struct {
        MatchMethod match;
        std::vector<std::string> group;  // one group of this method
        std::string joining;             // a title that joins it
        std::string other;               // the second title of a group not marked
    } cases[] = {
        {MatchMethod::Exact, {"Apple Crisp", "APPLE CRISP"}, "apple crisp", "Zucchini Bread"},
        {MatchMethod::Words, {"Chicken Curry", "Curry Chicken"}, "Curry  Chicken", "Zucchini Bread"},
        {MatchMethod::Near, {"Coconut Cream Pie", "Cocoanut Cream Pie"}, "Coconut Cream Pies", "Zucchini Bread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Checker::MatchMethodName(c.match));
        TestSupport::ScratchDirectory scratch;
        Checker::GroupChecks checks;
        checks.options = Options(c.match);
        std::vector<std::string> titles = c.group;
        // The other title, given twice, forms a second group without a mark. It shows that leaving
        // out one group does not disturb the rest of the report.
        titles.insert(titles.end(), {c.other, c.other});
        Checker::MarkedGroup mark;
        // A mark holds one key per title of its group, repeats included. For the exact method both
        // keys here are the same.
        for (const std::string& title : c.group) mark.push_back(Checker::TitleKey(title, checks.options));
        std::sort(mark.rbegin(), mark.rend());  // the order in the mark does not matter
        // The second mark fits none of the titles. It must not be counted as a group left out or
        // brought back.
        checks.marks.groups = {mark, {"SOMETHING ELSE", "SOMETHING ELSE"}};
        // Indexing comes after the marks are filled in and before the search that uses them.
        Checker::IndexMarks(checks);

        Checker::CheckerRunTotals run = Find(titles, checks);
        std::string report = TestSupport::ReadWholeFile("DUPES.TXT");
        for (const std::string& title : c.group) EXPECT_EQ(report.find(title), std::string::npos) << report;
        EXPECT_EQ(Count(report, c.other), 2u);
        EXPECT_EQ(run.duplicatesFound, 1) << "the group left out is not counted";
        EXPECT_NE(report.find("\r\n1 potential duplicates found\r\n"), std::string::npos);
        EXPECT_EQ(run.groupsLeftOut, 1);
        EXPECT_EQ(run.groupsBack, 0);
        EXPECT_TRUE(run.marksInForce);

        // Adds a third title to the marked group. For the near method, "Coconut Cream Pies" is one
        // slip from "Coconut Cream Pie", which is enough to join.
        titles.push_back(c.joining);
        run = Find(titles, checks);
        report = TestSupport::ReadWholeFile("DUPES.TXT");
        for (const std::string& title : c.group) EXPECT_NE(report.find(title), std::string::npos) << report;
        EXPECT_EQ(MarkedTitles(report, "  joined"), std::vector<std::string>{c.joining});
        // The group is back with three titles and counts 2, as many as it had before the new one
        // joined; the unmarked group adds 1, making 3.
        EXPECT_EQ(run.duplicatesFound, 1 + static_cast<std::int64_t>(c.group.size()));
        EXPECT_EQ(run.groupsLeftOut, 0);
        EXPECT_EQ(run.groupsBack, 1);
    }
}

TEST(GroupChecks, OneMoreTitleOfAMarkedKeyIsTheOneJoined) {
    TestSupport::ScratchDirectory scratch;
    Checker::GroupChecks checks;
    checks.options = Options(MatchMethod::Exact);
    // The key stands twice because the mark covers two titles. A third title with the same key
    // goes beyond it.
    checks.marks.groups = {{"APPLE CRISP", "APPLE CRISP"}};
    Checker::IndexMarks(checks);
    // In byte order capitals come before small letters, so the report lists "APPLE CRISP", "Apple
    // Crisp", "apple crisp". The first two use up the two keys of the mark, leaving the last as
    // the joined one.
    const Checker::CheckerRunTotals run = Find({"Apple Crisp", "APPLE CRISP", "apple crisp"}, checks);
    // In report order the third is the one beyond the mark.
    EXPECT_EQ(MarkedTitles(TestSupport::ReadWholeFile("DUPES.TXT"), "  joined"),
              std::vector<std::string>{"apple crisp"});
    EXPECT_EQ(run.groupsBack, 1);
    EXPECT_EQ(run.duplicatesFound, 2);
}

TEST(GroupChecks, NewGroupsAgainstTheLastReportAndTheSummary) {
    TestSupport::ScratchDirectory scratch;
    Checker::GroupChecks checks;
    checks.options = Options(MatchMethod::Exact);
    checks.markNew = true;
    // The last report had the apple group but not the carrot one.
    checks.previousKeys = {"APPLE CRISP"};
    const Checker::CheckerRunTotals run =
        Find({"Apple Crisp", "APPLE CRISP", "apple crisp", "Carrot Cake", "CARROT CAKE"}, checks);
    const std::string report = TestSupport::ReadWholeFile("DUPES.TXT");
    // The mark stands on the first line of the new group only: "CARROT CAKE" has it, "Carrot Cake"
    // below it does not.
    EXPECT_EQ(MarkedTitles(report, "  new"), std::vector<std::string>{"CARROT CAKE"}) << report;
    EXPECT_EQ(run.newGroups, 1);

    Shell::ProgramState state = TestSupport::RunState(TestSupport::ProgramKind::Pondrel);
    const std::vector<std::string> lines =
        Checker::CheckerSummary(state.settings, checks.options, run).lines;
    // Three apple titles count 2 and two carrot titles 1, so the summary must end with 3 out of 5,
    // or 60.00 %. Taking the last five lines leaves the rest of the summary open.
    const std::vector<std::string> tail(lines.end() - 5, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"3 out of 5 Titles (i.e.: 60.00 %) are potential duplicates.", "",
                                              "Groups new since the last report      : 1", "",
                                              "A report has been saved in: DUPES.TXT"}));
    Checker::CheckerRunTotals plain = run;
    // Clearing the flag on a copy of the same run takes away two lines: the count of new groups
    // and the blank line that goes with it.
    plain.newMarked = false;
    EXPECT_EQ(Checker::CheckerSummary(state.settings, checks.options, plain).lines.size(), lines.size() - 2)
        << "without --mark-new and marks, the summary as it always was";
}

}  // namespace
