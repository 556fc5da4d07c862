// The path checks on disk: what each entry shows, which error numbers come
// through, and that no check creates, changes or removes a file.
#include "shell/path_validation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "platform/host_files.h"
#include "shell/error_handler.h"
#include "shell/path_table.h"
#include "tests/screen/shell_screen_helpers.h"
#include "tests/support/unprivileged.h"

namespace {

using namespace ShellTest;
using TestSupport::ProgramKind;
using Shell::Window;

// Fails the calls the hook picks, for the life of the object.
struct Faults {
    // The hook sees the kind of each file call and the path it names. A non-zero result is the
    // errno the call fails with, and 0 lets it through, so a test can pick by call, by path or by
    // both.
    explicit Faults(std::function<int(Platform::FileCall, const std::string&)> hook) {
        Platform::SetFaultHook(std::move(hook));
    }
    // Clears the hook instead of putting an earlier one back, so two of these objects must not be
    // alive together: the inner one's end would also switch off the outer one's faults.
    ~Faults() { Platform::SetFaultHook(nullptr); }
};

// Each test lays out files under relative names, runs one check through Database or Output, then
// reads the verdict from state.screens.PathError and the message from the screen. The state starts
// as Velmora's, and tests that depend on the program replace it with FreshState before they set
// any path.
struct PathValidation : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    Shell::ProgramState state = FreshState(ProgramKind::Velmora);

    // ValidateEntry tells database entries from the output path by the active window, so it is set
    // before every call. The message of a database entry appears on screen row 8 + row whatever
    // the page: page 1 row 2 gives row 10, page 3 row 7 gives row 15.
    void Database(int page, int row) {
        state.screens.ActiveWindow = Window::Databases;
        Shell::ValidateEntry(state, page, row);
    }
    // The output path is a single entry, so page and row are both 1. Its message appears on screen
    // row 6.
    void Output() {
        state.screens.ActiveWindow = Window::Output;
        Shell::ValidateEntry(state, 1, 1);
    }
    // Returns the table's own string, not a copy, so assigning to the result changes what the next
    // check reads.
    std::string& Path(int page, int row) { return Shell::PathAt(state.settings.paths, page, row); }
};

TEST_F(PathValidation, OutputTestLeavesNoReportBehind) {
    for (ProgramKind kind : AllPrograms) {
        state = FreshState(kind);
        state.settings.paths.OutputPath = "";
        Output();
        EXPECT_EQ(state.settings.paths.OutputPath, ".\\") << "an empty output path becomes the current directory";
        EXPECT_FALSE(state.screens.PathError);
        EXPECT_TRUE(Listing().empty()) << ProgramName(kind);
    }
}

TEST_F(PathValidation, ReportAlreadyThereIsLeftAsItIs) {
    MakeDatabase("OUT");
    // The empty report matters as much as the filled one: a check that tells its own trial file
    // from the user's by its size would remove an empty report that was there before.
    for (const char* report : {"", "kept\r\n"}) {
        TestSupport::WriteWholeFile("OUT/TITLES.TXT", report);
        state.settings.paths.OutputPath = "OUT\\";
        Output();
        EXPECT_FALSE(state.screens.PathError);
        EXPECT_EQ(TestSupport::ReadWholeFile("OUT/TITLES.TXT"), report);
    }
    // INDEX.MME comes from MakeDatabase. The exact listing also catches a stray file under some
    // other name.
    EXPECT_EQ(Listing(), (std::set<std::string>{"OUT", "OUT/INDEX.MME", "OUT/TITLES.TXT"}));
    // A report name taken by a directory cannot be written.
    std::filesystem::create_directories("DIR/TITLES.TXT");
    // The text has 24 characters, so the bracketed message starts at column 74 - 24 = 50 and its
    // 26 characters end at column 75, where the other file error texts end too.
    state.settings.paths.OutputPath = "DIR\\";
    Output();
    EXPECT_TRUE(state.screens.PathError);
    ExpectText(state, 6, 74 - 24, "[Path / File access error]", Role::Blinking);
}

TEST_F(PathValidation, DatabaseDirectoryWithoutIndexOrWithAnEmptyOne) {
    std::filesystem::create_directories("MM");
    // An empty index-like file outside the checked directories, there to show that no empty file
    // is cleaned up in passing.
    TestSupport::WriteWholeFile("EMPTY.MME", "");
    std::filesystem::create_directories("HOLLOW");
    TestSupport::WriteWholeFile("HOLLOW/INDEX.MME", "");
    const struct {
        const char* path;
        // These two messages start at a fixed column, 42, unlike the file error texts, whose start
        // depends on their length so that they end at column 75.
        const char* message;
    } cases[] = {{"MM\\", "[INDEX.MME not found in this path]"}, {"HOLLOW\\", "[INDEX.MME holds no recipes]"}};
    for (const auto& c : cases) {
        // Both cases write to screen row 10, so the row must be blank before the second one.
        Platform::ClearScreen();
        Path(1, 2) = c.path;
        Database(1, 2);
        EXPECT_TRUE(state.screens.PathError) << c.path;
        ExpectText(state, 10, 42, c.message, Role::Blinking);
    }
    EXPECT_EQ(Listing(), (std::set<std::string>{"EMPTY.MME", "HOLLOW", "HOLLOW/INDEX.MME", "MM"}));
    EXPECT_EQ(TestSupport::ReadWholeFile("HOLLOW/INDEX.MME"), "");
}

TEST_F(PathValidation, DuplicatesShowOnBothAndLeaveNoIndex) {
    std::filesystem::create_directories("MM");
    // The shared directory holds no index yet, so both the duplicate and the missing index could
    // be reported. The duplicate must win, whichever of the two entries is checked.
    Path(1, 1) = "MM\\";
    Path(3, 7) = "MM\\";
    Database(1, 1);
    EXPECT_TRUE(state.screens.PathError);
    ExpectText(state, 9, 60, "[Duplicate Path]", Role::Blinking);
    // The text of a missing index would start at column 42, and the duplicate message starts at
    // 60. The 18 columns from 42 to 59 must therefore be blank.
    EXPECT_EQ(Trimmed(TextAt(9, 42, 18)), "") << "the duplicate message is the only one";
    Database(3, 7);
    EXPECT_TRUE(state.screens.PathError);
    ExpectText(state, 15, 60, "[Duplicate Path]", Role::Blinking);
    EXPECT_EQ(Listing(), (std::set<std::string>{"MM"}));
    // Another spelling of the same directory is a duplicate too; another
    // directory is not.
    MakeDatabase("MM");
    // Both directories get an index, so from here on only the duplicate can make entry 1 fail, and
    // it can pass once entry 3/7 points elsewhere.
    MakeDatabase("OTHER");
    Path(3, 7) = ".\\MM\\";
    Database(1, 1);
    EXPECT_TRUE(state.screens.PathError);
    Path(3, 7) = "OTHER\\";
    Database(1, 1);
    EXPECT_FALSE(state.screens.PathError);
}

TEST_F(PathValidation, IndexFoundWhateverTheCaseOfItsName) {
    std::filesystem::create_directories("recipes/mm");
    // The entry is typed in upper case while directory and index are in lower case on disk. The
    // check has to match each part without regard to case, and the listing shows that it does not
    // rename or add anything to do so.
    TestSupport::WriteWholeFile("recipes/mm/index.mme", std::string(634, 'x'));
    Path(1, 1) = "RECIPES\\MM\\";
    Database(1, 1);
    EXPECT_FALSE(state.screens.PathError);
    EXPECT_EQ(Listing(), (std::set<std::string>{"recipes", "recipes/mm", "recipes/mm/index.mme"}));
}

TEST_F(PathValidation, CurrentDirectoryAsDatabase) {
    TestSupport::WriteWholeFile("INDEX.MME", std::string(634, 'x'));
    Path(1, 1) = ".\\";
    Database(1, 1);
    EXPECT_FALSE(state.screens.PathError);
    // Normal instead of Blinking: this is a notice on an accepted entry, not an error.
    ExpectText(state, 9, 24, "   [INDEX.MME in current directory]", Role::Normal);
}

TEST_F(PathValidation, EmptyFirstEntry) {
    // With messages: the request is shown, the entry passes, an empty index
    // here stays.
    TestSupport::WriteWholeFile("INDEX.MME", "");
    Database(1, 1);
    EXPECT_FALSE(state.screens.PathError);
    ExpectText(state, 9, 24, " [Please enter at least one database location]", Role::Normal);
    EXPECT_EQ(Listing(), (std::set<std::string>{"INDEX.MME"}));
    // Other empty entries pass without a test.
    Platform::ClearScreen();
    // Only the first entry of page 1 is required. An empty entry elsewhere means no database
    // there, so the index in the current directory is not looked at and row 10 stays blank.
    Database(1, 2);
    EXPECT_FALSE(state.screens.PathError);
    EXPECT_EQ(Trimmed(Platform::RowText(10)), "");
    // Without messages it becomes ".\" and fails.
    state.screens.ShowMessages = false;
    // With messages off the empty first entry is tried as the current directory. The index there
    // has no content, so the check fails and the entry keeps the \".\\\" it was tried with.
    Database(1, 1);
    EXPECT_TRUE(state.screens.PathError);
    EXPECT_EQ(Path(1, 1), ".\\");
    EXPECT_EQ(Listing(), (std::set<std::string>{"INDEX.MME"}));
    EXPECT_EQ(TestSupport::ReadWholeFile("INDEX.MME"), "");
    // With a non-empty index here it passes and stays empty.
    TestSupport::WriteWholeFile("INDEX.MME", std::string(634, 'x'));
    // The failed check above left \".\\\" in the entry, so it is emptied again to start from the
    // same case. On success the substitute path is taken back out.
    Path(1, 1) = "";
    Database(1, 1);
    EXPECT_FALSE(state.screens.PathError);
    EXPECT_EQ(Path(1, 1), "");
}

TEST_F(PathValidation, OpenFailuresShowTheirMessageText) {
    struct Case {
        int errorNumber;  // errno injected on the open
        int expected;     // message-table number
        std::string text;
    };
    // Pairs each injected errno with the number kept in LastError and the text shown for it. The
    // text is stored without brackets because its length sets the column.
    const Case cases[] = {
        {ENXIO, 71, "disk not ready"},
        {EACCES, 70, "Permission denied"},
        {ENAMETOOLONG, 64, "Bad Filename"},
        {EISDIR, 75, "Path / File access error"},
    };
    // The database's index is opened for reading; the output directory is
    // asked whether it takes the report.
    MakeDatabase("MM");
    for (const Case& c : cases) {
        // The hook goes by the kind of call alone, so the same object serves the database check
        // and the output check below. Other calls, such as Stat, still work, which keeps the
        // failure at the intended step.
        Faults faults([&](Platform::FileCall call, const std::string&) {
            return call == Platform::FileCall::Open || call == Platform::FileCall::Access ? c.errorNumber : 0;
        });
        Platform::ClearScreen();
        Path(1, 4) = "MM\\";
        Database(1, 4);
        EXPECT_TRUE(state.screens.PathError);
        EXPECT_EQ(state.marks.LastError, c.expected);
        // Right-aligned by length: \"disk not ready\" has 14 characters, so the bracket opens at
        // column 60 and closes at 75.
        ExpectText(state, 12, 74 - static_cast<int>(c.text.size()), "[" + c.text + "]", Role::Blinking);
        state.settings.paths.OutputPath = "MM\\";
        Output();
        EXPECT_TRUE(state.screens.PathError);
        ExpectText(state, 6, 74 - static_cast<int>(c.text.size()), "[" + c.text + "]", Role::Blinking);
    }
    EXPECT_EQ(state.marks.Section, 1) << "the caller's section comes back";
}

// A name that stands for two entries (db and DB, INDEX.MME and index.mme, a
// report's directory): the row says so, naming both, ending where the error
// texts end; long names are cut so that the text starts right of every label,
// the full names kept for a batch run. A path the command line spelled finds
// its own directory.
TEST_F(PathValidation, ANameForTwoEntriesIsRefusedNamingBoth) {
    const std::string longName = "Desserts-And-Cakes-2024";
    // The pairs differ only in case, so these layouts need a file system that keeps such names
    // apart.
    for (const std::string& directory : {std::string("db"), std::string("DB"), longName, std::string("desserts-and-cakes-2024")})
        MakeDatabase(directory);
    MakeDatabase("ONE");
    // MakeDatabase has already put INDEX.MME into ONE, so this second file makes the index
    // ambiguous while the directory's own name is not.
    TestSupport::WriteWholeFile("ONE/index.mme", std::string(634, 'y'));
    std::filesystem::create_directories("out");
    std::filesystem::create_directories("OUT");
    struct Case {
        std::string typed;     // as the path table holds it
        std::string spelled;   // as the command line gave it, or ""
        bool output;
        std::string shown;     // "" when the entry passes
        std::string kept;      // the message kept for a batch run
    };
    // A kept spelling settles the choice only if it matches an entry exactly: \"db/\" and \"DB\"
    // pass, while \"Db/\" matches neither and is refused. For ONE the spelling cannot help, since
    // the clash is inside the directory. A long name is cut to 13 characters plus three dots on
    // screen, but not in the kept message.
    const Case cases[] = {
        {"DB\\", "", false, "[Two names: DB and db]", "[Two names: DB and db]"},
        {"DB\\", "db/", false, "", ""},
        {"DB\\", "DB", false, "", ""},
        {"DB\\", "Db/", false, "[Two names: DB and db]", "[Two names: DB and db]"},
        {"ONE\\", "", false, "[Two names: INDEX.MME and index.mme]", "[Two names: INDEX.MME and index.mme]"},
        {"ONE\\", "one", false, "[Two names: INDEX.MME and index.mme]", "[Two names: INDEX.MME and index.mme]"},
        {"DESSERTS-AND-CAKES-2024\\", "", false, "[Two names: Desserts-And-... and desserts-and-...]",
         "[Two names: Desserts-And-Cakes-2024 and desserts-and-cakes-2024]"},
        {"OUT\\", "", true, "[Two names: OUT and out]", "[Two names: OUT and out]"},
        {"OUT\\", "out", true, "", ""},
    };
    for (ProgramKind kind : AllPrograms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(ProgramName(kind) + " " + c.typed + " " + c.spelled);
            state = FreshState(kind);
            Platform::ClearScreen();
            const std::set<std::string> before = Listing();
            // Bound after the state has been replaced, so that it refers to the paths the check
            // will read.
            std::string& entry = c.output ? state.settings.paths.OutputPath : Path(1, 2);
            entry = c.typed;
            if (!c.spelled.empty()) Shell::KeepSpelling(state.settings.paths, c.typed, c.spelled);
            if (c.output) Output();
            else Database(1, 2);
            EXPECT_EQ(state.screens.PathError, !c.shown.empty());
            // An accepted entry has no message to place, so the column arithmetic below applies to
            // refusals only.
            if (c.shown.empty()) continue;
            EXPECT_EQ(state.screens.PathMessage, c.kept);
            const int lead = kind == ProgramKind::Pondrel ? 1 : 0;
            // The message ends at column 75, or 76 for Pondrel, which places it one column further
            // right. The longest text here has 50 characters and so starts at 75 - 50 + 1 = 26,
            // exactly the lowest column allowed.
            const int column = 75 + lead - static_cast<int>(c.shown.size()) + 1;
            EXPECT_GE(column, 26) << "right of every label";
            ExpectText(state, c.output ? 6 : 10, column, c.shown, Role::Blinking);
            EXPECT_EQ(Listing(), before);
        }
    }
}

TEST_F(PathValidation, AFileThatCannotBeMeasuredIsNeverDeleted) {
    MakeDatabase("MM");
    // Only the size query fails, with the index present and filled. An unknown size must not be
    // taken for an empty or missing index, so the check reports the device error.
    Faults faults([](Platform::FileCall call, const std::string&) { return call == Platform::FileCall::Stat ? EIO : 0; });
    Path(1, 1) = "MM\\";
    Database(1, 1);
    EXPECT_TRUE(state.screens.PathError);
    EXPECT_EQ(state.marks.LastError, 57);
    ExpectText(state, 9, 74 - 16, "[Device i/o error]", Role::Blinking);
    EXPECT_EQ(TestSupport::ReadWholeFile("MM/INDEX.MME").size(), 634u * 2);
}

TEST_F(PathValidation, AFailedDeleteIsAbsorbed) {
    std::filesystem::create_directories("MM");
    // The entry must end with the ordinary missing-index message. An EACCES from a delete must not
    // replace it on the screen.
    Faults faults([](Platform::FileCall call, const std::string&) {
        return call == Platform::FileCall::Delete ? EACCES : 0;
    });
    Path(1, 1) = "MM\\";
    Database(1, 1);
    EXPECT_TRUE(state.screens.PathError);
    ExpectText(state, 9, 42, "[INDEX.MME not found in this path]", Role::Blinking);
}

TEST_F(PathValidation, SweepWithoutMessages) {
    MakeDatabase("A");
    MakeDatabase("B");
    Path(1, 1) = "A\\";
    Path(2, 5) = "B\\";
    state.screens.ActiveWindow = Window::Output;
    Platform::ClearScreen();
    // A sweep that succeeds gives back the window and the message setting it started with, and
    // writes nothing to the screen.
    EXPECT_TRUE(Shell::ValidateAll(state));
    EXPECT_EQ(state.screens.ActiveWindow, Window::Output) << "the window comes back";
    EXPECT_TRUE(state.screens.ShowMessages);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Trimmed(Platform::RowText(row)), "") << "no message at row " << row;

    // Two entries fail, on pages 4 and 5. The sweep must leave the cursor on the first of them,
    // page 4 row 1, with the Databases window active so that the user lands on the entry to
    // correct.
    Path(4, 1) = "NOWHERE\\";
    Path(5, 1) = "ALSO\\NOWHERE\\";
    EXPECT_FALSE(Shell::ValidateAll(state));
    EXPECT_FALSE(state.screens.ShowMessages) << "the redraw shows the row 3 message";
    EXPECT_EQ(state.screens.ActiveWindow, Window::Databases);
    EXPECT_EQ(state.screens.CurrentPage, 4);
    EXPECT_EQ(state.screens.CurrentRow, 1);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Trimmed(Platform::RowText(row)), "") << "no message at row " << row;
    EXPECT_EQ(Listing(), (std::set<std::string>{"A", "A/INDEX.MME", "B", "B/INDEX.MME"}));
}

// What a directory holds, names with sizes (directories -1), not following
// links: the checks must leave it exactly so.
std::map<std::string, std::intmax_t> Contents() {
    std::map<std::string, std::intmax_t> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        // The status of the entry itself, not of a link's target, so a symbolic link counts as a
        // non-file with -1. A FIFO gets -1 as well, and file_size is asked for regular files only,
        // since it fails on other kinds.
        const auto status = entry.symlink_status();
        contents[std::filesystem::relative(entry.path(), ".").string()] =
            std::filesystem::is_regular_file(status) ? static_cast<std::intmax_t>(entry.file_size()) : -1;
    }
    return contents;
}

// Gives the owner every right on the directories under path again, so that
// the scratch directory can be removed.
void OpenUp(const std::string& path) {
    std::error_code ignored;
    // The iterator enters a directory only when it advances, after the body has run, so the rights
    // are back before it descends. Links are skipped because chmod would change their target. The
    // directory named by path itself is left alone.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
        if (entry.is_directory() && !entry.is_symlink()) ::chmod(entry.path().c_str(), 0755);
}

// The row of a database entry's check as the screen shows it, after the
// words "accepted" or "refused".
std::string Outcome(const Shell::ProgramState& state, int screenRow) {
    // Flag and row are joined in one string so that a check run through RunUnprivileged can hand
    // back its whole result as its return value.
    return (state.screens.PathError ? "refused:" : "accepted:") + Trimmed(Platform::RowText(screenRow));
}

std::string Expected(bool refused, const std::string& message, int column) {
    std::string row(80, ' ');
    // Columns count from 1 and string positions from 0, so column 42 is position 41. An empty
    // message skips this step, which lets accepted cases leave their column at 0.
    if (!message.empty()) row.replace(column - 1, message.size(), message);
    return (refused ? "refused:" : "accepted:") + Trimmed(row);
}

// The bracketed text of a failed file call, as the program places it.
std::string Bracketed(ProgramKind kind, const std::string& text) {
    // Pondrel's extra blank moves the bracket one column right while the caller passes the same
    // start column for every program.
    return (kind == ProgramKind::Pondrel ? " [" : "[") + text + "]";
}

// The scratch directory's path as a DOS path from the root, in upper case.
std::string AbsoluteDosPath(const std::string& hostPath) {
    std::string dos;
    for (char c : hostPath) dos += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return dos + "\\";
}

// Every case of a database entry's check: the entry on page 1 row 3
// (screen row 11), another entry on page 2 row 1 where the case needs one.
TEST_F(PathValidation, DatabaseChecksCreateChangeAndDeleteNothing) {
    const std::string denied = "Permission denied";
    const std::string access = "Path / File access error";
    auto database = [](const char* name) { return [name] { MakeDatabase(name); }; };
    auto readOnlyDirectory = [] {
        MakeDatabase("DB");
        ::chmod("DB", 0555);
    };
    // The directory is opened to everyone, so the mode of the index alone decides the result.
    auto withIndexMode = [](::mode_t mode) {
        return [mode] {
            MakeDatabase("DB");
            ::chmod("DB", 0777);
            ::chmod("DB/INDEX.MME", mode);
        };
    };
    auto linkedIndex = [] {
        MakeDatabase("DB");
        std::filesystem::rename("DB/INDEX.MME", "DB/REAL.MME");
        // The target is resolved from the link's own directory, so it is REAL.MME without the DB
        // part.
        std::filesystem::create_symlink("REAL.MME", "DB/INDEX.MME");
    };
    // Both cases that use this hook expect acceptance, which shows that a database check does not
    // depend on whether the place can be written.
    auto readOnlyFileSystem = [](Platform::FileCall call, const std::string&) {
        return call == Platform::FileCall::Access ? EROFS : 0;
    };
    // The defaults describe an accepted entry with no second path, no fault and no message, so a
    // short row in the table below means that the entry must pass.
    struct Case {
        std::string name;
        ProgramKind kind;
        std::function<void()> lay;
        std::string path;
        std::string other = {};
        // Permission bits do not hold back the superuser, so cases that rest on them run with
        // lowered rights even if the tests are started as root.
        bool unprivileged = false;
        std::function<int(Platform::FileCall, const std::string&)> hook = nullptr;
        bool refused = false;
        std::string message = {};
        int column = 0;
    };
    // A symbolic link as index depends on the program: Velmora and Tazorin refuse it, Pondrel
    // accepts it. The number given to ErrorTextColumn is the text's length without brackets, such
    // as 14 for \"Path not found\".
    const Case cases[] = {
        {"missing directory", ProgramKind::Velmora, [] {}, "NOWHERE\\", "", false, nullptr, true,
         Bracketed(ProgramKind::Velmora, "Path not found"), Shell::ErrorTextColumn(14)},
        {"no INDEX.MME", ProgramKind::Tazorin, [] { std::filesystem::create_directories("MM"); }, "MM\\", "", false,
         nullptr, true, "[INDEX.MME not found in this path]", 42},
        {"empty INDEX.MME left in place", ProgramKind::Pondrel,
         [] {
             std::filesystem::create_directories("HOLLOW");
             TestSupport::WriteWholeFile("HOLLOW/INDEX.MME", "");
         },
         "HOLLOW\\", "", false, nullptr, true, "[INDEX.MME holds no recipes]", 42},
        {"FIFO named INDEX.MME", ProgramKind::Pondrel,
         [] {
             // A plain open of a FIFO for reading waits for a writer, and none comes here, so the
             // check has to refuse it without getting stuck.
             std::filesystem::create_directories("PIPE");
             ::mkfifo("PIPE/INDEX.MME", 0644);
         },
         "PIPE\\", "", false, nullptr, true, Bracketed(ProgramKind::Pondrel, access), Shell::ErrorTextColumn(24)},
        {"directory named INDEX.MME", ProgramKind::Velmora,
         [] { std::filesystem::create_directories("DIR/INDEX.MME"); }, "DIR\\", "", false, nullptr, true,
         Bracketed(ProgramKind::Velmora, access), Shell::ErrorTextColumn(24)},
        {"read-only directory, pondrel", ProgramKind::Pondrel, readOnlyDirectory, "DB\\", "", true},
        // Write permission is asked by the run that writes, not by the check.
        {"read-only directory, velmora", ProgramKind::Velmora, readOnlyDirectory, "DB\\", "", true},
        {"read-only directory, tazorin", ProgramKind::Tazorin, readOnlyDirectory, "DB\\", "", true},
        {"read-only file system, pondrel", ProgramKind::Pondrel, database("DB"), "DB\\", "", false,
         readOnlyFileSystem},
        {"read-only file system, velmora", ProgramKind::Velmora, database("DB"), "DB\\", "", false,
         readOnlyFileSystem},
        {"INDEX.MME a symbolic link, velmora", ProgramKind::Velmora, linkedIndex, "DB\\", "", false, nullptr, true,
         "[INDEX.MME is a symbolic link]", 42},
        {"INDEX.MME a symbolic link, tazorin", ProgramKind::Tazorin, linkedIndex, "DB\\", "", false, nullptr, true,
         "[INDEX.MME is a symbolic link]", 42},
        {"INDEX.MME a symbolic link, pondrel", ProgramKind::Pondrel, linkedIndex, "DB\\"},
        {"read-only INDEX.MME, velmora", ProgramKind::Velmora, withIndexMode(0444), "DB\\", "", true},
        {"read-only INDEX.MME, pondrel", ProgramKind::Pondrel, withIndexMode(0444), "DB\\", "", true},
        {"unreadable INDEX.MME", ProgramKind::Pondrel, withIndexMode(0), "DB\\", "", true, nullptr, true,
         Bracketed(ProgramKind::Pondrel, denied), Shell::ErrorTextColumn(17)},
        {"name starting with a digit", ProgramKind::Velmora, database("2024"), "2024\\"},
        {"path through the parent", ProgramKind::Tazorin, database("MAIN"), "..\\{here}\\MAIN\\"},
        {"same directory, two spellings", ProgramKind::Pondrel, database("MAIN"), ".\\MAIN\\", "MAIN\\", false,
         nullptr, true, "[Duplicate Path]", 60},
        {"same directory, from the root", ProgramKind::Velmora, database("MAIN"), "{root}MAIN\\", "main\\",
         false, nullptr, true, "[Duplicate Path]", 60},
        {"same directory, through a link", ProgramKind::Velmora,
         [] {
             MakeDatabase("MAIN");
             std::filesystem::create_directory_symlink("MAIN", "LINK");
         },
         "LINK\\", "MAIN\\", false, nullptr, true, "[Duplicate Path]", 60},
        {"other directory", ProgramKind::Velmora,
         [] {
             // One name begins with the other, so a comparison by prefix would wrongly call these
             // two the same directory.
             MakeDatabase("MAIN");
             MakeDatabase("MAIN2");
         },
         "MAIN\\", "MAIN2\\"},
    };
    ::chmod(scratch.path.c_str(), 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's position in the table gives each one a directory of its own, so files left by
        // one case cannot affect the next.
        const std::string here = "case" + std::to_string(&c - cases);
        std::filesystem::create_directory(here);
        ::chmod(here.c_str(), 0755);
        std::filesystem::current_path(here);
        c.lay();
        // Taken after the layout and before the check, so any difference found later comes from
        // the check.
        const auto before = Contents();
        state = FreshState(c.kind);
        // {here}: the name of the case's directory; {root}: its path from the root.
        auto spelled = [&](std::string path) {
            // The root path is read from the current directory, so this works only after the
            // change into the case's directory. In the eighteenth case, index 17,
            // \"..\\{here}\\MAIN\\\" becomes \"..\\case17\\MAIN\\\".
            for (const auto& [mark, text] : {std::pair<std::string, std::string>{"{here}", here},
                                             {"{root}", AbsoluteDosPath(std::filesystem::current_path())}})
                if (std::size_t at = path.find(mark); at != std::string::npos) path.replace(at, mark.size(), text);
            return path;
        };
        Path(1, 3) = spelled(c.path);
        Path(2, 1) = c.other;
        std::string outcome;
        {
            // The hook covers the check alone and is gone before the contents are compared. A case
            // without a hook installs an empty one, which fails nothing.
            Faults faults(c.hook);
            auto check = [&] {
                Database(1, 3);
                return Outcome(state, 11);
            };
            outcome = c.unprivileged ? TestSupport::RunUnprivileged(check) : check();
        }
        EXPECT_EQ(outcome, Expected(c.refused, c.message, c.column));
        EXPECT_EQ(Contents(), before);
        // Back to the parent first, because the name in here is relative to it.
        std::filesystem::current_path("..");
        OpenUp(here);
    }
}

// The output path's check leaves no report file behind, and takes an output
// directory in any spelling the database checks take.
TEST_F(PathValidation, OutputCheckCreatesNothing) {
    for (ProgramKind kind : AllPrograms) {
        state = FreshState(kind);
        std::filesystem::create_directories("2024/OUT");
        // The last spelling climbs back out of OUT and so means the directory 2024, which exists
        // and must be accepted like the plain forms.
        for (const char* output : {".\\", "2024\\OUT\\", "2024\\OUT\\..\\"}) {
            const auto before = Contents();
            state.settings.paths.OutputPath = output;
            Output();
            EXPECT_FALSE(state.screens.PathError) << output;
            EXPECT_EQ(Contents(), before) << output;
        }
        state.settings.paths.OutputPath = "NOWHERE\\";
        Output();
        EXPECT_TRUE(state.screens.PathError);
        ExpectText(state, 6, Shell::ErrorTextColumn(14), Bracketed(kind, "Path not found"), Role::Blinking);
    }
    ::chmod(scratch.path.c_str(), 0755);
    // The directory stays empty, so it can be removed later without restoring its rights: removing
    // it needs write permission on its parent only.
    std::filesystem::create_directories("RO");
    ::chmod("RO", 0555);
    state = FreshState(ProgramKind::Pondrel);
    state.settings.paths.OutputPath = "RO\\";
    // Run with lowered rights so that mode 0555 really refuses the report. The result comes back
    // as the joined string, compared with the text and column for 17 characters.
    EXPECT_EQ(TestSupport::RunUnprivileged([&] {
                  Output();
                  return Outcome(state, 6);
              }),
              Expected(true, Bracketed(ProgramKind::Pondrel, "Permission denied"), Shell::ErrorTextColumn(17)));
    EXPECT_TRUE(Listing().count("RO") == 1 && !TestSupport::FileExists("RO/DUPES.TXT"));
}

}  // namespace
