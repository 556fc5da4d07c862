// --history and --restore of the real programs, run the way a script runs
// them (no terminal): the kept indexes listed newest first with the original
// marked, a restore of the original and its undoing, a number that is not
// there, a directory that is no database, and a restore refused while
// another program holds the database's lock. No parameter file is made.
#include <gtest/gtest.h>

#include <unistd.h>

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
    // Two of one name: as spelled, the one; in another spelling, neither.
    TestSupport::WriteIndex("Twice", Version(0));
    TestSupport::WriteIndex("twice", Version(0));
    const auto before = Snapshot(scratch.path);
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"--history", "nowhere/"}, 1, "velmora: \"NOWHERE\\\" is not a database: [Path not found]\n"},
        {{"--history", "empty"}, 1, "velmora: \"EMPTY\\\" is not a database: [INDEX.MME not found in this path]\n"},
        {{"--history", "FRESH/INDEX.MME"}, 1, "velmora: \"FRESH\\INDEX.MME\\\" is not a database: [Path not found]\n"},
        {{"--history", "fresh"}, 0, "velmora: no replaced index of \"FRESH\\\" is kept yet\n"},
        {{"--restore", "nowhere", "1"}, 1, "velmora: \"NOWHERE\\\" is not a database: [Path not found]\n"},
        {{"--restore", "fresh", "1"}, 1, "velmora: \"FRESH\\\" has no kept index 1; velmora --history FRESH\\ lists them\n"},
        {{"--history", "twice"}, 0, "velmora: no replaced index of \"TWICE\\\" is kept yet\n"},
        {{"--history", "TWICE/"}, 1, "velmora: \"TWICE\\\" is not a database: [Two names: Twice and twice]\n"},
        {{"--restore", "twicE", "1"}, 1, "velmora: \"TWICE\\\" is not a database: [Two names: Twice and twice]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        PipedEnd end = RunProgram("velmora", c.arguments);
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, c.code);
        EXPECT_EQ(end.out, "");
        EXPECT_EQ(end.err, c.err);
    }
    EXPECT_TRUE(Snapshot(scratch.path) == before);
}

TEST(RestoreEndToEnd, TheOriginalComesBackAndTheRestoreCanBeUndone) {
    ReplacedDatabase database;
    PipedEnd end = RunProgram("velmora", {"--restore", "db/", "2"});
    ASSERT_TRUE(end.finished);
    EXPECT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(end.out, "Kept index 2 (INDEX.ORG) is back in place as DB\\INDEX.MME; "
                       "the index it replaced is kept as number 1.\n");
    EXPECT_EQ(end.err, "");
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == database.original) << "the original, byte for byte";
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.BAK") == database.current);
    EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
    EXPECT_FALSE(FileExists("VELM.PRM"));

    // The index the restore replaced is number 1 now, recorded as a restore.
    end = RunProgram("velmora", {"--history", "db/"});
    ASSERT_EQ(end.code, 0);
    const std::vector<std::string> expectedEnds = {"INDEX.002", "INDEX.001", "INDEX.ORG  original"};
    std::vector<std::string> lines;
    for (std::size_t start = 0, at; (at = end.out.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(end.out.substr(start, at - start));
    ASSERT_EQ(lines.size(), expectedEnds.size()) << end.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("  " + std::to_string(i + 1) + "  ", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].substr(lines[i].size() - expectedEnds[i].size()), expectedEnds[i]) << lines[i];
    }
    EXPECT_NE(lines[0].find("  velmora (restore)  "), std::string::npos) << lines[0];

    // Restoring number 1 straight afterwards undoes the restore.
    end = RunProgram("tazorin", {"--restore", "db/", "1"});
    EXPECT_EQ(end.code, 0) << end.err;
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == database.current);
    EXPECT_FALSE(FileExists("TAZO.PRM"));

    // The original again (number 4 now); then number 2, the copy of the
    // original that the undoing kept, is found in place already.
    ASSERT_EQ(RunProgram("velmora", {"--restore", "db/", "4"}).code, 0);
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == database.original);
    const auto restored = Snapshot(database.scratch.path);
    end = RunProgram("velmora", {"--restore", "db/", "2"});
    EXPECT_EQ(end.code, 0) << end.err;
    EXPECT_EQ(end.out, "DB\\INDEX.MME holds kept index 2 (INDEX.003) already; nothing was changed.\n");
    EXPECT_TRUE(Snapshot(database.scratch.path) == restored);
}

TEST(RestoreEndToEnd, ANumberNotKeptChangesNothing) {
    ReplacedDatabase database;
    const auto before = Snapshot(database.scratch.path);
    for (const std::string number : {"3", "99", "123456789"}) {
        PipedEnd end = RunProgram("tazorin", {"--restore", "db", number});
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, 1);
        EXPECT_EQ(end.out, "");
        EXPECT_EQ(end.err, "tazorin: \"DB\\\" has no kept index " + number + "; tazorin --history DB\\ lists them\n");
    }
    // Not a number at all is a usage error.
    PipedEnd end = RunProgram("tazorin", {"--restore", "db", "first"});
    EXPECT_EQ(end.code, 2);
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
        EXPECT_EQ(end.err, "velmora: \".\\DB\\\" is in use by " + holder + " (pid " + std::to_string(::getpid()) +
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
