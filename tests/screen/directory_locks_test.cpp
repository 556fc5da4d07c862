// The programs' directory locks as the screens show them: a database another
// program holds is "[In use by another program]" on its row, a rewrite
// refused at the start of the run ends in the error report before anything
// changed, and a working directory in use ends the program before it reads
// or writes a file there. The other program is a lock this test holds: two
// descriptors of one directory conflict within one process as between two.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/directory_lock.h"
#include "platform/screen.h"
#include "shell/flow.h"
#include "shell/path_validation.h"
#include "shell/program_profile.h"
#include "tests/screen/shell_screen_helpers.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace ShellTest;
using Platform::DirectoryLock;
using Platform::LockKind;
using Platform::LockResult;
using TestSupport::FileExists;
using TestSupport::ReadWholeFile;

std::string Padded(std::string text) {
    text.resize(80, ' ');
    return text;
}

// The parameter file of a program with its default settings, the output in
// the current directory and the one database DB\.
void WriteParameterFile(const Shell::ProgramProfile& profile) {
    std::string text;
    for (const std::string& value : profile.defaultOptionValues) text += value + "\r\n";
    text += ".\\\r\nDB\\\r\n";
    for (int i = 1; i < 90; ++i) text += "\r\n";
    TestSupport::WriteWholeFile(profile.parameterFileName, text);
}

// Another program's lock on a directory.
DirectoryLock HeldBy(const std::string& dosDirectory, LockKind kind) {
    DirectoryLock lock;
    EXPECT_EQ(Platform::TryLockDirectory(dosDirectory, kind, lock), LockResult::Taken) << dosDirectory;
    return lock;
}

struct PathCheckLocks : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    Platform::DirectoryLocks locks;

    Shell::ProgramState Checked(ProgramKind kind) {
        Shell::ProgramState state = FreshState(kind);
        state.settings.locks = &locks;
        Shell::PathAt(state.settings.paths, 1, 1) = "DB\\";
        state.screens.ActiveWindow = Shell::Window::Databases;
        Shell::ValidateEntry(state, 1, 1);
        return state;
    }
};

// Rewritten by another program, or its working directory: in use for all
// three; only read by another: not in use at the check.
TEST_F(PathCheckLocks, ADatabaseAnotherProgramHoldsIsInUseOnItsRow) {
    MakeDatabase("DB");
    const std::string absolute = "\\" + std::filesystem::current_path().relative_path().string() + "\\DB\\";
    const struct {
        const char* what;
        std::string spelling;
        LockKind kind;
        bool inUse;
    } cases[] = {
        {"held exclusively", "DB\\", LockKind::Exclusive, true},
        {"held exclusively under another spelling", absolute, LockKind::Exclusive, true},
        {"held exclusively in another case", "db\\", LockKind::Exclusive, true},
        {"read by another", "DB\\", LockKind::Shared, false},
    };
    for (ProgramKind kind : AllPrograms)
        for (const auto& c : cases) {
            SCOPED_TRACE(ProgramName(kind) + ", " + c.what);
            Platform::ReleaseLocks(locks);
            DirectoryLock other = HeldBy(c.spelling, c.kind);
            Shell::ProgramState state = Checked(kind);
            EXPECT_EQ(state.screens.PathError, c.inUse);
            const std::string message = state.settings.profile->pathErrorLead + "In use by another program]";
            const int column = Shell::ErrorTextColumn(static_cast<int>(std::string("In use by another program").size()));
            if (c.inUse) {
                ExpectText(state, 9, column, message, Role::Blinking);
                EXPECT_EQ(Trimmed(TextAt(9, column + static_cast<int>(message.size()))), "");
            } else {
                EXPECT_EQ(Trimmed(TextAt(9, 24)), "") << "a message where none belongs";
            }
        }
}

// A check that passes holds nothing: another program can take the
// directory for itself right after it. The F5 sweep stops on a row in use;
// a batch run's sweep leaves that to the start of its run.
TEST_F(PathCheckLocks, ACheckedDatabaseIsNotHeldAndTheSweepStopsOnOneInUse) {
    MakeDatabase("DB");
    MakeDatabase("BUSY");
    Shell::ProgramState state = Checked(ProgramKind::Velmora);
    ASSERT_FALSE(state.screens.PathError);
    {
        DirectoryLock other;
        EXPECT_EQ(Platform::TryLockDirectory("DB\\", LockKind::Exclusive, other), LockResult::Taken);
    }

    DirectoryLock busy = HeldBy("BUSY\\", LockKind::Exclusive);
    Shell::PathAt(state.settings.paths, 1, 2) = "BUSY\\";
    EXPECT_FALSE(Shell::ValidateAll(state));
    EXPECT_EQ(state.screens.CurrentRow, 2);
    EXPECT_EQ(state.screens.ActiveWindow, Shell::Window::Databases);
    EXPECT_EQ(state.screens.PathMessage, "[In use by another program]");

    state.settings.Batch = true;
    EXPECT_TRUE(Shell::ValidateAll(state));
    EXPECT_TRUE(locks.held.empty()) << "a path check kept a lock";
}

// A whole program, in-process: another program reads DB\ (a shared lock),
// so the path checks pass, but velmora's sort and tazorin's zap need it to
// themselves: the run ends in the error report before any database file is
// made or changed. pondrel, which only reads, runs.
TEST(RunLocks, ADatabaseAnotherProgramReadsIsNotRewritten) {
    for (ProgramKind kind : AllPrograms) {
        SCOPED_TRACE(ProgramName(kind));
        TestSupport::ScratchDirectory scratch;
        TestSupport::WriteIndex("DB", {TestSupport::MakeHeader(), TestSupport::MakeRecord("Pie", {"Pies"}),
                                       TestSupport::MakeRecord("Apple Pie", {"Pies"})});
        const std::string index = ReadWholeFile("DB/INDEX.MME");
        const Shell::ProgramProfile& profile = ProfileOf(kind);
        WriteParameterFile(profile);
        DirectoryLock other = HeldBy("DB\\", LockKind::Shared);
        ScriptedKeys keys({" ", F(5), Enter});
        const int status = Shell::RunProgram(profile);
        if (kind == ProgramKind::Pondrel) {
            EXPECT_EQ(status, 0);
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(Platform::RowText(5), Padded("An error has occured:  70 ,in section:  3000 "));
        EXPECT_EQ(Platform::RowText(7), Padded("The error reported was: \"Permission denied\""));
        EXPECT_EQ(Platform::RowText(9), Padded("The path concerned was: \"DB\\\""));
        EXPECT_EQ(Platform::RowText(10), Padded(""));
        EXPECT_EQ(Platform::RowText(11), Padded("It is in use by another program: nothing in it was changed."));
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), index);
        std::set<std::string> expected = {"DB", "DB/INDEX.MME", profile.parameterFileName};
        EXPECT_EQ(Listing(), expected) << "a file was made";
    }
}

// A working directory another program of the suite works in: the program
// ends before it reads, creates or deletes a file there (an empty
// colors.mmf, which start-up would delete, stays; no parameter file is
// made).
TEST(RunLocks, AWorkingDirectoryInUseEndsTheProgramAtOnce) {
    for (ProgramKind kind : AllPrograms)
        for (LockKind held : {LockKind::Exclusive, LockKind::Shared}) {
            SCOPED_TRACE(ProgramName(kind) + (held == LockKind::Shared ? ", read" : ", worked in"));
            TestSupport::ScratchDirectory scratch;
            TestSupport::WriteWholeFile("colors.mmf", "");
            MakeDatabase("DB");
            const std::set<std::string> before = Listing();
            DirectoryLock other = HeldBy(".\\", held);
            ScriptedKeys keys({" "});
            EXPECT_EQ(Shell::RunProgram(ProfileOf(kind)), 1);
            EXPECT_EQ(Platform::RowText(5), Padded("An error has occured:  70 ,in section:  1 "));
            EXPECT_EQ(Platform::RowText(7), Padded("The error reported was: \"Permission denied\""));
            EXPECT_EQ(Platform::RowText(9), Padded("The path concerned was: \".\\\""));
            EXPECT_EQ(Platform::RowText(11), Padded("It is in use by another program: nothing in it was changed."));
            EXPECT_EQ(Listing(), before);
        }
}

// The locks go with the program: after its run another program can have
// its working directory and its databases.
TEST(RunLocks, TheLocksEndWithTheProgram) {
    TestSupport::ScratchDirectory scratch;
    MakeDatabase("DB");
    const Shell::ProgramProfile& profile = ProfileOf(ProgramKind::Tazorin);
    WriteParameterFile(profile);
    {
        ScriptedKeys keys({" ", F(5), Enter});
        EXPECT_EQ(Shell::RunProgram(profile), 0);
    }
    DirectoryLock directory, database;
    EXPECT_EQ(Platform::TryLockDirectory(".\\", LockKind::Exclusive, directory), LockResult::Taken);
    EXPECT_EQ(Platform::TryLockDirectory("DB\\", LockKind::Exclusive, database), LockResult::Taken);
}

}  // namespace
