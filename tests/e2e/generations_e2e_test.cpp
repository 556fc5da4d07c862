// --history and --restore of the real programs, run the way a script runs
// them (no terminal): the kept indexes listed newest first with the original
// marked, a restore of the original and its undoing, a number that is not
// there, a directory that is no database, and a restore refused while
// another program holds the database's lock. No parameter file is made.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dbfiles/index_generations.h"
#include "dbfiles/index_replace.h"
#include "platform/directory_lock.h"
#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/replace_index.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::FileExists;
using TestSupport::MakeHeader;
using TestSupport::MakeRecord;
using TestSupport::PipedEnd;
using TestSupport::ReadWholeFile;

// Every file of the scratch directory, by relative path, with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), directory).string()] = ReadWholeFile(entry.path().string());
    return files;
}

// What --history prints before the kept indexes: the heading and the index in use.
std::string HistoryStart(const std::string& inUse) {
    return "  N  REPLACED             BY                      RECIPES                BYTES        FILE\n" + inUse + "\n";
}

// The lines of a text, without their ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at - start));
    return lines;
}

PipedEnd RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    return TestSupport::RunPiped(TestSupport::ProgramPath(program), fs::current_path().string(), arguments);
}

// Index i of the database's life: 0 the original, then one per replacement.
std::vector<DbFiles::IndexRecord> Version(int i) {
    std::vector<DbFiles::IndexRecord> records = {MakeHeader(static_cast<std::uint32_t>(i + 1))};
    for (int r = 0; r < 2 + i; ++r)
        records.push_back(MakeRecord("Dish " + std::to_string(r), {"Soups"}, 0, static_cast<std::uint32_t>(10 * i + r)));
    return records;
}

// DB/ with its original index replaced by velmora on 1 March and by tazorin
// on 9 March, kept as a run keeps them: the original is INDEX.ORG, the index
// tazorin replaced INDEX.001.
struct ReplacedDatabase {
    TestSupport::ScratchDirectory scratch;
    std::string original, second, current;

    ReplacedDatabase() {
        TestSupport::WriteIndex("DB", Version(0));
        original = ReadWholeFile("DB/INDEX.MME");
        Replace(1, "velmora", {2024, 3, 1, 9, 12, 44});
        second = ReadWholeFile("DB/INDEX.MME");
        Replace(2, "tazorin", {2024, 3, 9, 18, 30, 5});
        current = ReadWholeFile("DB/INDEX.MME");
    }
    static void Replace(int version, const std::string& program, Platform::LocalDateTime when) {
        TestSupport::WriteIndex("DB", Version(version), 0, "INDEX.NEW");
        DbFiles::GenerationKeeping keeping{program, DbFiles::DefaultKeepCount, when};
        TestSupport::ReplaceWithNewFile("DB\\", &keeping);
    }
};

TEST(HistoryEndToEnd, ListsTheKeptIndexesNewestFirstWithTheOriginalMarked) {
    ReplacedDatabase database;
    const auto before = Snapshot(database.scratch.path);
    for (const std::string program : {"velmora", "tazorin"}) {
        SCOPED_TRACE(program);
        for (const std::string& spelling : std::vector<std::string>{"db", "DB/", "./db/", database.scratch.path + "/DB"}) {
            PipedEnd end = RunProgram(program, {"--history", spelling});
            ASSERT_TRUE(end.finished);
            EXPECT_TRUE(end.exited);
            EXPECT_EQ(end.code, 0) << end.err;
            EXPECT_EQ(end.out,
                      HistoryStart("  -  (in use)             -                             4 recipes        3,170 bytes  INDEX.MME  current") +
                      "  1  2024-03-09 18:30:05  tazorin                       3 recipes        2,536 bytes  INDEX.001\n"
                      "  2  2024-03-01 09:12:44  velmora                       2 recipes        1,902 bytes  INDEX.ORG  original\n");
            EXPECT_EQ(end.err, "");
        }
    }
    EXPECT_TRUE(Snapshot(database.scratch.path) == before) << "no file made or changed, no parameter file";
}

// A line of INDEX.GEN that cannot be read is told, takes no number, and
// --restore takes the number --history gave.
TEST(HistoryEndToEnd, ALineOfTheCatalogueThatCannotBeReadIsTold) {
    ReplacedDatabase database;
    TestSupport::WriteWholeFile("DB/INDEX.GEN", "1000000000002 INDEX.002 2024-03-10 08:00:00 velmora\r\n" +
                                                    ReadWholeFile("DB/INDEX.GEN"));
    PipedEnd end = RunProgram("velmora", {"--history", "DB"});
    ASSERT_TRUE(end.finished);
    EXPECT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(end.out,
              HistoryStart("  -  (in use)             -                             4 recipes        3,170 bytes  INDEX.MME  current") +
              "  1  2024-03-09 18:30:05  tazorin                       3 recipes        2,536 bytes  INDEX.001\n"
              "  2  2024-03-01 09:12:44  velmora                       2 recipes        1,902 bytes  INDEX.ORG  original\n"
              "  -  (line not readable)  -                     line 1 of INDEX.GEN\n");
    EXPECT_EQ(end.err, "");
    end = RunProgram("velmora", {"--restore", "DB", "1"});
    ASSERT_TRUE(end.finished);
    EXPECT_EQ(end.code, 0) << end.err;
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == database.second);
}

TEST(HistoryEndToEnd, ADirectoryThatIsNoDatabaseOrKeepsNothing) {
    TestSupport::ScratchDirectory scratch;
    fs::create_directory("EMPTY");
    TestSupport::WriteIndex("FRESH", Version(0));
    fs::create_directory("my db");
    TestSupport::WriteIndex("my db", Version(0));
    // Two of one name: as spelled, the one; in another spelling, neither.
    TestSupport::WriteIndex("Twice", Version(0));
    TestSupport::WriteIndex("twice", Version(0));
    const auto before = Snapshot(scratch.path);
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string err;
        std::string out = "";
    };
    // Each directory named as it was given, and a command suggested as a shell takes it.
    const std::string fresh =
        HistoryStart("  -  (in use)             -                             2 recipes        1,902 bytes  INDEX.MME  current");
    const Case cases[] = {
        {{"--history", "nowhere/"}, 1, "velmora: \"nowhere/\" is not a database: [Path not found]\n"},
        {{"--history", "empty"}, 1, "velmora: \"empty/\" is not a database: [INDEX.MME not found in this path]\n"},
        {{"--history", "FRESH/INDEX.MME"}, 1, "velmora: \"FRESH/INDEX.MME/\" is not a database: [Path not found]\n"},
        {{"--history", "fresh"}, 0, "velmora: no replaced index of \"fresh/\" is kept yet\n", fresh},
        {{"--history", scratch.path + "/FRESH/"}, 0, "velmora: no replaced index of \"" + scratch.path + "/FRESH/\" is kept yet\n", fresh},
        {{"--restore", "nowhere", "1"}, 1, "velmora: \"nowhere/\" is not a database: [Path not found]\n"},
        {{"--restore", "fresh", "1"}, 1, "velmora: \"fresh/\" has no kept index 1; velmora --history fresh/ lists them\n"},
        {{"--restore", "./Fresh", "INDEX.ORG"}, 1,
         "velmora: \"./Fresh/\" has no kept index INDEX.ORG; velmora --history ./Fresh/ lists them\n"},
        {{"--restore", "my db", "1"}, 1, "velmora: \"my db/\" has no kept index 1; velmora --history 'my db/' lists them\n"},
        {{"--history", "twice"}, 0, "velmora: no replaced index of \"twice/\" is kept yet\n", fresh},
        {{"--history", "TWICE/"}, 1, "velmora: \"TWICE/\" is not a database: [Two names: Twice and twice]\n"},
        {{"--restore", "twicE", "1"}, 1, "velmora: \"twicE/\" is not a database: [Two names: Twice and twice]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        PipedEnd end = RunProgram("velmora", c.arguments);
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, c.code);
        EXPECT_EQ(end.out, c.out);
        EXPECT_EQ(end.err, c.err);
    }
    EXPECT_TRUE(Snapshot(scratch.path) == before);
}

TEST(RestoreEndToEnd, TheOriginalComesBackAndTheRestoreCanBeUndone) {
    ReplacedDatabase database;
    PipedEnd end = RunProgram("velmora", {"--restore", "db/", "2"});
    ASSERT_TRUE(end.finished);
    EXPECT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(end.out, "Kept index 2 (INDEX.ORG) is back in place as db/INDEX.MME; "
                       "the index it replaced is kept as number 1 (INDEX.002).\n");
    EXPECT_EQ(end.err, "");
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == database.original) << "the original, byte for byte";
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.BAK") == database.current);
    EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
    EXPECT_FALSE(FileExists("VELM.PRM"));

    // The index the restore replaced is number 1 now, recorded as a restore.
    end = RunProgram("velmora", {"--history", "db/"});
    ASSERT_EQ(end.code, 0);
    const std::vector<std::string> expectedEnds = {"INDEX.MME  current", "INDEX.002", "INDEX.001", "INDEX.ORG  original"};
    std::vector<std::string> lines = Lines(end.out);
    ASSERT_EQ(lines.size(), expectedEnds.size() + 1) << end.out;
    lines.erase(lines.begin());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(i == 0 ? "  -  " : "  " + std::to_string(i) + "  ", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].substr(lines[i].size() - expectedEnds[i].size()), expectedEnds[i]) << lines[i];
    }
    EXPECT_NE(lines[1].find("  velmora (restore)  "), std::string::npos) << lines[1];

    // Restoring number 1 straight afterwards undoes the restore; the index
    // that takes out of service is the original, kept already: no copy.
    end = RunProgram("tazorin", {"--restore", "db/", "1"});
    EXPECT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(end.out, "Kept index 1 (INDEX.002) is back in place as db/INDEX.MME; "
                       "the index it replaced is kept already as number 3 (INDEX.ORG).\n");
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == database.current);
    EXPECT_FALSE(FileExists("TAZO.PRM"));

    // Back and forth by the names --history shows, in any case: the
    // numbers stay, and nothing more is kept.
    const auto kept = [] {
        std::vector<std::string> names;
        for (const char* name : {"INDEX.ORG", "INDEX.001", "INDEX.002", "INDEX.003", "INDEX.004"})
            if (FileExists(std::string("DB/") + name)) names.push_back(name);
        return names;
    };
    const std::vector<std::string> three = {"INDEX.ORG", "INDEX.001", "INDEX.002"};
    ASSERT_EQ(kept(), three);
    const struct {
        std::string name;
        std::string out;
        const std::string* index;
    } steps[] = {
        {"INDEX.ORG", "Kept index INDEX.ORG (number 3) is back in place as db/INDEX.MME; "
                      "the index it replaced is kept already as number 1 (INDEX.002).\n", &database.original},
        {"index.001", "Kept index INDEX.001 (number 2) is back in place as db/INDEX.MME; "
                      "the index it replaced is kept already as number 3 (INDEX.ORG).\n", &database.second},
        {"Index.002", "Kept index INDEX.002 (number 1) is back in place as db/INDEX.MME; "
                      "the index it replaced is kept already as number 2 (INDEX.001).\n", &database.current},
        {"INDEX.002", "db/INDEX.MME holds kept index INDEX.002 (number 1) already; nothing was changed.\n",
         &database.current},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        end = RunProgram("velmora", {"--restore", "db/", step.name});
        EXPECT_EQ(end.code, 0) << end.err;
        EXPECT_EQ(end.out, step.out);
        EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == *step.index);
        EXPECT_EQ(kept(), three);
    }
    const auto restored = Snapshot(database.scratch.path);
    end = RunProgram("velmora", {"--restore", "db/", "1"});
    EXPECT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(end.out, "db/INDEX.MME holds kept index 1 (INDEX.002) already; nothing was changed.\n");
    EXPECT_TRUE(Snapshot(database.scratch.path) == restored);
}

TEST(RestoreEndToEnd, ANumberNotKeptChangesNothing) {
    ReplacedDatabase database;
    const auto before = Snapshot(database.scratch.path);
    for (const std::string number : {"3", "99", "123456789", "INDEX.002", "index.999"}) {
        PipedEnd end = RunProgram("tazorin", {"--restore", "db", number});
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, 1);
        EXPECT_EQ(end.out, "");
        const std::string asked = number.rfind("index", 0) == 0 ? "INDEX.999" : number;
        EXPECT_EQ(end.err, "tazorin: \"db/\" has no kept index " + asked + "; tazorin --history db/ lists them\n");
    }
    // Neither a number nor a kept file's name is a usage error.
    for (const std::string value : {"first", "INDEX.MME", "INDEX.000", "INDEX.1"})
        EXPECT_EQ(RunProgram("tazorin", {"--restore", "db", value}).code, 2) << value;
    EXPECT_TRUE(Snapshot(database.scratch.path) == before);
}

// This test process holds the lock before the program starts, so the
// program meets it at once; nothing waits for anything.
TEST(RestoreEndToEnd, RefusedWhileAnotherProgramHoldsTheDatabase) {
    ReplacedDatabase database;
    const auto before = Snapshot(database.scratch.path);
    for (Platform::LockKind kind : {Platform::LockKind::Shared, Platform::LockKind::Exclusive}) {
        Platform::DirectoryLock lock;
        ASSERT_EQ(Platform::TryLockDirectory("DB\\", kind, lock), Platform::LockResult::Taken);
        PipedEnd end = RunProgram("velmora", {"--restore", "./db/", "2"});
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, 75);
        EXPECT_EQ(end.out, "");
        std::string holder = ReadWholeFile("/proc/self/comm");
        holder.pop_back();
        EXPECT_EQ(end.err, "velmora: \"./db/\" is in use by " + holder + " (pid " + std::to_string(::getpid()) +
                               "); nothing was changed\n");
        EXPECT_TRUE(Snapshot(database.scratch.path) == before);
    }
    // Once the lock is let go the same restore goes through.
    EXPECT_EQ(RunProgram("velmora", {"--restore", "./db/", "2"}).code, 0);
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == database.original);
}

// The history of a database that velmora and then tazorin rewrote, as the
// runs themselves keep it.
TEST(HistoryEndToEnd, AfterARunOfVelmoraAndThenOfTazorin) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex("DB", {MakeHeader(5), MakeRecord("Soup", {"Soups"}, 0, 51),
                                   MakeRecord("Bread", {"Breads", "Soups", "Soups"}, 0, 52)});
    TestSupport::WriteCategoryFile("DB", {"Soups", "Breads"});
    const std::string original = ReadWholeFile("DB/INDEX.MME");
    ASSERT_EQ(RunProgram("velmora", {"-b", "db/"}).code, 0);
    ASSERT_TRUE(FileExists("DB/INDEX.GEN")) << "every replacement keeps the replaced index";
    ASSERT_EQ(RunProgram("tazorin", {"-b", "db/"}).code, 0);
    PipedEnd end = RunProgram("tazorin", {"--history", "db/"});
    ASSERT_EQ(end.code, 0) << end.err;
    const std::vector<std::string> lines = Lines(end.out);
    ASSERT_EQ(lines.size(), 4u) << end.out;
    EXPECT_EQ(lines[1].substr(lines[1].size() - 18), "INDEX.MME  current") << end.out;
    end.out.erase(0, lines[0].size() + lines[1].size() + 2);
    const std::size_t first = end.out.find('\n');
    ASSERT_NE(first, std::string::npos);
    const std::string newest = end.out.substr(0, first);
    const std::string oldest = end.out.substr(first + 1);
    EXPECT_EQ(newest.rfind("  1  ", 0), 0u) << end.out;
    EXPECT_NE(newest.find("  tazorin  "), std::string::npos) << end.out;
    EXPECT_EQ(newest.substr(newest.size() - 9), "INDEX.001") << end.out;
    EXPECT_EQ(oldest.rfind("  2  ", 0), 0u) << end.out;
    EXPECT_NE(oldest.find("  velmora  "), std::string::npos) << end.out;
    EXPECT_EQ(oldest.substr(oldest.size() - 20), "INDEX.ORG  original\n") << end.out;
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.ORG") == original);
}

}  // namespace

namespace {

// The lines of a run's standard output that tell of a kept index dropped.
std::vector<std::string> DroppedLines(const std::string& out) {
    std::vector<std::string> dropped;
    for (const std::string& line : Lines(out))
        if (line.rfind("Dropped kept index ", 0) == 0) dropped.push_back(line);
    return dropped;
}

// A run, or a restore, that drops kept indexes names each on standard
// output after what it printed before, and only the ones it deleted.
TEST(HistoryEndToEnd, ARunThatDropsKeptIndexesNamesThem) {
    ReplacedDatabase database;
    PipedEnd end = RunProgram("velmora", {"-b", "db"});
    ASSERT_EQ(end.code, 0) << end.err;
    EXPECT_TRUE(DroppedLines(end.out).empty()) << "five are kept by default: " << end.out;
    const auto numbered = [] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator("DB")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("INDEX.0", 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> keptBefore = numbered();
    ASSERT_FALSE(keptBefore.empty());

    // An index out of order, so that the run replaces it: kept, then
    // dropped with all the others.
    std::vector<DbFiles::IndexRecord> unsorted = Version(3);
    std::reverse(unsorted.begin() + 1, unsorted.end());
    TestSupport::WriteIndex("DB", unsorted);
    end = RunProgram("velmora", {"-b", "--keep=0", "db"});
    ASSERT_EQ(end.code, 0) << end.err;
    const std::vector<std::string> dropped = DroppedLines(end.out);
    ASSERT_EQ(dropped.size(), keptBefore.size() + 1) << end.out;
    for (const std::string& name : keptBefore)
        EXPECT_NE(std::find(dropped.begin(), dropped.end(), "Dropped kept index db/" + name + " (--keep=0)."),
                  dropped.end())
            << name << "\n" << end.out;
    EXPECT_EQ(Lines(end.out).back(), dropped.back()) << "after the summary";
    EXPECT_NE(Lines(end.out).front(), dropped.front()) << "after the summary";
    EXPECT_TRUE(numbered().empty());
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.ORG") == database.original) << "the original is never dropped";

    // A restore with --keep=0: the index it replaced goes to INDEX.BAK alone.
    end = RunProgram("tazorin", {"--restore", "db", "INDEX.ORG", "--keep=0"});
    ASSERT_EQ(end.code, 0) << end.err;
    const std::vector<std::string> restoreLines = Lines(end.out);
    ASSERT_EQ(restoreLines.size(), 2u) << end.out;
    EXPECT_TRUE(numbered().empty());
    EXPECT_EQ(restoreLines[0], "Kept index INDEX.ORG (number 1) is back in place as db/INDEX.MME; the index it "
                               "replaced is INDEX.BAK, and no more is kept (--keep=0).");
    EXPECT_EQ(restoreLines[1].rfind("Dropped kept index db/INDEX.00", 0), 0u) << end.out;
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == database.original);
}

// A run on the screens names them too, once the screen is put back.
TEST(HistoryEndToEnd, ARunOnTheScreensNamesTheKeptIndexesItDropped) {
    ReplacedDatabase database;
    std::vector<DbFiles::IndexRecord> unsorted = Version(3);
    std::reverse(unsorted.begin() + 1, unsorted.end());
    TestSupport::WriteIndex("DB", unsorted);
    // The program's last output, after the terminal is put back.
    TestSupport::PtyTerminal terminal;
    ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("velmora"), database.scratch.path,
                                          {"--keep=0", "db/"}, 26));
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Press any key", 10)) << TestSupport::ScreenText(terminal);
    TestSupport::SendKeys(terminal, " ");
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "<F5>", 10)) << TestSupport::ScreenText(terminal);
    TestSupport::WaitForQuiet(terminal);
    TestSupport::SendKeys(terminal, "\x1B[15~");
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Filter out the following characters", 10));
    TestSupport::WaitForQuiet(terminal);
    TestSupport::SendKeys(terminal, "\r");
    const TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal, 60);
    ASSERT_TRUE(end.exited && end.code == 0) << TestSupport::ScreenText(terminal);
    EXPECT_FALSE(FileExists("DB/INDEX.001"));
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.ORG") == database.original);
    // The last thing written, after the terminal is put back: the one the
    // run kept and dropped at once, then the older one.
    const std::string& output = terminal.output;
    const std::string named = "Dropped kept index db/INDEX.002 (--keep=0).\r\n"
                              "Dropped kept index db/INDEX.001 (--keep=0).\r\n";
    ASSERT_GE(output.size(), named.size()) << output;
    EXPECT_EQ(output.substr(output.size() - named.size()), named) << output;
}

}  // namespace
