// --diff of the real programs, run the way a script runs them: one database
// through its life (a velmora filter run, recipes added and removed by the
// recipe manager, a tazorin zap, a restore and its undo, identical recipes
// sorted), each step followed by the difference it made; the exit statuses
// of trouble and of a database another program is rewriting; UTF-8 titles.
// No step of --diff makes or changes a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dbfiles/index_record.h"
#include "platform/directory_lock.h"
#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using DbFiles::IndexRecord;
using TestSupport::MakeRecord;
using TestSupport::PipedEnd;
using TestSupport::ReadWholeFile;

// Keyed by relative path with the whole bytes as value, so comparing two snapshots catches a file
// added, removed or altered. Directories are skipped: an empty one newly made would not show, nor
// would a rewrite with the same bytes.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), directory).string()] = ReadWholeFile(entry.path().string());
    return files;
}

// The program gets the test's own current directory, so a relative argument such as db/ means the
// same place to both.
PipedEnd RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    return TestSupport::RunPiped(TestSupport::ProgramPath(program), fs::current_path().string(), arguments);
}

// INDEX.MME of DB as the recipe manager leaves it after an edit.
void EditIndex(const std::function<void(std::vector<IndexRecord>&)>& edit) {
    // Element 0 of the list is the header, so recipe n is records[n] for the edit. The list goes
    // back in the order the edit leaves it; nothing here sorts it.
    std::vector<IndexRecord> records = TestSupport::ReadIndex("DB/INDEX.MME");
    edit(records);
    TestSupport::WriteIndex("DB", records);
}

TEST(DiffEndToEnd, EachStepOfADatabasesLifeAndWhatItChanged) {
    TestSupport::ScratchDirectory scratch;
    fs::create_directory("out");
    // Out of order on purpose: sorting gives Apple, Beef, Zucchini, so Zucchini moves 1 -> 3 while
    // Apple (2 -> 1) and Beef (3 -> 2) make up the "2 only got a new number" of the first step.
    TestSupport::WriteIndex("DB", {TestSupport::MakeHeader(3), MakeRecord("Zucchini  bread", {"Breads"}, 0, 1),
                                   MakeRecord("Apple pie", {"Desserts", "Bogus"}, 0, 2),
                                   MakeRecord("Beef stew", {"Main dish"}, 0, 3)});
    // "Bogus" is missing from this list, which is what gives the zap an invalid category to remove
    // from Apple pie.
    TestSupport::WriteCategoryFile("DB", {"Breads", "Desserts", "Main dish", "Soups"});
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> diff;  // the arguments after --diff db/
        // 1 when a recipe changed or stands on one side alone, 0 when the indexes agree or differ
        // just in numbering.
        int code;
        std::string out;
    };
    // Builds a step's change without running it. The inner lambda holds a copy of the arguments,
    // because the parameter is gone by the time the loop calls it. A failed ASSERT returns from
    // that lambda alone, not from the test.
    const auto velmora = [](std::vector<std::string> arguments) {
        return [arguments] {
            PipedEnd end = RunProgram("velmora", arguments);
            ASSERT_EQ(end.code, 0) << end.err;
        };
    };
    const auto tazorin = [](std::vector<std::string> arguments) {
        return [arguments] {
            PipedEnd end = RunProgram("tazorin", arguments);
            ASSERT_EQ(end.code, 0) << end.err;
        };
    };
    // The output repeats the directory as it was typed, db/, although it is DB on disk.
    const std::string header = "--- db/INDEX.ORG  kept index 1\n+++ db/INDEX.MME\n";
    // Each step starts from the files the one before left, so the order matters. The filter run
    // keeps INDEX.ORG, the zap INDEX.001, the restore INDEX.002 and the last sort INDEX.003.
    // Number 1 is the newest, so a file's number shifts: INDEX.001 is 1 after the zap and 2 after
    // the restore.
    const Step steps[] = {
        {"a velmora filter run: sorted, one title cleaned",
         velmora({"-b", "--squeeze-spaces", "-o", "out/", "db/"}),
         {},
         1,
         header + "~ 1 -> 3  title: Zucchini  bread -> Zucchini bread\n"
                  "1 changed, 0 only before, 0 only after, 2 only got a new number, 0 the same\n"},
        {"the recipe manager adds one recipe and deletes another", [] {
             // This overwrites INDEX.MME directly, so no new index is kept and the diff against
             // INDEX.ORG covers the filter run and the edit together. Zucchini now shows 1 -> 2,
             // since Beef stew no longer comes before it.
             EditIndex([](std::vector<IndexRecord>& records) {
                 records.erase(records.begin() + 2);  // Beef stew, recipe 2
                 records.push_back(MakeRecord("Soup of the day", {"Soups"}, 0, 4));
             });
         },
         {"INDEX.ORG", "INDEX.MME"},
         1,
         header + "~ 1 -> 2  title: Zucchini  bread -> Zucchini bread\n"
                  "- 3  Beef stew  [Main dish]\n"
                  "+ 3  Soup of the day  [Soups]\n"
                  "1 changed, 1 only before, 1 only after, 1 only got a new number, 0 the same\n"},
        {"a tazorin zap: an invalid category removed",
         tazorin({"-b", "--remove-invalid", "--no-change-subset", "--no-remove-duplicates", "--no-add-none", "-o",
                  "out/", "db/"}),
         {},
         1,
         "--- db/INDEX.001  kept index 1\n+++ db/INDEX.MME\n"
         "~ 1 -> 1  categories: Desserts, Bogus -> Desserts\n"
         "1 changed, 0 only before, 0 only after, 0 only got a new number, 2 the same\n"},
        {"the two runs together, by number and by name", [] {}, {"2", "index.001"}, 1,
         "--- db/INDEX.ORG  kept index 2\n+++ db/INDEX.001  kept index 1\n"
         "~ 1 -> 2  title: Zucchini  bread -> Zucchini bread\n"
                  "- 3  Beef stew  [Main dish]\n"
                  "+ 3  Soup of the day  [Soups]\n"
                  "1 changed, 1 only before, 1 only after, 1 only got a new number, 0 the same\n"},
        {"a restore of the index before the zap: the zap backwards", velmora({"--restore", "db/", "1"}), {}, 1,
         "--- db/INDEX.002  kept index 1\n+++ db/INDEX.MME\n"
         "~ 1 -> 1  categories: Desserts -> Desserts, Bogus\n"
         "1 changed, 0 only before, 0 only after, 0 only got a new number, 2 the same\n"},
        {"the restore undone: the index before the zap is kept already, as number 2", tazorin({"--restore", "db/", "1"}),
         {"INDEX.001"}, 1,
         "--- db/INDEX.001  kept index 2\n+++ db/INDEX.MME\n"
         "~ 1 -> 1  categories: Desserts, Bogus -> Desserts\n"
         "1 changed, 0 only before, 0 only after, 0 only got a new number, 2 the same\n"},
        {"the undoing made no second copy: kept index 1 is the index in use", [] {}, {}, 0,
         "--- db/INDEX.002  kept index 1\n+++ db/INDEX.MME\n"
         "0 changed, 0 only before, 0 only after, 0 only got a new number, 3 the same\n"},
        {"identical recipes added and sorted: they only get new numbers", [] {
             // The unsorted list of five must be in INDEX.MME before velmora runs, so that the
             // index it replaces, INDEX.003, already holds the added recipes and the diff sees
             // nothing but the sort.
             EditIndex([](std::vector<IndexRecord>& records) {
                 // Matches the Apple pie already there, whose "Bogus" category is gone again since
                 // the restore was undone. Sorted, the five are Aioli, two Apple pies, Soup and
                 // Zucchini, and none keeps its old place.
                 records.push_back(MakeRecord("Apple pie", {"Desserts"}, 0, 2));
                 records.push_back(MakeRecord("Aioli", {"Sauces"}, 0, 5));
             });
             PipedEnd end = RunProgram("velmora", {"-b", "-o", "out/", "db/"});
             ASSERT_EQ(end.code, 0) << end.err;
         },
         {"1", "INDEX.MME"}, 0,
         "--- db/INDEX.003  kept index 1\n+++ db/INDEX.MME\n"
         "0 changed, 0 only before, 0 only after, 5 only got a new number, 0 the same\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Stops the test when the change itself failed, as the later steps build on its files.
        if (HasFatalFailure()) return;
        // Taken after the change, so that the files the change wrote do not count against --diff.
        const auto before = Snapshot(scratch.path);
        std::vector<std::string> arguments = {"--diff", "db/"};
        arguments.insert(arguments.end(), step.diff.begin(), step.diff.end());
        // Both programs must give the same bytes, whichever of them made the change.
        for (const std::string program : {"velmora", "tazorin"}) {
            PipedEnd end = RunProgram(program, arguments);
            ASSERT_TRUE(end.finished);
            EXPECT_TRUE(end.exited);
            EXPECT_EQ(end.code, step.code) << end.err;
            EXPECT_EQ(end.out, step.out);
            EXPECT_EQ(end.err, "");
        }
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both maps, with the bytes of
        // every file, on a failure.
        EXPECT_TRUE(Snapshot(scratch.path) == before) << "no file made or changed, no parameter file";
    }
}

TEST(DiffEndToEnd, TroubleAndADatabaseInUse) {
    TestSupport::ScratchDirectory scratch;
    fs::create_directory("EMPTY");
    TestSupport::WriteIndex("FRESH", {TestSupport::MakeHeader(1), MakeRecord("Soup", {"Soups"})});
    // INDEX.ORG is written by hand with the same recipe as INDEX.MME: DB then has a kept index 1
    // and no 2, and comparing the two finds no difference.
    TestSupport::WriteIndex("DB", {TestSupport::MakeHeader(1), MakeRecord("Soup", {"Soups"})}, 0, "INDEX.ORG");
    TestSupport::WriteIndex("DB", {TestSupport::MakeHeader(1), MakeRecord("Soup", {"Soups"})});
    const auto before = Snapshot(scratch.path);
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string err;
    };
    // Trouble is status 2, apart from the 0 and 1 of a finished comparison, and leaves standard
    // output empty. In the last case the extra '3' is reported although DB has no kept index 2
    // either, so the number of arguments is judged first.
    const Case cases[] = {
        {{"--diff", "nowhere/"}, 2, "velmora: \"nowhere/\" is not a database: [Path not found]\n"},
        {{"--diff", "empty"}, 2, "velmora: \"empty\" is not a database: [INDEX.MME not found in this path]\n"},
        {{"--diff", "fresh"}, 2, "velmora: \"fresh\" has no kept index 1; velmora --history fresh lists them\n"},
        {{"--diff", "db", "2"}, 2, "velmora: \"db\" has no kept index 2; velmora --history db lists them\n"},
        {{"--diff", "db", "1", "INDEX.007"}, 2,
         "velmora: \"db\" has no kept index INDEX.007; velmora --history db lists them\n"},
        {{"--diff", "db", "1", "2", "3"}, 2,
         "velmora: '--diff' compares two indexes, not more: '3'\nTry 'velmora --help'.\n"},
    };
    for (const Case& c : cases) {
        // Every case has at least two arguments; several share "db", so the trace does not tell
        // those apart.
        SCOPED_TRACE(c.arguments[1]);
        PipedEnd end = RunProgram("velmora", c.arguments);
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, c.code);
        EXPECT_EQ(end.out, "");
        EXPECT_EQ(end.err, c.err);
    }

    // A reader beside it is no hindrance; a writer is status 75.
    const std::string same = "--- DB/INDEX.ORG  kept index 1\n+++ DB/INDEX.MME\n"
                             "0 changed, 0 only before, 0 only after, 0 only got a new number, 1 the same\n";
    {
        // The lock lives as long as this block, so it is gone before the exclusive one below is
        // tried.
        Platform::DirectoryLock reader;
        ASSERT_EQ(Platform::TryLockDirectory("DB", Platform::LockKind::Shared, reader), Platform::LockResult::Taken);
        PipedEnd end = RunProgram("tazorin", {"--diff", "DB/"});
        EXPECT_EQ(end.code, 0) << end.err;
        EXPECT_EQ(end.out, same);
    }
    {
        Platform::DirectoryLock writer;
        // Asserted, because without the lock in hand the refusal below would not be tested at all.
        ASSERT_EQ(Platform::TryLockDirectory("DB", Platform::LockKind::Exclusive, writer), Platform::LockResult::Taken);
        PipedEnd end = RunProgram("tazorin", {"--diff", "DB/"});
        // A status of its own lets a script tell a database to try again later from the trouble of
        // status 2.
        EXPECT_EQ(end.code, 75);
        EXPECT_EQ(end.out, "");
        EXPECT_EQ(end.err, "tazorin: \"DB/\" is in use by another program; try again later\n");
    }
    // The snapshot dates from before the error cases and both locks, so neither a refused run nor
    // the locking may leave a file behind.
    EXPECT_TRUE(Snapshot(scratch.path) == before);
}

// Titles and categories in code page 437 or UTF-8; a blank category slot
// inside the list, none at all, and a recipe of one side flagged for deletion.
TEST(DiffEndToEnd, HowRecipesAreShown) {
    TestSupport::ScratchDirectory scratch;
    // The older side: "Gone" has no category and carries the deletion mark 30000, and it is
    // missing from INDEX.MME below.
    TestSupport::WriteIndex("DB", {TestSupport::MakeHeader(1), MakeRecord("Cafe", {"Drinks"}, 0, 1),
                                   MakeRecord("Stew", {"Beef", "Main dish"}, 0, 2),
                                   MakeRecord("Gone", {}, 30000, 3)},
                            0, "INDEX.ORG");
    // In code page 437 byte 82 is é and 84 is ä. A \x escape takes in every hex digit that
    // follows, so "Dr\x84nks" works because n is not one; a letter from a to f there would need a
    // split literal.
    TestSupport::WriteIndex("DB", {TestSupport::MakeHeader(1), MakeRecord("Caf\x82", {"Dr\x84nks"}, 30000, 1),
                                   MakeRecord("Stew", {"", "Main dish"}, 0, 2)});
    struct Case {
        std::vector<std::string> extra;
        // Just the lines that depend on the character set; the rest of the output is the same with
        // and without --utf8.
        std::string cafe;
    };
    const Case cases[] = {
        {{}, "~ 1 -> 1  title: Cafe -> Caf\x82\n~ 1 -> 1  categories: Drinks -> Dr\x84nks\n"},
        {{"--utf8"}, "~ 1 -> 1  title: Cafe -> Caf\xc3\xa9\n~ 1 -> 1  categories: Drinks -> Dr\xc3\xa4nks\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--diff", "DB"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        PipedEnd end = RunProgram("velmora", arguments);
        EXPECT_EQ(end.code, 1) << end.err;
        // The counts are of recipes, not lines: Cafe has three "~" lines (title, categories,
        // deletion mark) and Stew one, which makes "2 changed". A blank slot prints as "-", while
        // a recipe without categories prints "(none)".
        EXPECT_EQ(end.out, "--- DB/INDEX.ORG  kept index 1\n+++ DB/INDEX.MME\n" + c.cafe +
                               "~ 1 -> 1  deletion mark: 0 -> 30000 (flagged)\n"
                               "~ 2 -> 2  categories: Beef, Main dish -> -, Main dish\n"
                               "- 3  Gone  [(none)]  flagged\n"
                               "2 changed, 1 only before, 0 only after, 0 only got a new number, 0 the same\n");
    }
}

}  // namespace
