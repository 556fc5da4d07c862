// The work file: the two line layouts and their parsing, and the builds and
// the sort with no screen (their screens: tests/screen/work_file_screens_test.cpp).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dbfiles/work_file.h"
#include "platform/directory.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "shell/number_picture.h"
#include "shell/path_table.h"
#include "tests/support/reference_work_lines.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::MakeHeader;
using TestSupport::MakeRecord;

// Splits only at the pair \r\n, so a lone CR or LF inside a title stays in its line and shows up
// in the comparisons. The text must end with \r\n, because the search for the next line's start
// relies on finding a pair. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Gives text the exact width of a fixed column: blanks fill the right side and longer text is cut,
// so width 5 makes "Pie crust" into "Pie c".
std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

TEST(WorkFile, RecipeNumberFieldKeepsItsColumns) {
    struct Case {
        std::int64_t number;
        std::string field;
    };
    // The number is right-aligned in six columns, with a comma up to 99,999. From 100,000 the
    // comma goes so that six digits still fit, and seven digits take one column more.
    for (Case c : {Case{1, "     1"}, Case{12, "    12"}, Case{999, "   999"}, Case{1234, " 1,234"}, Case{99999, "99,999"},
                   Case{100000, "100000"}, Case{999999, "999999"}, Case{1000000, "1000000"}, Case{9999999, "9999999"}}) {
        EXPECT_EQ(DbFiles::RecipeNumberField(c.number), c.field);
        std::string line = DbFiles::TitleListLine("KEY", "Key", c.number, "C:\\MM\\");
        // The key and the title take 60 columns each and the number with its blanks 10, so the
        // path starts at offset 130. A seven-digit number must use up one of the blanks and not
        // push the path along.
        EXPECT_EQ(line.substr(130), "C:\\MM\\") << c.number;
        // The parser returns seven columns for any number, so a six-column field comes back with
        // one blank behind it.
        EXPECT_EQ(DbFiles::ParseTitleListLine(line).numberText, Padded(c.field, 7));
    }
    // Ten million is the first number with eight digits. It is refused with an error, not written
    // into the columns after the field.
    EXPECT_THROW(DbFiles::RecipeNumberField(10000000), Platform::RunTimeError);
    // Differences are counted and checked once after the loop, so a broken format gives one
    // failure and not up to 100,000 of them.
    int differing = 0;
    for (int number = 0; number <= 99999; ++number)
        if (DbFiles::RecipeNumberField(number) != Shell::FormatPicture("##,###", number)) ++differing;
    EXPECT_EQ(differing, 0) << "numbers whose field is not the picture's";
    // In the sort, equal titles stay in number order up to 99,999, and again
    // from 100,000 to 999,999 (99,999 fills all six columns, so no number
    // text that starts with a digit could sort after it).
    auto line = [](std::int64_t number) { return DbFiles::TitleListLine("A", "a", number, ".\\"); };
    // The lines compare as text. A blank sorts before a digit, so "     9" comes before "    10",
    // and "   999" before " 1,000" at the second column.
    EXPECT_LT(line(9), line(10));
    EXPECT_LT(line(999), line(1000));
    EXPECT_LT(line(99998), line(99999));
    EXPECT_LT(line(100000), line(999999));
}

TEST(WorkFile, TitleListLayout) {
    const std::string sixty(60, 'x');
    std::string line = DbFiles::TitleListLine("BAKED BEANS", "Baked Beans", 1234, ".\\");
    EXPECT_EQ(line, Padded("BAKED BEANS", 60) + Padded("Baked Beans", 60) + " 1,234" + "    " + ".\\");
    line = DbFiles::TitleListLine(std::string(60, 'X'), sixty, 12, "\\RECIPES\\");
    EXPECT_EQ(line.substr(60, 60), sixty);
    EXPECT_EQ(line.substr(120, 10), "    12    ");
    // An empty key and title still fill their 120 columns with blanks, otherwise the number and
    // the path would move to the left.
    line = DbFiles::TitleListLine("", "", 5, "C:\\MM\\");
    EXPECT_EQ(line.substr(0, 120), std::string(120, ' '));

    // The line is parsed with its ending on: \r\n must not become part of the path. The title and
    // the number come back with their padding, which callers have to allow for.
    DbFiles::WorkLine fields = DbFiles::ParseTitleListLine(DbFiles::TitleListLine("K", "Soup", 1234, "C:\\MM\\") + "\r\n");
    EXPECT_EQ(fields.title, Padded("Soup", 60));
    EXPECT_EQ(fields.numberText, " 1,234 ");
    EXPECT_EQ(fields.databasePath, "C:\\MM\\");
}

TEST(WorkFile, DamagedTitleStaysOneLine) {
    TestSupport::ScratchDirectory scratch;
    const std::string title = std::string("Soup\nwith\r\nbread\r");
    // Both layouts must replace a line feed by one blank, which keeps the later columns in place.
    // A carriage return may stay: without a line feed behind it, it cannot end the line. The 17
    // bytes of the title therefore remain 17 bytes.
    for (const std::string& line : {DbFiles::TitleListLine(title, title, 7, ".\\"), TestSupport::RewriteLine(title, title, 8)}) {
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.substr(60, 17), "Soup with\r bread\r");
    }
    TestSupport::WriteIndex(".", {MakeHeader(), MakeRecord(title, {}), MakeRecord("Pie", {})});
    auto same = [](std::string_view text) { return std::string(text); };
    // Given an open directory and a title filter, the build writes rewrite lines. This filter
    // changes nothing, so the damaged title reaches the line as it stands in the index.
    EXPECT_EQ(DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), Platform::OpenDirectory(".\\"), same), 2);
    DbFiles::SortWorkFile(Platform::OpenCurrentDirectory());
    std::vector<std::string> lines = Lines(TestSupport::ReadWholeFile("TMP001.SRT"));
    ASSERT_EQ(lines.size(), 2u);
    // PIE sorts before SOUP, so the damaged title is the second line. Its record number is 2
    // because the header counts as record 1.
    EXPECT_EQ(TestSupport::ParseRewriteLine(lines[1]).recordNumber, 2);
    // The sorted line still sorts with a space there; the reader gives the
    // title back with its line feeds.
    EXPECT_EQ(lines[1].substr(60, 17), "Soup with\r bread\r");
    EXPECT_EQ(TestSupport::ParseRewriteLine(lines[1]).title.substr(0, 17), title);
}

TEST(WorkFile, RewriteLayout) {
    std::string line = TestSupport::RewriteLine("SOUP", "Soup", 10);
    // The number field is 19 columns: a blank, 17 columns with the number at their right end, and
    // a blank. For 10 that is 1 + 15 blanks, the two digits and the last blank.
    EXPECT_EQ(line, Padded("SOUP", 60) + Padded("Soup", 60) + " " + std::string(15, ' ') + "10 ");
    DbFiles::WorkLine fields = TestSupport::ParseRewriteLine(line);
    EXPECT_EQ(fields.title, Padded("Soup", 60));
    EXPECT_EQ(fields.recordNumber, 10);
}

// The record number field: right-aligned in columns 122-138, so that lines of
// the same key and title sort by the number's value; the reader gives the
// value back.
TEST(WorkFile, RewriteRecordNumberField) {
    const struct {
        std::int64_t number;
        const char* field;  // columns 121-139
    } cases[] = {
        {2, "                 2 "},
        {9, "                 9 "},
        {10, "                10 "},
        {99, "                99 "},
        {100, "               100 "},
        {99999, "             99999 "},
        {100000, "            100000 "},
        {9999999, "           9999999 "},
        {10000000, "          10000000 "},
        {1234567890123, "     1234567890123 "},
        {DbFiles::LargestRewriteRecord, " 99999999999999999 "},
    };
    // The empty text sorts before any line, so the first case needs no exception. The cases must
    // stay in ascending order of number, since each line is compared with the one before it.
    std::string previous;
    for (const auto& c : cases) {
        const std::string line = TestSupport::RewriteLine("A", "a", c.number);
        EXPECT_EQ(line.substr(120), c.field) << c.number;
        // The line ending is added here because the reader must find the number with \r\n still on
        // the line.
        EXPECT_EQ(TestSupport::ParseRewriteLine(line + "\r\n").recordNumber, c.number);
        EXPECT_LT(previous, line) << c.number;
        previous = line;
    }
    // The marks of line feeds follow the field, whatever its number.
    EXPECT_EQ(TestSupport::RewriteLine("A B", "a\nb", 10).substr(120), "                10 +02");
}

// The first rule decides whether a record is gathered, the second makes its sort key from the
// title. Tests that want the threaded gathering add putKey to these rules.
DbFiles::GatherRules NotFlagged() {
    return {[](const DbFiles::IndexRecord& record) { return !DbFiles::IsFlaggedForDeletion(record); },
            [](std::string_view title) { return Shell::UpperCase(title); }};
}

// What a build reported, one text per call.
struct ProgressLog {
    std::vector<std::string> calls;
    // The callbacks hold a pointer to this log, so it must stay alive and in place until the build
    // has returned.
    DbFiles::BuildProgress Progress() {
        // The count includes the header: a database of three recipes reports "opened 4".
        return {[this](std::int64_t recordCount) { calls.push_back("opened " + std::to_string(recordCount)); },
                [this](std::int64_t gathered, std::int64_t record) {
                    calls.push_back("gathered " + std::to_string(gathered) + " of record " + std::to_string(record));
                },
                [this] { calls.push_back("finished"); }};
    }
};

// Rules with putKey gather in parts on several threads: the same lines in
// the same order and the same progress calls as the key made one record at a
// time, over several blocks of records and a last block cut short.
TEST(WorkFilePasses, GatheringInPartsWritesTheSameBytesAndCalls) {
    TestSupport::ScratchDirectory scratch;
    const char* titles[] = {"Soup", "Baked beans and bacon", "a aNd AnD and b", "Line\nfeed", "",
                            "Sixty characters of title, and then some more to fill it up!"};
    std::vector<DbFiles::IndexRecord> records{MakeHeader()};
    // Every seventh record is flagged while the titles repeat every six, so each title occurs both
    // kept and flagged. Of the 20,011 records, 2,859 have i % 7 == 3 and are left out, which
    // leaves the 17,152 expected below; the one of B is added to them.
    for (int i = 0; i < 20011; ++i)
        records.push_back(MakeRecord(titles[i % 6], {}, static_cast<std::int16_t>(i % 7 == 3 ? 30000 : 0)));
    TestSupport::WriteIndex("A", records);
    TestSupport::WriteIndex("B", {MakeHeader(), MakeRecord("Pie", {})});
    auto build = [](const DbFiles::GatherRules& rules, ProgressLog& log) {
        EXPECT_EQ(DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), {".\\A\\", "B\\"}, rules,
                                         log.Progress()),
                  17152 + 1);
        // The text is read before returning because the next build writes to the same file name.
        return TestSupport::ReadWholeFile("TMP001.TXT");
    };
    ProgressLog oneAtATime, inParts;
    const std::string expected = build(NotFlagged(), oneAtATime);
    DbFiles::GatherRules parted = NotFlagged();
    // Several threads call putKey at the same time, so a plain int would lose counts.
    std::atomic<int> putKeys{0};
    // With no key function left, the lines can only come from putKey.
    parted.key = nullptr;
    // putKey writes the key's bytes straight to out and returns how many there are. It adds no
    // terminating zero, so the length is all the caller has to go by.
    parted.putKey = [&putKeys](std::string_view title, char* out) {
        const std::string key = Shell::UpperCase(title);
        std::memcpy(out, key.data(), key.size());
        ++putKeys;
        return key.size();
    };
    EXPECT_EQ(build(parted, inParts), expected);
    EXPECT_EQ(inParts.calls, oneAtATime.calls);
    // One call for each gathered title: flagged records must not reach putKey, and no title may be
    // converted twice.
    EXPECT_EQ(putKeys, 17152 + 1);
}

// A rewrite filter with putTitle makes the lines in parts on several
// threads: the same bytes, the same progress calls and the same order noted
// as the filter called one record at a time, with titles the filter
// lengthens, shortens and leaves alone, line feeds in titles, over several
// blocks of records and a last block cut short.
TEST(WorkFilePasses, RewriteInPartsWritesTheSameBytesAndCalls) {
    const char* titles[] = {"Soup", "Baked beans & bacon", "a aNd AnD and b", "Line\nfeed\n", "",
                            "Sixty characters of title, and then some more to fill it up!", "\n"};
    // Doubles every "&" and drops every "d"; a line feed passes through.
    auto filtered = [](std::string_view title) {
        std::string out;
        for (char c : title) {
            if (c == 'd') continue;
            out += c;
            if (c == '&') out += '&';
        }
        return out + " ";
    };
    struct Case {
        const char* what;
        int records;
        bool sorted;
    };
    const Case cases[] = {{"titles in turn", 20011, false}, {"sorted titles", 9000, true}, {"no records", 0, false}};
    for (const Case& c : cases) {
        TestSupport::ScratchDirectory scratch;
        std::vector<std::string> chosen;
        for (int i = 0; i < c.records; ++i) chosen.push_back(titles[i % 7]);
        // The order that counts is that of the finished lines, and the filter can change it, so
        // the titles are sorted by the lines they will give. The number is 0 on both sides to
        // leave it out of the comparison; equal titles then get rising record numbers, which keeps
        // them in order as well.
        if (c.sorted)
            std::sort(chosen.begin(), chosen.end(), [&](const std::string& a, const std::string& b) {
                const std::string fa = filtered(a), fb = filtered(b);
                return TestSupport::RewriteLine(Shell::UpperCase(fa), fa, 0) <
                       TestSupport::RewriteLine(Shell::UpperCase(fb), fb, 0);
            });
        std::vector<DbFiles::IndexRecord> records{MakeHeader()};
        for (const std::string& title : chosen) records.push_back(MakeRecord(title, {}));
        TestSupport::WriteIndex("A", records);
        auto build = [](const DbFiles::RewriteFilter& filter, ProgressLog& log) {
            // The work file goes when this object does. The return statement reads the file first,
            // while it is still held.
            DbFiles::WorkFilesOfRun held;
            // The build is taken in its separate steps, since BuildWorkFile returns only the line
            // count and inOrder has to be read from the build itself.
            DbFiles::WorkFileBuild build = DbFiles::StartWorkFile(Platform::OpenCurrentDirectory());
            DbFiles::AddRewriteLines(build, Platform::OpenDirectory(".\\A\\"), filter, log.Progress());
            // A bool turns into "0" or "1" here. Logging it with the calls lets one comparison
            // cover the progress, the order and the line count.
            log.calls.push_back("in order " + std::to_string(build.inOrder));
            log.calls.push_back("lines " + std::to_string(DbFiles::FinishWorkFile(build)));
            return TestSupport::ReadWholeFile("TMP001.TXT");
        };
        ProgressLog oneAtATime, inParts;
        const std::string expected = build({filtered}, oneAtATime);
        std::atomic<int> putTitles{0};
        // The first member, the filter that returns a string, is null, so the build has to use the
        // one that writes into its buffer.
        const DbFiles::RewriteFilter parted{nullptr, [&](std::string_view title, char* out) {
                                                const std::string text = filtered(title);
                                                std::memcpy(out, text.data(), text.size());
                                                ++putTitles;
                                                return text.size();
                                            }};
        EXPECT_EQ(build(parted, inParts), expected) << c.what;
        EXPECT_EQ(inParts.calls, oneAtATime.calls) << c.what;
        // The last entry is the line count and the one before it the order. A build without lines
        // counts as in order.
        EXPECT_EQ(oneAtATime.calls[oneAtATime.calls.size() - 2], c.sorted || c.records == 0 ? "in order 1" : "in order 0")
            << c.what;
        EXPECT_EQ(putTitles, c.records) << c.what;
    }
}

TEST(WorkFilePasses, BuildAndSortWithNoScreen) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex("A", {MakeHeader(), MakeRecord("Soup", {}), MakeRecord("Flagged", {}, 30000),
                                  MakeRecord("salad", {})});
    TestSupport::WriteIndex("B", {MakeHeader()});
    TestSupport::WriteIndex("C", {MakeHeader(), MakeRecord("Pie", {}), MakeRecord("apple", {})});
    // The build must replace a work file that is already there, not append to it.
    TestSupport::WriteWholeFile("TMP001.TXT", "an old line that must go\r\n");
    // Taken before the passes and compared at the end: an unchanged value shows that none of them
    // drew.
    const std::uint64_t generation = Platform::TheScreen().generation;

    ProgressLog log;
    EXPECT_EQ(DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), {".\\A\\", "B\\", ".\\C\\"}, NotFlagged(), log.Progress()), 4);
    // The gathered count runs on through the databases while the record number starts again in
    // each. The flagged record 3 of A causes no call, and B, which has only a header, is still
    // opened and finished.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"opened 4", "gathered 1 of record 2", "gathered 2 of record 4",
                                                   "finished", "opened 1", "finished", "opened 3",
                                                   "gathered 3 of record 2", "gathered 4 of record 3", "finished"}));
    // Title lines carry the recipe number, which is the record number less one: salad is record 4
    // and gets 3, so the flagged recipe before it still uses up a number. The lines are in the
    // order gathered; sorting is left to the next pass.
    EXPECT_EQ(Lines(TestSupport::ReadWholeFile("TMP001.TXT")),
              (std::vector<std::string>{DbFiles::TitleListLine("SOUP", "Soup", 1, ".\\A\\"),
                                        DbFiles::TitleListLine("SALAD", "salad", 3, ".\\A\\"),
                                        DbFiles::TitleListLine("PIE", "Pie", 1, ".\\C\\"),
                                        DbFiles::TitleListLine("APPLE", "apple", 2, ".\\C\\")}));
    DbFiles::SortWorkFile(Platform::OpenCurrentDirectory());
    EXPECT_FALSE(TestSupport::FileExists("TMP001.TXT"));
    EXPECT_EQ(Lines(TestSupport::ReadWholeFile("TMP001.SRT")),
              (std::vector<std::string>{DbFiles::TitleListLine("APPLE", "apple", 2, ".\\C\\"),
                                        DbFiles::TitleListLine("PIE", "Pie", 1, ".\\C\\"),
                                        DbFiles::TitleListLine("SALAD", "salad", 3, ".\\A\\"),
                                        DbFiles::TitleListLine("SOUP", "Soup", 1, ".\\A\\")}));

    // The rewrite form: every record, flagged ones too; no progress calls at all.
    auto same = [](std::string_view title) { return std::string(title); };
    EXPECT_EQ(DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), Platform::OpenDirectory(".\\A\\"), same), 3);
    EXPECT_EQ(Lines(TestSupport::ReadWholeFile("TMP001.TXT")),
              (std::vector<std::string>{TestSupport::RewriteLine("SOUP", "Soup", 2),
                                        TestSupport::RewriteLine("FLAGGED", "Flagged", 3),
                                        TestSupport::RewriteLine("SALAD", "salad", 4)}));
    log.calls.clear();
    EXPECT_EQ(DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), Platform::OpenDirectory("C\\"), same, log.Progress()), 2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"opened 3", "gathered 1 of record 2", "gathered 2 of record 3",
                                                   "finished"}));
    EXPECT_EQ(Platform::TheScreen().generation, generation) << "a screen-free pass drew on the screen";
}

// Lines built in order are renamed into TMP001.SRT (the same file, no sort);
// any line out of order sends the file through the sort. Either way
// TMP001.SRT holds the sorted lines and TMP001.TXT is gone.
TEST(WorkFilePasses, LinesBuiltInOrderAreTheSortedFile) {
    struct Case {
        const char* what;
        std::vector<std::string> titles;
        bool renamed;
    };
    // Keys are padded with blanks, so "PIE" and "PIE CRUST" first differ at the C, where the blank
    // sorts lower. Equal titles are decided by their record numbers 2, 3 and 4.
    const Case cases[] = {
        {"in order", {"Apple", "Pie", "Soup"}, true},
        {"equal titles, by record number", {"Pie", "Pie", "Pie"}, true},
        {"a title that is the start of the next", {"Pie", "Pie crust", "Soup"}, true},
        {"the last line out of order", {"Apple", "Pie", "Crumble"}, false},
        {"a title before the one that starts it", {"Pie crust", "Pie"}, false},
    };
    auto same = [](std::string_view title) { return std::string(title); };
    for (const Case& c : cases) {
        TestSupport::ScratchDirectory scratch;
        std::vector<DbFiles::IndexRecord> records = {MakeHeader()};
        for (const std::string& title : c.titles) records.push_back(MakeRecord(title, {}));
        TestSupport::WriteIndex("A", records);
        DbFiles::WorkFilesOfRun held;
        DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), Platform::OpenDirectory(".\\A\\"), same);
        std::vector<std::string> lines = Lines(TestSupport::ReadWholeFile("TMP001.TXT"));
        // The expected result comes from a plain byte sort of the built lines, independent of
        // which way SortWorkFile takes.
        std::sort(lines.begin(), lines.end());
        struct stat built;
        ASSERT_EQ(::stat("TMP001.TXT", &built), 0);
        DbFiles::SortWorkFile(Platform::OpenCurrentDirectory());
        EXPECT_FALSE(TestSupport::FileExists("TMP001.TXT")) << c.what;
        EXPECT_EQ(Lines(TestSupport::ReadWholeFile("TMP001.SRT")), lines) << c.what;
        struct stat sorted;
        ASSERT_EQ(::stat("TMP001.SRT", &sorted), 0);
        // A rename keeps the inode number. Equal numbers mean that TMP001.TXT itself became
        // TMP001.SRT, different ones that the sort wrote a new file.
        EXPECT_EQ(sorted.st_ino == built.st_ino, c.renamed) << c.what;
        // The sorted file belongs to this run whether it was renamed or written, so it must be
        // removed in both cases.
        DbFiles::RemoveWorkFiles();
        EXPECT_FALSE(TestSupport::FileExists("TMP001.SRT")) << c.what;
    }

    // Title lines gathered in parts on several threads: their order is noted
    // across the parts and the blocks too.
    for (const bool swapped : {false, true}) {
        TestSupport::ScratchDirectory scratch;
        std::vector<DbFiles::IndexRecord> records = {MakeHeader()};
        // Starting at 100000 gives all the numbers six digits, so their text order is their
        // numeric order. Counting from 0 would put "Dish 10" before "Dish 2".
        for (int i = 0; i < 20000; ++i) records.push_back(MakeRecord("Dish " + std::to_string(100000 + i), {}));
        // Entry 0 is the header, so this exchanges "Dish 118999" and "Dish 119000". A single pair
        // late in the file is enough to require the sort.
        if (swapped) std::swap(records[19000], records[19001]);
        TestSupport::WriteIndex("A", records);
        DbFiles::GatherRules parted = NotFlagged();
        parted.putKey = [](std::string_view title, char* out) {
            const std::string key = Shell::UpperCase(title);
            std::memcpy(out, key.data(), key.size());
            return key.size();
        };
        DbFiles::WorkFilesOfRun held;
        DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), {".\\A\\"}, parted);
        std::vector<std::string> lines = Lines(TestSupport::ReadWholeFile("TMP001.TXT"));
        std::sort(lines.begin(), lines.end());
        struct stat built;
        ASSERT_EQ(::stat("TMP001.TXT", &built), 0);
        DbFiles::SortWorkFile(Platform::OpenCurrentDirectory());
        EXPECT_EQ(Lines(TestSupport::ReadWholeFile("TMP001.SRT")), lines) << swapped;
        struct stat sorted;
        ASSERT_EQ(::stat("TMP001.SRT", &sorted), 0);
        // Only the untouched order may be renamed; the swapped pair must lead to a new file.
        EXPECT_EQ(sorted.st_ino == built.st_ino, !swapped);
        DbFiles::RemoveWorkFiles();
    }

    // A directory standing as TMP001.SRT is refused as the sort's create refuses it.
    TestSupport::ScratchDirectory scratch;
    // One recipe is always in order, so this run would take the rename.
    TestSupport::WriteIndex("A", {MakeHeader(), MakeRecord("Apple", {})});
    ASSERT_EQ(::mkdir("TMP001.SRT", 0755), 0);
    // The entry inside keeps the directory from being empty, so it cannot simply be removed to
    // make room for the file.
    ASSERT_EQ(::mkdir("TMP001.SRT/x", 0755), 0);
    DbFiles::WorkFilesOfRun held;
    DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), Platform::OpenDirectory(".\\A\\"), same);
    try {
        DbFiles::SortWorkFile(Platform::OpenCurrentDirectory());
        // Reached only when the sort returns normally, which would otherwise let the test pass
        // without checking the error.
        ADD_FAILURE() << "no failure";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, 75);
    }
}

TEST(WorkFilePasses, MissingFilesFail) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex("A", {MakeHeader(), MakeRecord("Soup", {})});
    struct Case {
        const char* pass;
        // The pass is stored as a function so that its error is thrown inside the try below, not
        // while the table is being filled.
        std::function<void()> run;
        int error;
    };
    // The sort comes first, while no build has yet made a TMP001.TXT in the scratch directory. The
    // second case has a good database before the missing one, so the build must also fail when it
    // has already begun gathering.
    const Case cases[] = {
        {"sort without a work file", [] { DbFiles::SortWorkFile(Platform::OpenCurrentDirectory()); }, 53},
        {"a database after A is missing", [] { DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), {".\\A\\", ".\\NOWHERE\\"}, NotFlagged()); }, 76},
        {"rewrite of a missing database", [] { DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), Platform::OpenDirectory("NOWHERE\\"), [](std::string_view) { return std::string(); }); }, 76},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.pass << ": no failure";
        } catch (const Platform::RunTimeError& error) {
            EXPECT_EQ(error.number, c.error) << c.pass;
        }
    }
}

TEST(WorkFilePasses, RewriteLinesMatchTheirLayoutForAnyFilteredTitle) {
    // Filtered titles of every kind the filter can give: empty, 61 bytes (the
    // key and title keep 60), lower case and bytes above 127 (only a-z are
    // upper cased), a line feed; record numbers past 9, 99 and 999.
    TestSupport::ScratchDirectory scratch;
    // The two titles of 61 bytes test the cut at 60: the last one must end in y and lose its z.
    const std::string filtered[] = {"", " ", "apple pie ", std::string(61, 'q'), "Caf\xe9 \x82z~ ", "a\nb ",
                                    std::string(59, 'x') + "yz"};
    std::vector<DbFiles::IndexRecord> records = {MakeHeader()};
    for (int i = 0; i < 1200; ++i) records.push_back(MakeRecord("t" + std::to_string(i), {}));
    TestSupport::WriteIndex("DB", records);
    // The titles are "t0" to "t1199", and the digits after the t choose the filtered title. The
    // result so depends only on the record, which lets the loop below work out the same title from
    // i.
    auto filter = [&](std::string_view title) { return filtered[std::stoi(std::string(title.substr(1))) % 7]; };
    EXPECT_EQ(DbFiles::BuildWorkFile(Platform::OpenCurrentDirectory(), Platform::OpenDirectory(".\\DB\\"), filter), 1200);
    std::vector<std::string> lines = Lines(TestSupport::ReadWholeFile("TMP001.TXT"));
    // Must stop the test on a wrong count, since the loop below indexes the lines without a check.
    ASSERT_EQ(lines.size(), 1200u);
    for (int i = 0; i < 1200; ++i) {
        const std::string& title = filtered[i % 7];
        // The header is record 1, so title i is record i + 2. ASSERT ends the test at the first
        // wrong line, as one layout mistake would fail on hundreds of them.
        ASSERT_EQ(lines[i], TestSupport::RewriteLine(Shell::UpperCase(title), title, i + 2)) << i;
    }
}

}  // namespace
