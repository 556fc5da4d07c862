// pondrel's remembered decisions and what is new, over several batch runs
// of real processes: groups marked not duplicates with --not-duplicates are
// left out, a title that joins one brings it back with the title marked,
// --take-back undoes a mark, --review marks and unmarks on a screen,
// --mark-new marks the groups the last report did
// not have; each as DUPES.TXT, NOTDUPES.TXT and the summary show it.
#include <gtest/gtest.h>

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

void WriteDatabase(const std::string& directory, const std::vector<std::string>& titles) {
    std::vector<DbFiles::IndexRecord> list = {TestSupport::MakeHeader()};
    for (const std::string& title : titles) list.push_back(TestSupport::MakeRecord(title, {"Main dish"}));
    TestSupport::WriteIndex(directory, list);
}

std::string Entry(std::string title, const std::string& number, const std::string& path,
                  const std::string& marks = "") {
    title.resize(60, ' ');
    std::string field = number;
    field.insert(0, 6 - field.size(), ' ');
    return title + " " + field + " " + path + marks + "\r\n";
}

// DUPES.TXT from the line after its heading.
std::string Groups(const std::string& report) {
    const std::size_t dashes = report.find("------------");
    return dashes == std::string::npos ? report : report.substr(report.find("\r\n", dashes) + 2);
}

TestSupport::PipedEnd Pondrel(const std::string& directory, const std::vector<std::string>& arguments) {
    return TestSupport::RunPiped(TestSupport::ProgramPath("pondrel"), directory, arguments);
}

TestSupport::PipedEnd Batch(const std::string& directory, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-b", "-o", "out/"});
    return Pondrel(directory, arguments);
}

struct DecisionsEndToEnd : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    void SetUp() override {
        WriteDatabase(scratch.path + "/MAIN", {"Chicken Curry", "Apple Crisp", "Carrot Cake"});
        WriteDatabase(scratch.path + "/MORE", {"CHICKEN CURRY", "APPLE CRISP", "Banana Bread"});
        WriteDatabase(scratch.path + "/EXTRA", {"apple crisp", "carrot cake"});
        fs::create_directory(scratch.path + "/out");
    }
    std::string Report() const { return ReadWholeFile(scratch.path + "/out/DUPES.TXT"); }
    std::string Marks() const { return ReadWholeFile(scratch.path + "/NOTDUPES.TXT"); }
};

const std::string Apple = Entry("APPLE CRISP", "2", "MORE\\") + Entry("Apple Crisp", "2", "MAIN\\");
const std::string Chicken = Entry("CHICKEN CURRY", "1", "MORE\\") + Entry("Chicken Curry", "1", "MAIN\\");

TEST_F(DecisionsEndToEnd, MarkedLeftOutBroughtBackByANewTitleAndTakenBack) {
    TestSupport::PipedEnd end = Batch(scratch.path, {"MAIN/", "MORE/"});
    ASSERT_EQ(end.code, 0) << end.err;
    const std::string plain = Report();
    const std::string plainSummary = end.out;
    EXPECT_EQ(Groups(plain), Apple + " \r\n" + Chicken + " \r\n2 potential duplicates found\r\n");

    // Group 1, the apple crisps, judged not duplicates.
    end = Pondrel(scratch.path, {"-o", "out/", "--not-duplicates", "1"});
    ASSERT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(end.out, "group 1 marked not duplicates: APPLE CRISP | APPLE CRISP\n");
    EXPECT_EQ(Marks(), "APPLE CRISP | APPLE CRISP\r\n");
    EXPECT_FALSE(fs::exists(scratch.path + "/NOTDUPES.NEW"));

    // Left out, and counted.
    end = Batch(scratch.path, {"MAIN/", "MORE/"});
    ASSERT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(Groups(Report()), Chicken + " \r\n1 potential duplicates found\r\n");
    EXPECT_NE(end.out.find("1 out of 6 Titles"), std::string::npos) << end.out;
    EXPECT_NE(end.out.find("Groups marked not duplicates, left out: 1\n"
                           "Marked groups back with new titles    : 0\n"),
              std::string::npos)
        << end.out;

    // A third apple crisp brings the group back, the new title marked.
    end = Batch(scratch.path, {"MAIN/", "MORE/", "EXTRA/"});
    ASSERT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(Groups(Report()), Apple + Entry("apple crisp", "1", "EXTRA\\", "  joined") + " \r\n" +
                                    Entry("Carrot Cake", "3", "MAIN\\") + Entry("carrot cake", "2", "EXTRA\\") +
                                    " \r\n" + Chicken + " \r\n4 potential duplicates found\r\n");
    EXPECT_NE(end.out.find("left out: 0\nMarked groups back with new titles    : 1\n"), std::string::npos)
        << end.out;

    // Marked again, the group of three replaces the mark of two.
    end = Pondrel(scratch.path, {"-o", "out/", "--not-duplicates", "1"});
    ASSERT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(Marks(), "APPLE CRISP | APPLE CRISP | APPLE CRISP\r\n");
    end = Pondrel(scratch.path, {"--take-back"});
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(end.out, "1: APPLE CRISP | APPLE CRISP | APPLE CRISP\n");

    // Taken back: the report and the summary are those of a run without marks.
    end = Pondrel(scratch.path, {"--take-back", "1"});
    ASSERT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(end.out, "mark 1 taken back: APPLE CRISP | APPLE CRISP | APPLE CRISP\n");
    EXPECT_EQ(Marks(), "");
    end = Batch(scratch.path, {"MAIN/", "MORE/"});
    ASSERT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(Report(), plain);
    EXPECT_EQ(end.out, plainSummary);
}

TEST_F(DecisionsEndToEnd, NewGroupsOverTwoRuns) {
    // No report before: every group is new.
    TestSupport::PipedEnd end = Batch(scratch.path, {"--mark-new", "MAIN/", "MORE/"});
    ASSERT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(Groups(Report()), Entry("APPLE CRISP", "2", "MORE\\", "  new") + Entry("Apple Crisp", "2", "MAIN\\") +
                                    " \r\n" + Entry("CHICKEN CURRY", "1", "MORE\\", "  new") +
                                    Entry("Chicken Curry", "1", "MAIN\\") + " \r\n2 potential duplicates found\r\n");
    EXPECT_NE(end.out.find("\nGroups new since the last report      : 2\n"), std::string::npos) << end.out;
    EXPECT_EQ(end.out.find("left out"), std::string::npos) << "no marks, no line of them";

    // The next run: only the carrot cakes are new; a group that grew is not.
    end = Batch(scratch.path, {"--mark-new", "MAIN/", "MORE/", "EXTRA/"});
    ASSERT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(Groups(Report()), Apple + Entry("apple crisp", "1", "EXTRA\\") + " \r\n" +
                                    Entry("Carrot Cake", "3", "MAIN\\", "  new") + Entry("carrot cake", "2", "EXTRA\\") +
                                    " \r\n" + Chicken + " \r\n4 potential duplicates found\r\n");
    EXPECT_NE(end.out.find("Groups new since the last report      : 1\n"), std::string::npos) << end.out;
}

TEST_F(DecisionsEndToEnd, NumbersThatNameNothingChangeNothing) {
    ASSERT_EQ(Batch(scratch.path, {"MAIN/", "MORE/"}).code, 0);
    const struct {
        std::vector<std::string> arguments;
        int code;
        std::string err;
    } cases[] = {
        {{"-o", "out/", "--not-duplicates", "3"}, 1, "pondrel: DUPES.TXT has no group 3; nothing was changed\n"},
        {{"-o", "out/", "--not-duplicates", "1", "x"}, 1, "pondrel: DUPES.TXT has no group x; nothing was changed\n"},
        {{"-o", "out/", "--not-duplicates"}, 2, "pondrel: '--not-duplicates' needs the numbers of the groups of DUPES.TXT\n"},
        {{"--not-duplicates", "1"}, 1, "pondrel: no DUPES.TXT to mark; nothing was changed\n"},
        {{"--take-back", "1"}, 1, "pondrel: NOTDUPES.TXT has no mark 1; nothing was changed\n"},
        {{"--take-back", "--not-duplicates", "1"}, 2,
         "pondrel: '--take-back' and '--not-duplicates' exclude each other\nTry 'pondrel --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        TestSupport::PipedEnd end = Pondrel(scratch.path, c.arguments);
        EXPECT_EQ(end.code, c.code);
        EXPECT_EQ(end.err, c.err);
        EXPECT_EQ(end.out, "");
        EXPECT_FALSE(fs::exists(scratch.path + "/NOTDUPES.TXT"));
    }
}

TEST_F(DecisionsEndToEnd, TheReviewScreenMarksAndUnmarks) {
    ASSERT_EQ(Batch(scratch.path, {"MAIN/", "MORE/"}).code, 0);
    {
        // The second group, the chicken curries, marked.
        TestSupport::PtyTerminal terminal;
        ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("pondrel"), scratch.path,
                                              {"-o", "out/", "--review"}));
        ASSERT_TRUE(TestSupport::WaitForText(terminal, "Group 1 of 2, 0 marked")) << TestSupport::ScreenText(terminal);
        EXPECT_NE(TestSupport::RowText(terminal, 9).find("   1 < > APPLE CRISP"), std::string::npos);
        EXPECT_NE(TestSupport::RowText(terminal, 11).find("   2 < > CHICKEN CURRY"), std::string::npos);
        TestSupport::SendKeys(terminal, "[B ");
        ASSERT_TRUE(TestSupport::WaitForText(terminal, "Group 2 of 2, 1 marked")) << TestSupport::ScreenText(terminal);
        TestSupport::SendKeys(terminal, "");
        const TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal);
        EXPECT_TRUE(end.exited && end.code == 0) << TestSupport::ScreenText(terminal);
    }
    EXPECT_EQ(Marks(), "CHICKEN CURRY | CHICKEN CURRY\r\n");
    ASSERT_EQ(Batch(scratch.path, {"MAIN/", "MORE/"}).code, 0);
    EXPECT_EQ(Groups(Report()), Apple + " \r\n1 potential duplicates found\r\n");

    // Reviewed again after another run with the curries in it: shown marked,
    // and unmarked there, which takes the mark back.
    ASSERT_EQ(Pondrel(scratch.path, {"--take-back", "1"}).code, 0);
    ASSERT_EQ(Batch(scratch.path, {"MAIN/", "MORE/"}).code, 0);
    ASSERT_EQ(Pondrel(scratch.path, {"-o", "out/", "--not-duplicates", "2"}).code, 0);
    {
        TestSupport::PtyTerminal terminal;
        ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("pondrel"), scratch.path,
                                              {"-o", "out/", "--review"}));
        ASSERT_TRUE(TestSupport::WaitForText(terminal, "Group 1 of 2, 1 marked")) << TestSupport::ScreenText(terminal);
        EXPECT_NE(TestSupport::RowText(terminal, 11).find("   2 <X> CHICKEN CURRY"), std::string::npos);
        TestSupport::SendKeys(terminal, "[BN");
        ASSERT_TRUE(TestSupport::WaitForText(terminal, "Group 2 of 2, 0 marked")) << TestSupport::ScreenText(terminal);
        TestSupport::SendKeys(terminal, "");
        EXPECT_EQ(TestSupport::WaitForExit(terminal).code, 0);
    }
    EXPECT_EQ(Marks(), "");

    // Without a terminal.
    const TestSupport::PipedEnd end = Pondrel(scratch.path, {"-o", "out/", "--review"});
    EXPECT_EQ(end.code, 2);
    EXPECT_EQ(end.err, "pondrel: standard input and output must be a terminal\n");
}

}  // namespace
