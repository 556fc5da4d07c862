// The path checks on disk: what each entry shows, which error numbers come
// through, and that no check leaves a file behind or removes one that holds
// data.
#include "shell/path_validation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/host_files.h"
#include "shell/error_handler.h"
#include "shell/path_table.h"
#include "tests/screen/shell_screen_helpers.h"

namespace {

using namespace ShellTest;
using TestSupport::ProgramKind;
using Shell::Window;

// Fails the calls the hook picks, for the life of the object.
struct Faults {
    explicit Faults(std::function<int(Platform::FileCall, const std::string&)> hook) {
        Platform::SetFaultHook(std::move(hook));
    }
    ~Faults() { Platform::SetFaultHook(nullptr); }
};

struct PathValidation : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    Shell::ProgramState state = FreshState(ProgramKind::Velmora);

    void Database(int page, int row) {
        state.ActiveWindow = Window::Databases;
        Shell::ValidateEntry(state, page, row);
    }
    void Output() {
        state.ActiveWindow = Window::Output;
        Shell::ValidateEntry(state, 1, 1);
    }
    std::string& Path(int page, int row) { return Shell::PathAt(state.paths, page, row); }
};

TEST_F(PathValidation, OutputTestLeavesNoReportBehind) {
    for (ProgramKind kind : AllPrograms) {
        state = FreshState(kind);
        state.paths.OutputPath = "";
        Output();
        EXPECT_EQ(state.paths.OutputPath, ".\\") << "an empty output path becomes the current directory";
        EXPECT_FALSE(state.PathError);
        EXPECT_TRUE(Listing().empty()) << ProgramName(kind);
    }
}

TEST_F(PathValidation, EmptyReportIsRemovedAndAFullOneKept) {
    MakeDatabase("OUT");
    TestSupport::WriteWholeFile("OUT/TITLES.TXT", "");
    state.paths.OutputPath = "OUT\\";
    Output();
    EXPECT_FALSE(state.PathError);
    EXPECT_FALSE(TestSupport::FileExists("OUT/TITLES.TXT"));
    TestSupport::WriteWholeFile("OUT/TITLES.TXT", "kept\r\n");
    Output();
    EXPECT_EQ(TestSupport::ReadWholeFile("OUT/TITLES.TXT"), "kept\r\n");
}

TEST_F(PathValidation, DatabaseDirectoryWithoutIndexGetsNoneLeftBehind) {
    std::filesystem::create_directories("MM");
    TestSupport::WriteWholeFile("EMPTY.MME", "");
    std::filesystem::create_directories("HOLLOW");
    TestSupport::WriteWholeFile("HOLLOW/INDEX.MME", "");
    for (const char* path : {"MM\\", "HOLLOW\\"}) {
        Path(1, 2) = path;
        Database(1, 2);
        EXPECT_TRUE(state.PathError) << path;
        ExpectText(state, 10, 42, "[INDEX.MME not found in this path]", Role::Blinking);
    }
    EXPECT_EQ(Listing(), (std::set<std::string>{"EMPTY.MME", "HOLLOW", "MM"}));
}

TEST_F(PathValidation, DuplicatesShowOnBothAndLeaveNoIndex) {
    std::filesystem::create_directories("MM");
    Path(1, 1) = "MM\\";
    Path(3, 7) = "MM\\";
    Database(1, 1);
    EXPECT_TRUE(state.PathError);
    ExpectText(state, 9, 60, "[Duplicate Path]", Role::Blinking);
    EXPECT_EQ(Trimmed(TextAt(9, 42, 18)), "") << "the duplicate message is the only one";
    Database(3, 7);
    EXPECT_TRUE(state.PathError);
    ExpectText(state, 15, 60, "[Duplicate Path]", Role::Blinking);
    EXPECT_EQ(Listing(), (std::set<std::string>{"MM"}));
    // The comparison is of the texts: another spelling of the same
    // directory is not a duplicate.
    MakeDatabase("MM");
    Path(3, 7) = ".\\MM\\";
    Database(1, 1);
    EXPECT_FALSE(state.PathError);
}

TEST_F(PathValidation, IndexFoundWhateverTheCaseOfItsName) {
    std::filesystem::create_directories("recipes/mm");
    TestSupport::WriteWholeFile("recipes/mm/index.mme", std::string(634, 'x'));
    Path(1, 1) = "RECIPES\\MM\\";
    Database(1, 1);
    EXPECT_FALSE(state.PathError);
    EXPECT_EQ(Listing(), (std::set<std::string>{"recipes", "recipes/mm", "recipes/mm/index.mme"}));
}

TEST_F(PathValidation, CurrentDirectoryAsDatabase) {
    TestSupport::WriteWholeFile("INDEX.MME", std::string(634, 'x'));
    Path(1, 1) = ".\\";
    Database(1, 1);
    EXPECT_FALSE(state.PathError);
    ExpectText(state, 9, 24, "   [INDEX.MME in current directory]", Role::Normal);
}

TEST_F(PathValidation, EmptyFirstEntry) {
    // With messages: the request is shown, the entry passes, an empty index
    // here is removed.
    TestSupport::WriteWholeFile("INDEX.MME", "");
    Database(1, 1);
    EXPECT_FALSE(state.PathError);
    ExpectText(state, 9, 24, " [Please enter at least one database location]", Role::Normal);
    EXPECT_TRUE(Listing().empty());
    // Other empty entries pass without a test.
    Platform::ClearScreen();
    Database(1, 2);
    EXPECT_FALSE(state.PathError);
    EXPECT_EQ(Trimmed(Platform::RowText(10)), "");
    // Without messages it becomes ".\" and fails.
    state.ShowMessages = false;
    Database(1, 1);
    EXPECT_TRUE(state.PathError);
    EXPECT_EQ(Path(1, 1), ".\\");
    EXPECT_TRUE(Listing().empty());
    // With a non-empty index here it passes and stays empty.
    TestSupport::WriteWholeFile("INDEX.MME", std::string(634, 'x'));
    Path(1, 1) = "";
    Database(1, 1);
    EXPECT_FALSE(state.PathError);
    EXPECT_EQ(Path(1, 1), "");
}

TEST_F(PathValidation, OpenFailuresShowTheirMessageText) {
    struct Case {
        int errorNumber;  // errno injected on the open
        int expected;     // message-table number
        std::string text;
    };
    const Case cases[] = {
        {ENXIO, 71, "disk not ready"},
        {EACCES, 70, "Permission denied"},
        {ENAMETOOLONG, 64, "Bad Filename"},
        {EISDIR, 75, "Path / File access error"},
    };
    std::filesystem::create_directories("MM");
    for (const Case& c : cases) {
        Faults faults([&](Platform::FileCall call, const std::string&) {
            return call == Platform::FileCall::Open ? c.errorNumber : 0;
        });
        Platform::ClearScreen();
        Path(1, 4) = "MM\\";
        Database(1, 4);
        EXPECT_TRUE(state.PathError);
        EXPECT_EQ(state.LastError, c.expected);
        ExpectText(state, 12, 74 - static_cast<int>(c.text.size()), "[" + c.text + "]", Role::Blinking);
        state.paths.OutputPath = "MM\\";
        Output();
        EXPECT_TRUE(state.PathError);
        ExpectText(state, 6, 74 - static_cast<int>(c.text.size()), "[" + c.text + "]", Role::Blinking);
    }
    EXPECT_EQ(state.Section, 1) << "the caller's section comes back";
}

TEST_F(PathValidation, AFileThatCannotBeMeasuredIsNeverDeleted) {
    MakeDatabase("MM");
    Faults faults([](Platform::FileCall call, const std::string&) { return call == Platform::FileCall::Stat ? EIO : 0; });
    Path(1, 1) = "MM\\";
    Database(1, 1);
    EXPECT_TRUE(state.PathError);
    EXPECT_EQ(state.LastError, 57);
    ExpectText(state, 9, 74 - 16, "[Device i/o error]", Role::Blinking);
    EXPECT_EQ(TestSupport::ReadWholeFile("MM/INDEX.MME").size(), 634u * 2);
}

TEST_F(PathValidation, AFailedDeleteIsAbsorbed) {
    std::filesystem::create_directories("MM");
    Faults faults([](Platform::FileCall call, const std::string&) {
        return call == Platform::FileCall::Delete ? EACCES : 0;
    });
    Path(1, 1) = "MM\\";
    Database(1, 1);
    EXPECT_TRUE(state.PathError);
    ExpectText(state, 9, 42, "[INDEX.MME not found in this path]", Role::Blinking);
}

TEST_F(PathValidation, SweepWithoutMessages) {
    MakeDatabase("A");
    MakeDatabase("B");
    Path(1, 1) = "A\\";
    Path(2, 5) = "B\\";
    state.ActiveWindow = Window::Output;
    Platform::ClearScreen();
    EXPECT_TRUE(Shell::ValidateAll(state));
    EXPECT_EQ(state.ActiveWindow, Window::Output) << "the window comes back";
    EXPECT_TRUE(state.ShowMessages);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Trimmed(Platform::RowText(row)), "") << "no message at row " << row;

    Path(4, 1) = "NOWHERE\\";
    Path(5, 1) = "ALSO\\NOWHERE\\";
    EXPECT_FALSE(Shell::ValidateAll(state));
    EXPECT_FALSE(state.ShowMessages) << "the redraw shows the row 3 message";
    EXPECT_EQ(state.ActiveWindow, Window::Databases);
    EXPECT_EQ(state.CurrentPage, 4);
    EXPECT_EQ(state.CurrentRow, 1);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Trimmed(Platform::RowText(row)), "") << "no message at row " << row;
    EXPECT_EQ(Listing(), (std::set<std::string>{"A", "A/INDEX.MME", "B", "B/INDEX.MME"}));
}

}  // namespace
