#include "sorter/rewrite_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"
#include "dbfiles/work_file.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"
#include "shell/path_table.h"
#include "sorter/sorter_options.h"
#include "sorter/title_filter.h"
#include "sorter/velmora_profile.h"
#include "tests/support/program_kind.h"
#include "tests/support/reference_work_lines.h"
#include "tests/support/fixtures.h"
#include "tests/support/interrupt_mark.h"
#include "tests/support/scratch_directory.h"

namespace {

using DbFiles::IndexRecord;
using TestSupport::MakeRecord;

Shell::ProgramState MakeState(const Sorter::SorterOptions& options) {
    return TestSupport::RunState(TestSupport::ProgramKind::Velmora, Sorter::ValuesOf(options));
}

// The values are given by position, so a new member in SorterOptions shifts them. The text is
// fifteen blanks, the same width the other tests here pad theirs to.
Sorter::SorterOptions NoFilters() {
    return Sorter::SorterOptions{false, true, false, false, false, false, std::string(15, ' ')};
}

// The length is given explicitly, so zero bytes inside the record are compared too instead of
// ending the string.
std::string Bytes(const IndexRecord& record) {
    return std::string(reinterpret_cast<const char*>(record.bytes.data()), DbFiles::RecordSize);
}

// A recipe whose title length byte is set by hand (it may count trailing
// spaces, or exceed 60).
IndexRecord WithLengthByte(IndexRecord record, std::uint8_t length) {
    // The record came in by value, so only this copy changes. The title field keeps its bytes,
    // which lets the length byte disagree with them.
    record.bytes[0] = length;
    return record;
}

// The 60-byte title field.
std::string TitleField(const IndexRecord& record) {
    // Skips the length byte and takes the whole padded field whatever that byte says, so the tests
    // see the trailing blanks that TitleOf may leave out.
    return std::string(reinterpret_cast<const char*>(record.bytes.data() + 1), DbFiles::TitleWidth);
}

// Finds which old record a new one came from: everything after the title
// field is unique per record (random bytes from its seed).
std::size_t OldPositionOf(const std::vector<IndexRecord>& oldRecords, const IndexRecord& record) {
    // Starts at 1 to pass over the header. Byte 0 is the title length and bytes 1 to 60 the title,
    // so the comparison runs from byte 61. The result is a vector position: 9 means old record 10.
    for (std::size_t i = 1; i < oldRecords.size(); ++i)
        if (std::equal(record.bytes.begin() + 61, record.bytes.end(), oldRecords[i].bytes.begin() + 61)) return i;
    // Position 0 is the header, so it can stand for "no match". ExpectedOrder holds no 0, and a
    // record from nowhere therefore fails the order check.
    return 0;
}

// The order the rewrite must give, worked out directly from its definition:
// key and title compared byte by byte, then the old record number.
std::vector<std::size_t> ExpectedOrder(const std::vector<IndexRecord>& oldRecords, const Sorter::SorterOptions& options) {
    std::vector<std::pair<std::string, std::size_t>> lines;
    for (std::size_t i = 1; i < oldRecords.size(); ++i) {
        std::string title = Sorter::FilterTitle(DbFiles::TitleOf(oldRecords[i]), options).substr(0, 60);
        title.resize(60, ' ');
        lines.push_back({Shell::UpperCase(title) + title, i});
    }
    std::sort(lines.begin(), lines.end());
    std::vector<std::size_t> order;
    for (const auto& line : lines) order.push_back(line.second);
    return order;
}

// Checks the rewritten index against the old records: header copied, every
// old recipe exactly once in the expected order, only the title field and
// its length byte changed, the title the filtered one.
void ExpectRewritten(const std::vector<IndexRecord>& oldRecords, const std::vector<IndexRecord>& newRecords,
                     const Sorter::SorterOptions& options) {
    // Must be fatal, since the loop below indexes the order by the new record count. It leaves
    // only this helper, though: the calling test goes on after it.
    ASSERT_EQ(newRecords.size(), oldRecords.size());
    EXPECT_EQ(Bytes(newRecords[0]), Bytes(oldRecords[0]));
    std::vector<std::size_t> order = ExpectedOrder(oldRecords, options);
    for (std::size_t k = 1; k < newRecords.size(); ++k) {
        std::size_t from = OldPositionOf(oldRecords, newRecords[k]);
        // The order has no entry for the header, hence k - 1. It holds each old position once, so
        // matching it all the way also proves that no recipe was lost or repeated. The message
        // gives the record number counted from one.
        ASSERT_EQ(from, order[k - 1]) << "new record " << k + 1;
        std::string filtered = Sorter::FilterTitle(DbFiles::TitleOf(oldRecords[from]), options).substr(0, 60);
        filtered.resize(60, ' ');
        EXPECT_EQ(TitleField(newRecords[k]), filtered);
        // For an all-blank title the search returns npos, and adding 1 wraps it to 0, which is the
        // length byte an empty title must have. "Padded Title" followed by blanks gives 11 + 1 =
        // 12.
        std::size_t length = filtered.find_last_not_of(' ') + 1;
        EXPECT_EQ(newRecords[k].bytes[0], length) << filtered;
    }
}

// Each test gets a fresh scratch directory. The paths handed to the sorter, such as ".\DB\", are
// relative and meet the files written under scratch.path, so the directory must exist before the
// sorter is called.
struct RewriteTest : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
};

// The recipe numbers of the progress box: the picture up to 99,999, whole
// digits above, and always inside the box.
TEST(RewriteProgressBox, RecipeNumbersStayWholeInsideTheBox) {
    struct Case {
        std::int64_t number;
        const char* shown;
    };
    // The values sit on both sides of the change of form: 99999 still fills six columns with its
    // comma, 100000 fills six without one, and longer numbers widen the field to seven and eight.
    const Case cases[] = {{0, "     0"},       {5, "     5"},         {1234, " 1,234"},
                          {99999, "99,999"},    {100000, "100000"},   {260509, "260509"},
                          {1234567, "1234567"}, {4000000, "4000000"}, {99999999, "99999999"}};
    for (const Case& c : cases) {
        char field[24];
        // The text is taken by the returned length, so the test does not depend on a closing zero
        // in the buffer.
        const std::size_t length = Sorter::FormatRecipeNumberField(c.number, field);
        EXPECT_EQ(std::string(field, length), c.shown) << c.number;
        // Start column plus length minus one is the column of the last digit. It must lie left of
        // the box's right edge, even for the eight digits of 99999999.
        EXPECT_LT(Sorter::RecipeNumberColumn + static_cast<int>(length) - 1, Sorter::RecipeBoxRight) << c.number;
    }
}

TEST_F(RewriteTest, SortsRenumbersAndChangesOnlyTitles) {
    const std::vector<IndexRecord> oldRecords = {
        TestSupport::MakeHeader(),
        MakeRecord("Zucchini Bread", {"Breads"}, 0, 2),
        MakeRecord("apple pie", {"Pies"}, 0, 3),
        MakeRecord("Bean~ Bacon and Ham Soup", {"Soups", "Meats"}, 0, 4),
        MakeRecord("Flagged  Recipe", {}, 30000, 5),
        WithLengthByte(MakeRecord("Padded Title      ", {"Misc"}, 0, 6), 18),
        WithLengthByte(MakeRecord(std::string(60, 'Q'), {}, 0, 7), 200),
        MakeRecord("", {"Empty"}, 0, 8),
        MakeRecord("Apple Pie", {"Pies", "Desserts"}, 0, 9),
        MakeRecord("Apple Pie", {"Pies"}, -32768, 10),
        MakeRecord("Sweet & Sour Pork", {"Pork"}, 0, 11),
    };
    TestSupport::WriteIndex(scratch.path + "/DB", oldRecords, 100);
    const std::string previousIndex = TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME");
    Sorter::SorterOptions options{false, true, true, false, true, true, std::string(15, ' ')};
    Shell::ProgramState state = MakeState(options);

    Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\DB\\"));

    std::vector<IndexRecord> newRecords = TestSupport::ReadIndex(scratch.path + "/DB/INDEX.MME");
    ExpectRewritten(oldRecords, newRecords, options);
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME").size(), oldRecords.size() * 634);
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.BAK"), previousIndex);
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/DB/INDEX.NEW"));
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/TMP001.TXT"));
    EXPECT_TRUE(TestSupport::FileExists(scratch.path + "/TMP001.SRT"));  // the run driver deletes it

    // The cases named one by one: the empty title first, "Apple Pie" from
    // record 9 before the one from record 10, both before "apple pie".
    std::vector<std::string> titles;
    for (std::size_t k = 1; k < newRecords.size(); ++k) titles.push_back(DbFiles::TitleOf(newRecords[k]));
    const std::vector<std::string> expected = {
        "", "Apple Pie", "Apple Pie", "apple pie", "Bean, Bacon and Ham Soup", "Flagged Recipe",
        "Padded Title", std::string(60, 'Q'), "Sweet And Sour Pork", "Zucchini Bread"};
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(OldPositionOf(oldRecords, newRecords[2]), 8u);   // old record 9
    EXPECT_EQ(OldPositionOf(oldRecords, newRecords[3]), 9u);   // old record 10
    EXPECT_EQ(DbFiles::DeletionMark(newRecords[6]), 30000);    // flagged, carried over
    EXPECT_EQ(newRecords[7].bytes[0], 12);                      // trailing spaces no longer counted
}

TEST_F(RewriteTest, KeepsOrderOfSampleCollection) {
    std::vector<IndexRecord> oldRecords = {TestSupport::MakeHeader()};
    const auto& sample = TestSupport::SampleRecipes();
    for (std::size_t i = 0; i < sample.size(); ++i)
        oldRecords.push_back(MakeRecord(sample[i].title, sample[i].categories, static_cast<std::int16_t>(i % 7 == 0 ? 30001 : 0),
                                        static_cast<std::uint32_t>(100 + i)));
    // Repeated titles whose old numbers compare differently as text and as numbers.
    for (int copy = 0; copy < 3; ++copy) oldRecords.push_back(MakeRecord(sample[copy].title, {}, 0, 90000 + copy));
    TestSupport::WriteIndex(scratch.path + "/DB", oldRecords);
    Sorter::SorterOptions options{false, true, false, true, true, true, std::string("-()'\"") + std::string(10, ' ')};
    Shell::ProgramState state = MakeState(options);

    Sorter::RewriteIndex(state, 3, Platform::OpenDirectory(".\\DB\\"));

    ExpectRewritten(oldRecords, TestSupport::ReadIndex(scratch.path + "/DB/INDEX.MME"), options);
}

// Identical titles keep their present order: a sorted database sorted again
// stays as it is, byte for byte, also where the old record numbers gain a
// digit (9/10, 99/100). Titles that the filters make identical ("Apple  Pie"
// squeezed) count as identical.
TEST_F(RewriteTest, ASecondSortChangesNothing) {
    std::vector<IndexRecord> oldRecords = {TestSupport::MakeHeader()};
    for (std::uint32_t record = 2; record <= 120; ++record) {
        std::string title = "Recipe " + std::to_string(1000 - record);
        if (record >= 8 && record <= 11) title = record % 2 == 0 ? "Apple  Pie" : "Apple Pie";
        if (record >= 98 && record <= 101) title = "Bread";
        if (record == 3 || record == 100 || record == 120) title = "Apple Pie";
        oldRecords.push_back(MakeRecord(title, {}, 0, record));
    }
    TestSupport::WriteIndex(scratch.path + "/DB", oldRecords);
    Sorter::SorterOptions options = NoFilters();
    options.SqueezeSpaces = true;

    Shell::ProgramState state = MakeState(options);
    Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\DB\\"));
    const std::string once = TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME");
    std::vector<IndexRecord> sorted = TestSupport::ReadIndex(scratch.path + "/DB/INDEX.MME");
    ExpectRewritten(oldRecords, sorted, options);

    // Among each group of identical titles, the old records in rising order.
    const std::vector<std::pair<std::string, std::vector<std::size_t>>> groups = {
        {"Apple Pie", {2, 7, 8, 9, 10, 99, 119}},  // positions of old records 3, 8-11, 100, 120
        {"Bread", {97, 98, 100}},                  // old records 98, 99, 101
    };
    for (const auto& [title, positions] : groups) {
        std::vector<std::size_t> found;
        for (std::size_t k = 1; k < sorted.size(); ++k)
            if (DbFiles::TitleOf(sorted[k]) == title) found.push_back(OldPositionOf(oldRecords, sorted[k]));
        EXPECT_EQ(found, positions) << title;
    }

    for (int run = 2; run <= 3; ++run) {
        Shell::ProgramState again = MakeState(options);
        Sorter::RewriteIndex(again, 1, Platform::OpenDirectory(".\\DB\\"));
        EXPECT_TRUE(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME") == once) << "run " << run;
    }
}

TEST_F(RewriteTest, HeaderOnlyDatabaseIsStillReplaced) {
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader()}, 10);
    Shell::ProgramState state = MakeState(NoFilters());

    Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\DB\\"));

    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME"), Bytes(TestSupport::MakeHeader()));
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.BAK").size(), 644u);
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/TMP001.SRT"), "");
}

TEST_F(RewriteTest, ReplacesAnOldBackupAndALeftoverNewIndex) {
    std::vector<IndexRecord> oldRecords = {TestSupport::MakeHeader(), MakeRecord("B", {}, 0, 2), MakeRecord("A", {}, 0, 3)};
    TestSupport::WriteIndex(scratch.path + "/DB", oldRecords);
    TestSupport::WriteWholeFile(scratch.path + "/DB/INDEX.BAK", "old backup");
    TestSupport::WriteWholeFile(scratch.path + "/DB/INDEX.NEW", std::string(634 * 9, 'n'));
    Shell::ProgramState state = MakeState(NoFilters());

    Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\DB\\"));

    ExpectRewritten(oldRecords, TestSupport::ReadIndex(scratch.path + "/DB/INDEX.MME"), NoFilters());
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME").size(), 3u * 634);
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.BAK").size(), 3u * 634);
}

// A sorted work file that does not name every old record exactly once must
// leave the database as it was.
TEST_F(RewriteTest, RefusesAWorkFileThatLosesOrRepeatsARecipe) {
    std::vector<IndexRecord> oldRecords = {TestSupport::MakeHeader(), MakeRecord("A", {}, 0, 2), MakeRecord("B", {}, 0, 3),
                                           MakeRecord("C", {}, 0, 4)};
    TestSupport::WriteIndex(scratch.path + "/DB", oldRecords);
    const std::string previousIndex = TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME");
    auto line = [](std::int64_t record) { return TestSupport::RewriteLine("X", "X", record) + "\r\n"; };
    const struct {
        const char* what;
        std::string sorted;
    } cases[] = {
        {"a record missing", line(2) + line(3)},
        {"a record twice", line(2) + line(3) + line(3) + line(4)},
        {"the header named", line(1) + line(2) + line(3) + line(4)},
        {"a record past the end", line(2) + line(3) + line(4) + line(5)},
        {"no number", line(2) + line(3) + std::string(120, 'X') + "\r\n" + line(4)},
    };
    for (const auto& c : cases) {
        TestSupport::WriteWholeFile(scratch.path + "/TMP001.SRT", c.sorted);
        Shell::ProgramState state = MakeState(NoFilters());
        try {
            Sorter::RewriteSortedIndex(state, Platform::OpenDirectory(".\\DB\\"), 3);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Platform::RunTimeError& error) {
            EXPECT_EQ(error.number, 51) << c.what;
            EXPECT_EQ(state.marks.Section, 3200) << c.what;
        }
        EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/DB/INDEX.NEW")) << c.what;
        EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME"), previousIndex) << c.what;
    }
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/DB/INDEX.BAK"));

    // A work file that names each once is taken (and the check is no stricter).
    TestSupport::WriteWholeFile(scratch.path + "/TMP001.SRT", line(4) + line(2) + line(3));
    Shell::ProgramState accepted = MakeState(NoFilters());
    EXPECT_EQ(Sorter::RewriteSortedIndex(accepted, Platform::OpenDirectory(".\\DB\\"), 3), DbFiles::RewriteOutcome::Replaced);
    const std::vector<IndexRecord> taken = TestSupport::ReadIndex(scratch.path + "/DB/INDEX.MME");
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(OldPositionOf(oldRecords, taken[1]), 3u);
    EXPECT_EQ(OldPositionOf(oldRecords, taken[2]), 1u);
    EXPECT_EQ(OldPositionOf(oldRecords, taken[3]), 2u);
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.BAK"), previousIndex);
}

TEST_F(RewriteTest, MissingSortedFileIsFileNotFound) {
    TestSupport::WriteIndex(scratch.path + "/DB", {TestSupport::MakeHeader(), MakeRecord("A", {}, 0, 2)});
    Shell::ProgramState state = MakeState(NoFilters());
    const std::string previousIndex = TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME");
    try {
        Sorter::RewriteSortedIndex(state, Platform::OpenDirectory(".\\DB\\"), 1);
        ADD_FAILURE() << "no error";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, 53);
        EXPECT_EQ(state.marks.Section, 3200);
    }
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/DB/INDEX.NEW"));
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME"), previousIndex);
}

TEST_F(RewriteTest, IndexShorterThanOneRecordIsLeftAlone) {
    TestSupport::WriteWholeFile(scratch.path + "/INDEX.MME", "short");
    Shell::ProgramState state = MakeState(NoFilters());

    Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\"));

    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/INDEX.MME"), "short");
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/INDEX.BAK"));
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/INDEX.NEW"));
}

// An interrupt during the rewrite stops it by Platform::Interrupted (which
// the run driver turns into the end by the signal), with INDEX.NEW gone and
// the old index, and no backup, in place.
TEST_F(RewriteTest, InterruptLeavesTheOldIndexInPlace) {
    std::vector<IndexRecord> oldRecords = {TestSupport::MakeHeader(), MakeRecord("B", {}, 0, 2), MakeRecord("A", {}, 0, 3)};
    TestSupport::WriteIndex(scratch.path + "/DB", oldRecords);
    const std::string previousIndex = TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME");
    TestSupport::WriteWholeFile(scratch.path + "/TMP001.SRT",
                                TestSupport::RewriteLine("A", "A", 3) + "\r\n" + TestSupport::RewriteLine("B", "B", 2) + "\r\n");
    {
        Shell::ProgramState state = MakeState(NoFilters());
        TestSupport::InterruptMark mark(SIGINT);
        EXPECT_THROW(Sorter::RewriteSortedIndex(state, Platform::OpenDirectory(".\\DB\\"), 2), Platform::Interrupted);
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME"), previousIndex);
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/DB/INDEX.NEW"));
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/DB/INDEX.BAK"));
}

// A database of several batches: every recipe in its place, each batch's
// records carried whole, the index flushed and replaced.
TEST_F(RewriteTest, LargeDatabaseOverSeveralBatches) {
    const auto& sample = TestSupport::SampleRecipes();
    const std::size_t recipes = 40000;
    std::vector<IndexRecord> oldRecords = {TestSupport::MakeHeader()};
    std::vector<std::pair<std::string, std::size_t>> lines;
    for (std::size_t i = 1; i <= recipes; ++i) {
        const std::string& title = sample[(i * 7) % sample.size()].title;
        oldRecords.push_back(MakeRecord(title, {}, 0, static_cast<std::uint32_t>(i + 1)));
        std::string field = title.substr(0, 60);
        field.resize(60, ' ');
        lines.push_back({Shell::UpperCase(field) + field, i});
    }
    std::sort(lines.begin(), lines.end());
    TestSupport::WriteIndex(scratch.path + "/DB", oldRecords);
    Shell::ProgramState state = MakeState(NoFilters());

    Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\DB\\"));

    std::vector<IndexRecord> newRecords = TestSupport::ReadIndex(scratch.path + "/DB/INDEX.MME");
    ASSERT_EQ(newRecords.size(), oldRecords.size());
    EXPECT_EQ(Bytes(newRecords[0]), Bytes(oldRecords[0]));
    for (std::size_t k = 1; k < newRecords.size(); ++k) {
        const IndexRecord& from = oldRecords[lines[k - 1].second];
        ASSERT_TRUE(std::equal(newRecords[k].bytes.begin() + 61, newRecords[k].bytes.end(), from.bytes.begin() + 61))
            << "new record " << k + 1;
        ASSERT_EQ(TitleField(newRecords[k]), lines[k - 1].first.substr(60, 60)) << "new record " << k + 1;
    }
    EXPECT_EQ(TestSupport::ReadIndex(scratch.path + "/DB/INDEX.BAK").size(), oldRecords.size());
    EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/DB/INDEX.NEW"));
}

// A database already in order, over several batches, with at most one
// title the filters change: the batches before it are taken as the old
// index's own bytes, the ones after it are written after the difference,
// and the result is the old index with that one title changed (or, with
// none changed, the old index left alone).
TEST_F(RewriteTest, AnIndexInOrderWithOneTitleChangedAnywhere) {
    const std::size_t recipes = 40000;
    auto title = [](std::size_t i, bool doubled) {
        char text[32];
        std::snprintf(text, sizeof text, doubled ? "Recipe  %06zu" : "Recipe %06zu", i);
        return std::string(text);
    };
    Sorter::SorterOptions options = NoFilters();
    options.SqueezeSpaces = true;
    for (std::size_t changed : {std::size_t(0), std::size_t(100), std::size_t(20000), recipes}) {
        SCOPED_TRACE("changed recipe " + std::to_string(changed));
        std::filesystem::remove_all(scratch.path + "/DB");
        std::vector<IndexRecord> oldRecords = {TestSupport::MakeHeader()};
        for (std::size_t i = 1; i <= recipes; ++i) {
            oldRecords.push_back(MakeRecord("", {}, 0, static_cast<std::uint32_t>(i + 1)));
            DbFiles::SetTitle(oldRecords.back(), title(i, i == changed));  // the title field as a rewrite leaves it
        }
        TestSupport::WriteIndex(scratch.path + "/DB", oldRecords);
        std::vector<IndexRecord> expected = oldRecords;
        if (changed > 0) DbFiles::SetTitle(expected[changed], title(changed, false));

        Shell::ProgramState state = MakeState(options);
        Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\DB\\"));

        EXPECT_TRUE(TestSupport::ReadWholeFile(scratch.path + "/DB/INDEX.MME") == TestSupport::IndexBytes(expected));
        EXPECT_EQ(TestSupport::FileExists(scratch.path + "/DB/INDEX.BAK"), changed > 0);
        EXPECT_FALSE(TestSupport::FileExists(scratch.path + "/DB/INDEX.NEW"));
    }
}

// A title holding a line feed must not split its work-file line: the work
// file carries it as a space marked after the record number, and the recipe
// keeps its place and its bytes, the line feed among them.
TEST_F(RewriteTest, TitleWithALineFeedKeepsItsRecipe) {
    std::vector<IndexRecord> oldRecords = {TestSupport::MakeHeader(), MakeRecord("Two\nLines", {}, 0, 2),
                                           MakeRecord("A", {}, 0, 3)};
    TestSupport::WriteIndex(scratch.path + "/DB", oldRecords);
    Shell::ProgramState state = MakeState(NoFilters());

    Sorter::RewriteIndex(state, 1, Platform::OpenDirectory(".\\DB\\"));

    std::vector<IndexRecord> newRecords = TestSupport::ReadIndex(scratch.path + "/DB/INDEX.MME");
    ASSERT_EQ(newRecords.size(), 3u);
    EXPECT_EQ(DbFiles::TitleOf(newRecords[1]), "A");
    EXPECT_EQ(DbFiles::TitleOf(newRecords[2]), "Two\nLines");
    EXPECT_EQ(OldPositionOf(oldRecords, newRecords[2]), 1u);
}

}  // namespace
