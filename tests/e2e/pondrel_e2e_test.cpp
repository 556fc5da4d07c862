// pondrel run as a user runs it: real titles spread over three databases
// with planted duplicates (case, punctuation, "and" and "&", digits), a whole
// run through the screens, then DUPES.TXT read back group by group. Also
// Escape at a help screen, which ends the run without a pass.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"
#include "shell/number_picture.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::FileExists;
using TestSupport::ReadWholeFile;

constexpr int Rows = 26;  // one more than the screen, so that the end does not scroll it

// Lays out the settings as lines: the options one per line, then ".\", then 90 lines for database
// paths. The name is relative, so the test's current directory must already be the scratch
// directory in which the program is started.
void WriteParameterFile(const std::vector<std::string>& options, const std::vector<std::string>& paths) {
    std::string text;
    for (const auto& option : options) text += option + "\r\n";
    text += ".\\\r\n";
    // Unused entries are still written, as empty lines: with three paths, entries 1 to 3 carry
    // text and 4 to 90 are blank. Entries count from 1, hence the - 1 on the index.
    for (int entry = 1; entry <= 90; ++entry) {
        if (entry <= static_cast<int>(paths.size())) text += paths[entry - 1];
        text += "\r\n";
    }
    TestSupport::WriteWholeFile("PONR.PRM", text);
}

// Brings the program to its options screen, where both tests take over. It returns void because
// the ASSERT_ macros leave the function with a plain return.
void StartProgram(TestSupport::PtyTerminal& terminal, const std::string& directory) {
    ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("pondrel"), directory, {}, Rows));
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Press any key")) << TestSupport::ScreenText(terminal);
    // The pause lets the next screen finish drawing before F5 is sent to it.
    TestSupport::SendKeys(terminal, " ");
    TestSupport::WaitForQuiet(terminal, 0.3);
    TestSupport::SendKeys(terminal, "\x1B[15~");  // F5: the options screen
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Check for duplicates")) << TestSupport::ScreenText(terminal);
}

std::string Upper(std::string text) {
    // toupper is undefined for negative values, and a title byte above 0x7F is negative where char
    // is signed; hence the cast through unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
// is empty. "Pie  " finds index 2 and keeps three characters.
std::string Trimmed(std::string text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

// The groups of DUPES.TXT: each entry as "title|database".
std::vector<std::multiset<std::string>> ReadGroups(const std::string& report) {
    // One group is open from the start; each separator line closes it and opens the next.
    std::vector<std::multiset<std::string>> groups(1);
    // The groups begin on the line after the first one with dashes, so whatever the heading holds
    // is never taken for an entry.
    std::size_t start = report.find("------------");
    start = report.find("\r\n", start) + 2;
    for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = report.substr(start, end - start);
        // The separator is a line of exactly one space; an empty line is not one and is passed
        // over.
        if (line == " ") {
            groups.emplace_back();
        } else if (line.size() > 68) {
            // The title stands in the first 60 columns and the database name from offset 68 to the
            // line's end. A multiset keeps two recipes with the same title in the same database
            // apart as two members.
            groups.back().insert(Trimmed(line.substr(0, 60)) + "|" + line.substr(68));
        }
    }
    groups.pop_back();  // the closing line's
    return groups;
}

TEST(PondrelEndToEnd, PlantedDuplicatesAcrossDatabasesAreFound) {
    TestSupport::ScratchDirectory scratch;
    const auto& samples = TestSupport::SampleRecipes();
    const std::vector<std::string> paths = {".\\", "second\\", "THIRD\\"};
    const std::vector<std::string> hosts = {"", "second", "THIRD"};
    std::vector<std::vector<DbFiles::IndexRecord>> records(3, {TestSupport::MakeHeader()});
    // The samples are dealt out in turn: sample 0 to the first database, 1 to the second, 2 to the
    // third, 3 to the first again. The total checked below counts on all 1800 being there.
    for (std::size_t i = 0; i < 1800 && i < samples.size(); ++i)
        records[i % 3].push_back(TestSupport::MakeRecord(samples[i].title, {}, 0, static_cast<std::uint32_t>(i)));

    // Planted pairs: the original in its database, a variant in the next one.
    auto variant = [](std::string title, int kind) {
        // For "Beef Stew" the four kinds give "BEEF STEW", "Beef Stew!", "Beef Stew 2" and "Beef
        // Stew and Rice".
        switch (kind) {
            case 0:
                for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                return title;
            case 1: return title + "!";
            case 2: return title + " 2";
            default: return title + " and Rice";
        }
    };
    std::vector<std::pair<std::string, std::string>> planted;
    for (int p = 0; p < 40; ++p) {
        // 33 * p is divisible by 3, so from % 3 equals p % 3 and the pairs rotate over the
        // databases: p = 1 takes sample 34 in database 1, p = 2 sample 68 in database 2. The last
        // one, p = 39, takes sample 1287.
        std::size_t from = 33 * static_cast<std::size_t>(p) + static_cast<std::size_t>(p % 3);
        // Cut to 40 characters so that the longest suffix, the nine of " and Rice", still fits the
        // report's 60 title columns.
        std::string original = samples[from].title.substr(0, 40);
        std::size_t db = from % 3, other = (db + 1) % 3;
        // In kind 3 the original gets a suffix too, "& Rice" against the copy's "and Rice"; in the
        // other kinds it is planted as it is.
        records[db].push_back(TestSupport::MakeRecord(original + (p % 4 == 3 ? " & Rice" : ""), {}));
        std::string copy = variant(original, p % 4);
        records[other].push_back(TestSupport::MakeRecord(copy, {}));
        // The report names each database as the run wrote it: in upper case.
        planted.push_back({original + (p % 4 == 3 ? " & Rice" : "") + "|" + Upper(paths[db]), copy + "|" + Upper(paths[other])});
    }
    // A flagged recipe stays out of the run.
    records[2].push_back(TestSupport::MakeRecord("Flagged Fish Pie", {}, 30000));
    // The unflagged twin makes the flagged recipe visible if it were read: the two would form a
    // group, and this title would turn up in the report.
    records[0].push_back(TestSupport::MakeRecord("Flagged Fish Pie", {}));
    std::vector<std::string> before;
    for (int d = 0; d < 3; ++d) {
        TestSupport::WriteIndex(hosts[d].empty() ? scratch.path : scratch.path + "/" + hosts[d], records[d]);
        before.push_back(ReadWholeFile(hosts[d].empty() ? "INDEX.MME" : hosts[d] + "/INDEX.MME"));
    }
    WriteParameterFile({"Y", "Y", "Y", "Y", "N", "N"}, paths);

    TestSupport::PtyTerminal terminal;
    StartProgram(terminal, scratch.path);
    TestSupport::SendKeys(terminal, "\r");
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 20);
    ASSERT_TRUE(end.exited) << TestSupport::ScreenText(terminal);
    EXPECT_EQ(end.code, 0) << TestSupport::ScreenText(terminal);

    const std::string report = ReadWholeFile("DUPES.TXT");
    std::vector<std::multiset<std::string>> groups = ReadGroups(report);
    std::map<std::string, std::size_t> groupOf;
    std::size_t members = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // The first member of a group is not counted as a duplicate, so a group of three adds two.
        members += groups[g].size() - 1;
        for (const auto& entry : groups[g]) groupOf[entry] = g;
    }
    for (const auto& [original, copy] : planted) {
        ASSERT_TRUE(groupOf.count(original)) << original;
        ASSERT_TRUE(groupOf.count(copy)) << copy;
        EXPECT_EQ(groupOf[original], groupOf[copy]) << original << " / " << copy;
    }
    EXPECT_FALSE(groupOf.count("Flagged Fish Pie|.\\"));
    // 1800 samples, 40 planted pairs and the unflagged pie: 1881. The flagged recipe is not
    // counted.
    const std::int64_t titles = 1800 + 80 + 1;
    // The line end in front ties the number to the start of its line, so that 95 is not found
    // inside 195.
    EXPECT_NE(report.find("\r\n" + Shell::GroupDigits(static_cast<long long>(members)) +
                          " potential duplicates found\r\n"),
              std::string::npos);

    auto row = [&](int r) { return Trimmed(TestSupport::RowBytes(terminal, r)); };
    EXPECT_EQ(row(5), "A sorted list of recipes have been saved in: TITLES.TXT") << TestSupport::ScreenText(terminal);
    EXPECT_EQ(row(10), Shell::GroupDigits(static_cast<long long>(members)) + " out of " +
                           Shell::GroupDigits(titles) + " Titles (i.e.: " +
                           Shell::FormatPicture("##.## %) are potential duplicates.",
                                                static_cast<double>(members) * 100.0 / static_cast<double>(titles)));
    EXPECT_EQ(row(12), "A report has been saved in: DUPES.TXT");

    // Every title is listed once; no database is written.
    std::size_t listed = 0;
    const std::string list = ReadWholeFile("TITLES.TXT");
    for (std::size_t at = list.find("\r\n"); at != std::string::npos; at = list.find("\r\n", at + 2)) ++listed;
    // The list has 12 line ends besides one for each title: 12 + 1881 = 1893.
    EXPECT_EQ(listed, 12 + static_cast<std::size_t>(titles));
    for (int d = 0; d < 3; ++d) {
        const std::string prefix = hosts[d].empty() ? "" : hosts[d] + "/";
        EXPECT_EQ(ReadWholeFile(prefix + "INDEX.MME"), before[d]) << paths[d];
        EXPECT_FALSE(FileExists(prefix + "INDEX.BAK"));
    }
    // The work files must be gone once the run is over.
    EXPECT_FALSE(FileExists("TMP001.SRT"));
    EXPECT_FALSE(FileExists("TMP001.TXT"));
}

TEST(PondrelEndToEnd, EscapeAtAHelpScreenSavesTheSettingsAndEnds) {
    TestSupport::ScratchDirectory scratch;
    // Two equal titles, so that a pass would have a pair to report; the missing DUPES.TXT then
    // shows that none was made.
    TestSupport::WriteIndex(scratch.path, {TestSupport::MakeHeader(), TestSupport::MakeRecord("Pie", {}),
                                           TestSupport::MakeRecord("Pie", {})});
    WriteParameterFile({"N", "Y", "N", "N", "N", "N"}, {".\\"});
    TestSupport::PtyTerminal terminal;
    StartProgram(terminal, scratch.path);
    TestSupport::SendKeys(terminal, "Y");          // field 1 set, on to field 2
    TestSupport::WaitForQuiet(terminal, 0.2);
    TestSupport::SendKeys(terminal, "\x1BOP");     // F1: help 2
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "a report will be saved in")) << TestSupport::ScreenText(terminal);
    EXPECT_NE(TestSupport::ScreenText(terminal).find(".\\DUPES.TXT."), std::string::npos);
    TestSupport::SendKeys(terminal, "\x1B");
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 10);
    ASSERT_TRUE(end.exited) << TestSupport::ScreenText(terminal);
    // Each option takes three bytes with its line end, so six bytes are the first two options. The
    // first was written as N above and is now the Y that was typed.
    EXPECT_EQ(ReadWholeFile("PONR.PRM").substr(0, 6), "Y\r\nY\r\n");
    EXPECT_FALSE(FileExists("DUPES.TXT"));
    EXPECT_FALSE(FileExists("TMP001.SRT"));
}

}  // namespace
