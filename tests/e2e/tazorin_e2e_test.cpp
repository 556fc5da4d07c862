// tazorin run as a user runs it: the title screen, the path screen, the
// options screen, a whole run over several databases, and the summary; then
// the reports and the rewritten databases, byte for byte. Also a run that a
// signal stops in the middle of the zap pass.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"
#include "shell/number_picture.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"
#include "zapper/category_rules.h"
#include "zapper/no_category_list.h"
#include "zapper/report_lines.h"
#include "zapper/zapper_summary.h"

namespace {

using TestSupport::FileExists;
using TestSupport::ReadWholeFile;

constexpr int Rows = 26;  // one more than the screen, so that the end does not scroll it

struct Database {
    std::string path;       // as in the path table
    std::string host;       // relative host directory ("" for the current one)
    // When false, the setup writes no category file, and the run is expected to pass the database
    // over and leave its index alone.
    bool withTable = true;
    std::vector<DbFiles::IndexRecord> records;  // header first
};

void WriteParameterFile(const std::vector<std::string>& options, const std::vector<std::pair<int, std::string>>& paths) {
    std::string text;
    for (const auto& option : options) text += option + "\r\n";
    text += ".\\\r\n";
    for (int entry = 1; entry <= 90; ++entry) {
        for (const auto& [number, path] : paths)
            if (number == entry) text += path;
        text += "\r\n";
    }
    TestSupport::WriteWholeFile("TAZO.PRM", text);
}

// Title screen, any key, path screen, F5, then Enter on the options screen.
void StartRun(TestSupport::PtyTerminal& terminal, const std::string& directory) {
    // A failed ASSERT in this helper returns from the helper only. The calling test carries on and
    // meets the trouble again when it waits for the exit.
    ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("tazorin"), directory, {}, Rows));
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Press any key")) << TestSupport::ScreenText(terminal);
    TestSupport::SendKeys(terminal, " ");
    // The next key is sent only once output has paused, so that it meets the path screen and not
    // the title screen.
    TestSupport::WaitForQuiet(terminal, 0.3);
    // This is the sequence a terminal sends for F5.
    TestSupport::SendKeys(terminal, "\x1B[15~");
    TestSupport::WaitForQuiet(terminal, 0.3);
    // A program that has already ended is let through here, because the caller checks how it
    // ended. If it is still running without its title in row 1, FAIL returns before Enter is sent.
    if (!terminal.outputEnded && TestSupport::RowBytes(terminal, 1).find("TAZO") == std::string::npos)
        FAIL() << TestSupport::ScreenText(terminal);
    TestSupport::SendKeys(terminal, "\r");
}

TEST(TazorinEndToEnd, WholeRunOverSeveralDatabases) {
    TestSupport::ScratchDirectory scratch;
    const auto& samples = TestSupport::SampleRecipes();
    const std::vector<std::string> table(TestSupport::SampleCategories().begin(),
                                         TestSupport::SampleCategories().begin() + 80);
    std::vector<Database> databases = {{".\\", "", true, {}}, {"NOTAB\\", "NOTAB", false, {}}, {"P3\\", "P3", true, {}}};
    for (std::size_t d = 0; d < databases.size(); ++d) {
        databases[d].records.push_back(TestSupport::MakeHeader(static_cast<std::uint32_t>(d)));
        // Each database takes its own slice of 400 samples: database 0 gets 0 to 399, database 1
        // gets 400 to 799. The second condition cuts a slice short when the samples run out.
        for (std::size_t i = d * 400; i < d * 400 + 400 && i < samples.size(); ++i)
            databases[d].records.push_back(TestSupport::MakeRecord(samples[i].title, samples[i].categories,
                                                                   i % 37 == 0 ? 30000 : 0, static_cast<std::uint32_t>(i)));
        std::string host = databases[d].host.empty() ? scratch.path : scratch.path + "/" + databases[d].host;
        TestSupport::WriteIndex(host, databases[d].records);
        if (databases[d].withTable) TestSupport::WriteCategoryFile(host, table);
    }
    // Page 1 rows 1 and 2, page 3 row 1 (page 2 empty).
    WriteParameterFile({"Y", "Y", "Y", "Y", "Y", "Y"}, {{1, ".\\"}, {2, "NOTAB\\"}, {21, "P3\\"}});

    // What the run must produce.
    Zapper::CategoryRules rules = Zapper::MakeCategoryRules(Zapper::CategoryTable{table}, {true, true, true, true});
    std::string catEntries, nocatEntries;
    std::int64_t changed = 0, total = 0, listed = 0;
    std::vector<std::vector<DbFiles::IndexRecord>> after;
    // The expected reports and records are built in memory by calling the Zapper functions
    // directly, in path table order, since both reports list the databases in that order.
    for (const Database& database : databases) {
        std::vector<DbFiles::IndexRecord> records = database.records;
        // Record 0 is the header, so recipes start at 1 and r is also the number printed in the
        // report. Testing withTable in the condition skips the whole loop for NOTAB, which keeps
        // its recipes out of the total.
        for (std::size_t r = 1; r < records.size() && database.withTable; ++r) {
            ++total;
            auto before = Zapper::ReadCategoryValues(records[r]);
            auto result = Zapper::ApplyCategoryRules(rules, before);
            Zapper::WriteCategoryValues(records[r], result);
            // The comparison comes after the write-back, so a record whose list reads the same is
            // still kept as rewritten but is neither counted nor reported.
            if (Zapper::CategoryList(before) == Zapper::CategoryList(result)) continue;
            ++changed;
            catEntries += Zapper::RecipeLine(DbFiles::TitleOf(records[r]), static_cast<std::int64_t>(r), database.path) +
                          "\r\nOld Categories: " + Zapper::CategoryList(before) +
                          "\r\nNew Categories: " + Zapper::CategoryList(result) + "\r\n\r\n";
        }
        // This second pass must follow the first, because it judges the categories as they stand
        // after zapping. It also covers the database without a table, and it leaves out records
        // flagged for deletion.
        for (std::size_t r = 1; r < records.size(); ++r)
            if (!DbFiles::IsFlaggedForDeletion(records[r]) && Zapper::HasNoCategory(records[r])) {
                ++listed;
                nocatEntries += Zapper::RecipeLine(DbFiles::TitleOf(records[r]), static_cast<std::int64_t>(r), database.path) + "\r\n";
            }
        after.push_back(records);
    }

    TestSupport::PtyTerminal terminal;
    StartRun(terminal, scratch.path);
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 20);
    ASSERT_TRUE(end.exited) << TestSupport::ScreenText(terminal);
    EXPECT_EQ(end.code, 0) << TestSupport::ScreenText(terminal);

    // Trailing blanks are cut before comparing. On a blank row find_last_not_of gives npos, and
    // adding 1 wraps it to 0, so the result is empty.
    auto row = [&](int r) {
        std::string text = TestSupport::RowBytes(terminal, r);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(5), "A list of recipes with no categories have been saved in: NOCAT.TXT") << TestSupport::ScreenText(terminal);
    EXPECT_EQ(row(8), "In your Meal-Master (tm) 8.0x database(s)  ...");
    EXPECT_EQ(row(10), Zapper::ZapCountLine(changed, total));
    EXPECT_EQ(row(12), "A report has been saved in: CAT.TXT");
    EXPECT_EQ(row(14), "These databases were passed over and left unchanged:");
    EXPECT_EQ(row(15), "     NOTAB\\ - no CATFILE.MME");

    const std::string head =
        "Remove invalid categories from recipes ?             : <Y>\r\n\r\n"
        "Change subset categories which start the same ?      : <Y>\r\n\r\n"
        "Remove dublicate categories within a recipe ?        : <Y>\r\n\r\n"
        "Add category None to recipes with no categories ?    : <Y>\r\n\r\n\r\n" +
        Zapper::ColumnHeadLine() + "\r\n" + Zapper::ColumnRuleLine() + "\r\n";
    // Guards against samples that hardly change, with which the report comparison would prove
    // little.
    EXPECT_GT(changed, 100);
    EXPECT_EQ(ReadWholeFile("CAT.TXT"), head + catEntries + "\r\n" + Shell::GroupDigits(changed) +
                                            " recipes had their categories zapped.\r\n");
    EXPECT_EQ(ReadWholeFile("NOCAT.TXT"), "      The following recipes contain no category:\r\n\r\n\r\n" +
                                              Zapper::ColumnHeadLine() + "\r\n" + Zapper::ColumnRuleLine() +
                                              "\r\n\r\n" + nocatEntries + "\r\n" + Shell::GroupDigits(listed) +
                                              " recipes have no categories.\r\n");
    for (std::size_t d = 0; d < databases.size(); ++d) {
        const std::string prefix = databases[d].host.empty() ? "" : databases[d].host + "/";
        auto rewritten = TestSupport::ReadIndex(prefix + "INDEX.MME");
        // The sizes must match before the loop below may index both lists with r.
        ASSERT_EQ(rewritten.size(), after[d].size()) << databases[d].path;
        for (std::size_t r = 0; r < rewritten.size(); ++r)
            ASSERT_EQ(rewritten[r].bytes, after[d][r].bytes) << databases[d].path << " record " << r + 1;
        // A backup must exist exactly where an index was rewritten, so NOTAB must have none.
        EXPECT_EQ(FileExists(prefix + "INDEX.BAK"), databases[d].withTable) << databases[d].path;
        EXPECT_FALSE(FileExists(prefix + "INDEX.NEW")) << databases[d].path;
    }
    EXPECT_FALSE(FileExists("NOTAB/CATFILE.MME"));
}

TEST(TazorinEndToEnd, SignalDuringTheZapPassLeavesEveryIndexWhole) {
    TestSupport::ScratchDirectory scratch;
    const int count = 40;
    // One extra element lets the database number, which starts at 1, serve as the index; element 0
    // stays empty.
    std::vector<std::string> before(count + 1);
    for (int d = 1; d <= count; ++d) {
        std::vector<DbFiles::IndexRecord> records = {TestSupport::MakeHeader()};
        // The check at the end relies on every one of these 3000 records being reported as
        // changed.
        for (int r = 0; r < 3000; ++r) records.push_back(TestSupport::MakeRecord("Dish", {"beef", "Xyz"}, 0, r));
        std::string host = scratch.path + "/D" + std::to_string(d);
        TestSupport::WriteIndex(host, records);
        TestSupport::WriteCategoryFile(host, {"Beef"});
        before[d] = ReadWholeFile(host + "/INDEX.MME");
    }
    std::vector<std::pair<int, std::string>> paths;
    for (int d = 1; d <= count; ++d) paths.push_back({d, "D" + std::to_string(d) + "\\"});
    WriteParameterFile({"N", "Y", "Y", "Y", "Y", "N"}, paths);

    TestSupport::PtyTerminal terminal;
    StartRun(terminal, scratch.path);
    // The screen is flushed at a paced rate, so a given database's label may
    // never be drawn: wait for the pass to show itself at all.
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Zapping categories in Database File", 20)) << TestSupport::ScreenText(terminal);
    TestSupport::SendSignal(terminal, SIGINT);
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 20);
    ASSERT_TRUE(end.finished);
    // The program must die of SIGINT itself; an ordinary exit with an error code would not pass.
    EXPECT_TRUE(end.signalled && end.signalNumber == SIGINT) << TestSupport::ScreenText(terminal);

    // Every database is either replaced (with its backup) or exactly as it was; none is half done.
    int replaced = 0;
    for (int d = 1; d <= count; ++d) {
        const std::string directory = "D" + std::to_string(d) + "/";
        EXPECT_FALSE(FileExists(directory + "INDEX.NEW")) << d;
        if (FileExists(directory + "INDEX.BAK")) {
            // Catches gaps: if D1 and D3 had backups but D2 had none, replaced would be 1 at D3,
            // and 2 is not 3.
            EXPECT_EQ(replaced + 1, d) << "databases are done in order";
            EXPECT_EQ(ReadWholeFile(directory + "INDEX.BAK"), before[d]);
            ++replaced;
        } else {
            EXPECT_EQ(ReadWholeFile(directory + "INDEX.MME"), before[d]) << d;
        }
    }
    // If all 40 were replaced, the signal came too late and nothing was interrupted.
    EXPECT_LT(replaced, count) << "the signal came before the end of the pass";
    const std::string report = ReadWholeFile("CAT.TXT");
    // The closing total belongs to a completed pass, so a stopped run must not have written it.
    EXPECT_EQ(report.find("recipes had their categories zapped."), std::string::npos);
    // The report names exactly the recipes of the databases replaced.
    std::size_t entries = 0;
    for (std::size_t at = report.find("Old Categories: "); at != std::string::npos;
         at = report.find("Old Categories: ", at + 1))
        ++entries;
    // With 7 databases replaced the report must hold 21000 entries. A database that was under way
    // when the signal came must add none.
    EXPECT_EQ(entries, static_cast<std::size_t>(replaced) * 3000);
}

}  // namespace
