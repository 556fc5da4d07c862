// Every byte of a title passes a rewrite with every filter off: line feeds,
// carriage returns and NUL bytes included, wherever they stand, and the
// order of the recipes is the order of their titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"
#include "dbfiles/work_file.h"
#include "tests/support/reference_work_lines.h"
#include "tests/support/program_kind.h"
#include "shell/program_state.h"
#include "sorter/rewrite_index.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using DbFiles::IndexRecord;

TEST(TitleBytes, PassARewriteWithEveryFilterOffUnchanged) {
    TestSupport::ScratchDirectory scratch;
    const std::string titles[] = {
        "Soup\nwith\r\nbread\r",
        std::string("Nul\0byte", 8),
        "\nLeading line feed",
        "Trailing line feed\n",
        std::string(59, 'w') + "\n",
        std::string(60, '\n'),
        "Line\n\n\nfeeds",
        std::string("\r\n\0\n", 4),
        "Pie 12 +05+17",  // looks like marks, but stands in the title columns
        "Apple pie",
        "apple pie",
    };
    std::vector<IndexRecord> records = {TestSupport::MakeHeader()};
    std::uint32_t seed = 2;
    for (const std::string& title : titles) records.push_back(TestSupport::MakeRecord(title, {"Soups"}, 0, seed++));
    TestSupport::WriteIndex("DB", records);

    const Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.settings.optionValues = {"N", "Y", "N", "N", "N", "N", std::string(15, ' ')};
    state.settings.paths.OutputPath = ".\\";
    Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\DB\\"));

    const std::vector<IndexRecord> rewritten = TestSupport::ReadIndex("DB/INDEX.MME");
    ASSERT_EQ(rewritten.size(), records.size());
    // Each recipe once: the bytes after the title field name it, its title
    // is the old one byte for byte.
    auto rest = [](const IndexRecord& record) {
        return std::string(reinterpret_cast<const char*>(record.bytes.data()) + 1 + DbFiles::TitleWidth,
                           DbFiles::RecordSize - 1 - DbFiles::TitleWidth);
    };
    std::vector<bool> seen(records.size(), false);
    for (std::size_t i = 1; i < rewritten.size(); ++i) {
        std::size_t old = 1;
        while (old < records.size() && rest(records[old]) != rest(rewritten[i])) ++old;
        ASSERT_LT(old, records.size()) << "new record " << i + 1 << " is no old record";
        EXPECT_FALSE(seen[old]) << "old record " << old + 1 << " twice";
        seen[old] = true;
        EXPECT_TRUE(DbFiles::TitleOf(rewritten[i]) == DbFiles::TitleOf(records[old]))
            << "the title of old record " << old + 1 << " changed";
    }
    // Ordinary titles in their order: "APPLE PIE" twice (old order kept), then "PIE ...".
    std::vector<std::string> order;
    for (std::size_t i = 1; i < rewritten.size(); ++i) order.push_back(DbFiles::TitleOf(rewritten[i]));
    auto at = [&](const std::string& title) { return std::find(order.begin(), order.end(), title) - order.begin(); };
    EXPECT_LT(at("Apple pie"), at("apple pie"));
    EXPECT_LT(at("apple pie"), at("Pie 12 +05+17"));
    EXPECT_FALSE(TestSupport::FileExists("TMP001.TXT"));
}

// A title without a line feed gives the fixed columns and nothing more; one
// with line feeds gains the marks of their columns after the record number.
TEST(TitleBytes, WorkLinesOfOrdinaryTitlesAreTheFixedColumns) {
    const std::string plain = TestSupport::RewriteLine("PIE 12 +05", "Pie 12 +05", 12);
    EXPECT_EQ(plain, "PIE 12 +05" + std::string(50, ' ') + "Pie 12 +05" + std::string(50, ' ') + " " + std::string(15, ' ') + "12 ");
    EXPECT_EQ(TestSupport::ParseRewriteLine(plain).title, "Pie 12 +05" + std::string(50, ' '));

    const std::string damaged = TestSupport::RewriteLine("A B", "a\nb", 7);
    EXPECT_EQ(damaged, "A B" + std::string(57, ' ') + "a b" + std::string(57, ' ') + " " + std::string(16, ' ') + "7 +02");
    EXPECT_EQ(TestSupport::ParseRewriteLine(damaged + "\r\n").title, "a\nb" + std::string(57, ' '));
    const std::string edges = TestSupport::RewriteLine("", "\n" + std::string(58, 'x') + "\n", 1234);
    EXPECT_EQ(edges.substr(120), " " + std::string(13, ' ') + "1234 +01+60");
    EXPECT_EQ(TestSupport::ParseRewriteLine(edges).title, "\n" + std::string(58, 'x') + "\n");
    // Marks of columns that do not hold a blank, or out of range, are passed over.
    EXPECT_EQ(TestSupport::ParseRewriteLine(plain + "+01+61+00+9").title, "Pie 12 +05" + std::string(50, ' '));
    std::string forged = plain + "+11";
    EXPECT_EQ(TestSupport::ParseRewriteLine(forged).title, "Pie 12 +05\n" + std::string(49, ' '));
}

}  // namespace
