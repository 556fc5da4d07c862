/*
 * Checks the closing screen of a zapper run and the driver that leads up to it. The summary tests
 * build a state and run totals by hand and draw from them, with no database involved. The driver
 * tests write a small index and category file, call RunZapper and then compare the files, the
 * screen and the section mark. The screen and the fault hook are shared by all tests, so a test
 * draws before it reads, and the one that sets the hook clears it again.
 */
#include "zapper/zapper_summary.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "shell/error_handler.h"
#include "shell/screen_kit.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"
#include "zapper/run_zapper.h"
#include "zapper/tazorin_profile.h"

namespace {

using TestSupport::FileExists;
using TestSupport::MakeHeader;
using TestSupport::MakeRecord;
using TestSupport::ReadWholeFile;

// Static, because each state keeps a pointer to the profile and is returned from MakeState, so the
// profile has to outlive the call.
const Shell::ProgramProfile& Profile() {
    static const Shell::ProgramProfile profile = Zapper::TazorinProfile();
    return profile;
}

// The first option asks for the list of recipes without categories, the second for the zap pass,
// as the tests below show by switching them off in turn. By default both are on.
Shell::ProgramState MakeState(std::vector<std::string> options = {"Y", "Y", "N", "N", "Y", "N"}) {
    Shell::ProgramState state;
    state.settings.profile = &Profile();
    state.settings.paths.OutputPath = ".\\";
    state.settings.optionValues = std::move(options);
    return state;
}

std::string Row(int row) {
    std::string text = Platform::RowText(row);
    // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the result is
    // an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The summary screen of a run with the state's settings and these totals.
void DrawSummary(const Shell::ProgramState& state, const Zapper::ZapperRunTotals& run) {
    // The options are taken from the state itself, so the screen is drawn from the same answers
    // the state holds.
    const Zapper::ZapperOptions options = Zapper::ZapperOptionsFrom(state.settings.optionValues);
    Shell::DrawRunSummary(*state.settings.profile, state.colours, Zapper::ZapperSummary(state.settings, options, run));
}

void ExpectOnlyTheHeader(const Shell::ProgramState& state) {
    EXPECT_EQ(Platform::RowText(1), Shell::TitleBarText(*state.settings.profile));
    // The check stops at row 22 because row 23 belongs to the notice bar.
    for (int row = 2; row <= 22; ++row) EXPECT_EQ(Row(row), "") << row;
}

TEST(ZapperSummary, CountLinePercentages) {
    struct Case {
        std::int64_t changed, total;
        const char* line;
    };
    // The percentage has a field of six characters: 12 of 480 gives " 2.50" with a blank before
    // it. 100.00 is too wide for the pattern and gets a leading percent sign, as in BASIC's PRINT
    // USING. A total of 0 must give 0.00 and not divide.
    const Case cases[] = {
        {12, 480, "12 out of 480 recipes (i.e.:  2.50 %) had their categories zapped."},
        {1234, 5000, "1,234 out of 5,000 recipes (i.e.: 24.68 %) had their categories zapped."},
        {5000, 5000, "5,000 out of 5,000 recipes (i.e.: %100.00 %) had their categories zapped."},
        {0, 0, "0 out of 0 recipes (i.e.:  0.00 %) had their categories zapped."},
        {0, 1234567, "0 out of 1,234,567 recipes (i.e.:  0.00 %) had their categories zapped."},
    };
    for (const auto& c : cases) EXPECT_EQ(Zapper::ZapCountLine(c.changed, c.total), c.line);
}

TEST(ZapperSummary, BothPassesInTheCurrentDirectory) {
    Shell::ProgramState state = MakeState();
    Zapper::ZapperRunTotals run{12, 480, {}};
    DrawSummary(state, run);
    EXPECT_EQ(Platform::RowText(1), Shell::TitleBarText(*state.settings.profile));
    const std::pair<int, std::string> rows[] = {
        {4, ""},
        {5, "A list of recipes with no categories have been saved in: NOCAT.TXT"},
        {6, ""},
        {7, ""},
        {8, "In your Meal-Master (tm) 8.0x database(s)  ..."},
        {9, ""},
        {10, "12 out of 480 recipes (i.e.:  2.50 %) had their categories zapped."},
        {11, ""},
        {12, "A report has been saved in: CAT.TXT"},
        {13, ""},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(Row(row), text) << row;
}

TEST(ZapperSummary, OutputDirectoryShownInUpperCaseAndOnlyTheZapPart) {
    // With the list switched off, the zap part moves up: its heading stands on row 6 instead of
    // row 8. The path is shown in capitals although the state holds it in lower case.
    Shell::ProgramState state = MakeState({"N", "Y", "N", "N", "Y", "N"});
    state.settings.paths.OutputPath = "c:\\out\\";
    DrawSummary(state, Zapper::ZapperRunTotals{});
    EXPECT_EQ(Row(4), "");
    EXPECT_EQ(Row(6), "In your Meal-Master (tm) 8.0x database(s)  ...");
    EXPECT_EQ(Row(8), "0 out of 0 recipes (i.e.:  0.00 %) had their categories zapped.");
    EXPECT_EQ(Row(10), "A report has been saved in: C:\\OUT\\CAT.TXT");

    state = MakeState({"Y", "N", "N", "N", "Y", "N"});
    state.settings.paths.OutputPath = "d:\\lists\\";
    DrawSummary(state, Zapper::ZapperRunTotals{});
    EXPECT_EQ(Row(5), "A list of recipes with no categories have been saved in: D:\\LISTS\\NOCAT.TXT");
    for (int row = 6; row <= 22; ++row) EXPECT_EQ(Row(row), "") << row;
}

TEST(ZapperSummary, PassedOverDatabasesFitAboveTheNoticeBar) {
    Shell::ProgramState state = MakeState();
    Zapper::ZapperRunTotals run{3, 10, {}};
    run.passedOver.push_back({1, 1, "C:\\MM\\", "no CATFILE.MME"});
    DrawSummary(state, run);
    EXPECT_EQ(Row(13), "");
    EXPECT_EQ(Row(14), "These databases were passed over and left unchanged:");
    EXPECT_EQ(Row(15), "     C:\\MM\\ - no CATFILE.MME");
    EXPECT_EQ(Row(16), "");

    // Now 30 databases compete for rows 15 to 22. Seven are named on rows 15 to 21 and the last
    // row counts the other 30 - 7 = 23, so that the notice bar on row 23 stays intact.
    for (int i = 2; i <= 30; ++i)
        run.passedOver.push_back({1, 1, "C:\\MM" + std::to_string(i) + "\\" + std::string(80, 'X'), "no CATFILE.MME"});
    DrawSummary(state, run);
    EXPECT_EQ(Row(15), "     C:\\MM\\ - no CATFILE.MME");
    // The long path is cut at the edge of the screen and does not run on into the next row.
    EXPECT_EQ(Row(16).size(), 80u);
    EXPECT_EQ(Row(22), "     ... and 23 more");
    EXPECT_EQ(Platform::RowText(23), Shell::ContactNotice);
}

TEST(ZapperRunDriver, AbortAndNothingAskedLeaveOnlyTheHeader) {
    TestSupport::ScratchDirectory scratch;
    // "Xyz" is not in the category file, so a zap pass would have something to change; the
    // unchanged index below therefore shows that none ran.
    TestSupport::WriteIndex(scratch.path, {MakeHeader(), MakeRecord("Pie", {"Xyz"})});
    TestSupport::WriteCategoryFile(scratch.path, {"Pies"});
    const std::string before = ReadWholeFile("INDEX.MME");

    Shell::ProgramState state = MakeState();
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    state.marks.AbortRequested = true;
    Zapper::RunZapper(state);
    ExpectOnlyTheHeader(state);
    EXPECT_TRUE(FileExists("TAZO.PRM"));  // saved on an abort too
    EXPECT_FALSE(FileExists("CAT.TXT"));
    EXPECT_FALSE(FileExists("NOCAT.TXT"));

    // Both passes are off, and the other options are on to show that they start nothing by
    // themselves.
    state = MakeState({"N", "N", "Y", "Y", "Y", "Y"});
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    Zapper::RunZapper(state);
    ExpectOnlyTheHeader(state);
    EXPECT_FALSE(FileExists("CAT.TXT"));
    EXPECT_EQ(ReadWholeFile("INDEX.MME"), before);
    EXPECT_FALSE(FileExists("INDEX.BAK"));
}

TEST(ZapperRunDriver, ListSeesTheCategoriesTheZapPassLeft) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path, {MakeHeader(), MakeRecord("Pie", {"Xyz"}), MakeRecord("Stew", {"Beef"}),
                                           MakeRecord("Toast", {})});
    // Only "Beef" is a known category, so the zap pass takes "Xyz" away from Pie. Pie can appear
    // in the list only if the zap pass runs first; Toast had no category from the start.
    TestSupport::WriteCategoryFile(scratch.path, {"Beef"});
    Shell::ProgramState state = MakeState({"Y", "Y", "Y", "N", "Y", "Y"});
    Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
    Zapper::RunZapper(state);

    const std::string nocat = ReadWholeFile("NOCAT.TXT");
    // The title is padded to 61 characters: 3 + 58 here and 5 + 56 for Toast. The record number
    // follows, right-aligned.
    EXPECT_NE(nocat.find("Pie" + std::string(58, ' ') + "     1 .\\\r\n"), std::string::npos);
    EXPECT_NE(nocat.find("Toast" + std::string(56, ' ') + "     3 .\\\r\n"), std::string::npos);
    EXPECT_NE(nocat.find("\r\n2 recipes have no categories.\r\n"), std::string::npos);
    EXPECT_EQ(Row(10), "2 out of 3 recipes (i.e.: 66.67 %) had their categories zapped.");
    EXPECT_EQ(state.marks.Section, 3000);
}

TEST(ZapperRunDriver, ErrorScreenNamesTheSectionOfThePass) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path, {MakeHeader(), MakeRecord("Pie", {"Xyz"})});
    TestSupport::WriteCategoryFile(scratch.path, {"Pies"});
    struct Case {
        std::vector<std::string> options;
        const char* failingFile;
        int section;
    };
    // Each case switches on one pass and refuses the file that this pass has to write, so the
    // section reported can come from that pass alone.
    const Case cases[] = {
        {{"N", "Y", "Y", "N", "Y", "N"}, "INDEX.NEW", 3100},
        {{"Y", "N", "Y", "N", "Y", "N"}, "NOCAT.TXT", 3300},
    };
    for (const auto& c : cases) {
        Platform::SetFaultHook([&](Platform::FileCall call, const std::string& hostPath) {
            // Compares the end of the path, since the hook gets a full host path. The length is
            // tested first because the subtraction would wrap on a shorter path.
            bool target = hostPath.size() >= std::strlen(c.failingFile) &&
                          hostPath.compare(hostPath.size() - std::strlen(c.failingFile), std::string::npos,
                                           c.failingFile) == 0;
            return target && call == Platform::FileCall::Open ? EACCES : 0;
        });
        Shell::ProgramState state = MakeState(c.options);
        Shell::PathAt(state.settings.paths, 1, 1) = ".\\";
        try {
            Zapper::RunZapper(state);
            ADD_FAILURE() << c.failingFile << " failed unnoticed";
        } catch (const Platform::RunTimeError& error) {
            // RunZapper is called directly here, so the test itself hands the error to the handler
            // that draws the report.
            EXPECT_EQ(Shell::HandleRunTimeError(state, error.number), Shell::ErrorOutcome::Reported);
        }
        // Cleared in every round, before the files are checked and before the loop variable that
        // the hook refers to goes away.
        Platform::SetFaultHook(nullptr);
        EXPECT_EQ(state.marks.Section, c.section);
        EXPECT_NE(Platform::RowText(5).find(" " + std::to_string(c.section) + " "), std::string::npos)
            << Platform::RowText(5);
        EXPECT_FALSE(FileExists("INDEX.NEW"));
    }
}

}  // namespace
