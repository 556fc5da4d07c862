// Whole runs of velmora and tazorin in which someone else changes a
// database's INDEX.MME while the run works on it (the recipe manager, which
// knows no lock, adding a recipe; or a copy put in its place): at the
// creation of INDEX.NEW, at its first write, and for velmora between the
// work file of titles and the rewrite. The changed index is kept with that
// change, no INDEX.NEW is left, its backup and kept generations are as
// before, the databases before it stay rewritten and those after it
// untouched, and the error report says what happened. And the same for an
// edit in place right before and right after the rename of INDEX.NEW over
// INDEX.MME, through a descriptor opened before it: the edited file is put
// back as INDEX.MME, and the backup made of it is gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/host_files.h"
#include "platform/screen.h"
#include "tests/faults/collection_checks.h"
#include "tests/faults/fault_collection.h"
#include "tests/faults/run_harness.h"
#include "tests/support/scratch_directory.h"

namespace {

using FaultTest::EndsWith;
using FaultTest::Padded;
using FaultTest::Program;
using Platform::FileCall;
using TestSupport::FileExists;
using TestSupport::ReadWholeFile;

struct ObserverGuard {
    ~ObserverGuard() { FaultTest::SetCallObserver(nullptr); }
};

enum class Edit { RecipeAdded, ReplacedByACopy };

// The outside change of an index: a recipe appended, or the file replaced
// by another of the same size (a new inode).
void ChangeIndex(const FaultTest::Database& database, Edit edit, const std::string& changed) {
    if (edit == Edit::RecipeAdded) {
        TestSupport::WriteWholeFile(database.IndexPath(), changed);
        return;
    }
    const std::string copy = database.hostDirectory + "/COPY.TMP";
    TestSupport::WriteWholeFile(copy, changed);
    std::rename(copy.c_str(), database.IndexPath().c_str());
}

TEST(ChangedDuringRun, TheChangedIndexIsKeptAndTheRunEndsWithTheReport) {
    const struct Case {
        const char* what;
        Program program;
        int section;
        Edit edit;
        // Whether the call is the moment of the change (DB2's files).
        std::function<bool(FileCall, const std::string&, int& seen)> moment;
    } cases[] = {
        {"velmora, a recipe added at the creation of INDEX.NEW", Program::Velmora, 3200, Edit::RecipeAdded,
         [](FileCall call, const std::string& path, int&) { return call == FileCall::Open && EndsWith(path, "DB2/INDEX.NEW"); }},
        {"velmora, a copy put in place at the first write of INDEX.NEW", Program::Velmora, 3200, Edit::ReplacedByACopy,
         [](FileCall call, const std::string& path, int&) { return call == FileCall::Write && EndsWith(path, "DB2/INDEX.NEW"); }},
        {"velmora, a recipe added after the work file was built from the index", Program::Velmora, 3200,
         Edit::RecipeAdded,
         [](FileCall call, const std::string& path, int& seen) {
             return call == FileCall::Open && EndsWith(path, "DB2/INDEX.MME") && ++seen == 2;
         }},
        {"tazorin, a recipe added at the creation of INDEX.NEW", Program::Tazorin, 3100, Edit::RecipeAdded,
         [](FileCall call, const std::string& path, int&) { return call == FileCall::Open && EndsWith(path, "DB2/INDEX.NEW"); }},
        {"tazorin, a copy put in place at the first write of INDEX.NEW", Program::Tazorin, 3100, Edit::ReplacedByACopy,
         [](FileCall call, const std::string& path, int&) { return call == FileCall::Write && EndsWith(path, "DB2/INDEX.NEW"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::ScratchDirectory scratch;
        const FaultTest::Setup setup = FaultTest::MakeSetup(c.program, 110, 5);
        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(c.program, setup.databases);
        const FaultTest::Database& second = setup.databases[1];
        // One recipe more (a copy of the first), or the same length with the
        // last recipe's title changed.
        std::string changed = snapshot.before[1];
        if (c.edit == Edit::RecipeAdded) changed += changed.substr(634, 634);
        else changed[changed.size() - 634 + 1] ^= 0x20;
        const FaultTest::KeptFiles keptBefore = FaultTest::TakeKeptFiles(second);
        const std::string catalogueBefore = ReadWholeFile(second.hostDirectory + "/INDEX.GEN");

        int seen = 0;
        bool changedNow = false;
        ObserverGuard guard;
        FaultTest::SetCallObserver([&](FileCall call, const std::string& path) {
            if (changedNow || !c.moment(call, path, seen)) return;
            changedNow = true;
            ChangeIndex(second, c.edit, changed);
        });
        const FaultTest::RunResult run = FaultTest::RunInProcess(c.program);
        FaultTest::SetCallObserver(nullptr);
        ASSERT_TRUE(changedNow) << "the moment never came";

        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Platform::RowText(5),
                  Padded("An error has occured:  75 ,in section:  " + std::to_string(c.section) + " "));
        EXPECT_EQ(Platform::RowText(7), Padded("The error reported was: \"Path / File access error\""));
        EXPECT_EQ(Platform::RowText(9), Padded("The path concerned was: \"DB2\\INDEX.MME\""));
        EXPECT_EQ(Platform::RowText(11),
                  Padded("It was changed by another program during the run: it was kept as it is."));
        EXPECT_EQ(run.descriptorsLeft, 0);

        // DB1 done before, DB2 as the other program left it, Db3 not begun.
        EXPECT_EQ(FaultTest::FirstDifference(ReadWholeFile(setup.databases[0].IndexPath()), snapshot.rewritten[0]), "");
        EXPECT_EQ(FaultTest::FirstDifference(ReadWholeFile(second.IndexPath()), changed), "") << "the change was lost";
        EXPECT_FALSE(FileExists(second.NewPath())) << "INDEX.NEW left";
        EXPECT_EQ(ReadWholeFile(second.BackupPath()), snapshot.backups[1]) << "the backup was replaced";
        const FaultTest::KeptFiles keptAfter = FaultTest::TakeKeptFiles(second);
        EXPECT_TRUE(keptAfter.files == keptBefore.files) << "the kept generations changed";
        EXPECT_EQ(ReadWholeFile(second.hostDirectory + "/INDEX.GEN"), catalogueBefore);
        EXPECT_EQ(FaultTest::FirstDifference(ReadWholeFile(setup.databases[2].IndexPath()), snapshot.before[2]), "");

        // The next run takes the index as it is now.
        const FaultTest::Snapshot next = FaultTest::TakeSnapshot(c.program, setup.databases);
        EXPECT_EQ(FaultTest::RunInProcess(c.program).status, 0) << "the next run did not complete";
        FaultTest::CheckDatabases(setup.databases, next, true);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(ChangedDuringRun, AnIndexEditedInPlaceAtTheRenameIsPutBack) {
    const struct Case {
        const char* what;
        Program program;
        int section;
        bool afterRename;  // the edit comes at the directory's sync after the rename, else right before it
        bool recipeAdded;  // else a title changed, the same size
    } cases[] = {
        {"velmora, a title changed right before the rename", Program::Velmora, 3200, false, false},
        {"velmora, a recipe added right after the rename", Program::Velmora, 3200, true, true},
        {"tazorin, a recipe added right before the rename", Program::Tazorin, 3100, false, true},
        {"tazorin, a title changed right after the rename", Program::Tazorin, 3100, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::ScratchDirectory scratch;
        const FaultTest::Setup setup = FaultTest::MakeSetup(c.program, 110, 5);
        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(c.program, setup.databases);
        const FaultTest::Database& second = setup.databases[1];
        std::string changed = snapshot.before[1];
        if (c.recipeAdded) changed += changed.substr(634, 634);
        else changed[changed.size() - 634 + 1] ^= 0x20;
        const std::string edit = c.recipeAdded ? changed.substr(snapshot.before[1].size()) : changed.substr(changed.size() - 634 + 1, 1);
        const std::size_t at = c.recipeAdded ? snapshot.before[1].size() : changed.size() - 634 + 1;
        const FaultTest::KeptFiles keptBefore = FaultTest::TakeKeptFiles(second);
        const std::string catalogueBefore = ReadWholeFile(second.hostDirectory + "/INDEX.GEN");

        // The other program's descriptor, opened on INDEX.MME before the rename.
        int descriptor = -1;
        bool changedNow = false;
        ObserverGuard guard;
        FaultTest::SetCallObserver([&](FileCall call, const std::string& path) {
            if (changedNow) return;
            if (descriptor < 0 && call == FileCall::Rename && EndsWith(path, "DB2/INDEX.MME"))
                descriptor = ::open(second.IndexPath().c_str(), O_RDWR);
            if (descriptor < 0 || (c.afterRename && !(call == FileCall::Sync && EndsWith(path, "DB2")))) return;
            changedNow = true;
            EXPECT_EQ(::pwrite(descriptor, edit.data(), edit.size(), static_cast<off_t>(at)), static_cast<ssize_t>(edit.size()));
            ::close(descriptor);
        });
        const FaultTest::RunResult run = FaultTest::RunInProcess(c.program);
        FaultTest::SetCallObserver(nullptr);
        ASSERT_TRUE(changedNow) << "the moment never came";

        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Platform::RowText(5),
                  Padded("An error has occured:  75 ,in section:  " + std::to_string(c.section) + " "));
        EXPECT_EQ(Platform::RowText(9), Padded("The path concerned was: \"DB2\\INDEX.MME\""));
        EXPECT_EQ(Platform::RowText(11),
                  Padded("It was changed by another program during the run: it was kept as it is."));
        EXPECT_EQ(run.descriptorsLeft, 0);

        EXPECT_EQ(FaultTest::FirstDifference(ReadWholeFile(setup.databases[0].IndexPath()), snapshot.rewritten[0]), "");
        EXPECT_EQ(FaultTest::FirstDifference(ReadWholeFile(second.IndexPath()), changed), "") << "the edit was lost";
        EXPECT_FALSE(FileExists(second.NewPath())) << "INDEX.NEW left";
        EXPECT_FALSE(FileExists(second.BackupPath())) << "a backup of a replacement taken back";
        EXPECT_TRUE(FaultTest::TakeKeptFiles(second).files == keptBefore.files) << "the kept generations changed";
        EXPECT_EQ(ReadWholeFile(second.hostDirectory + "/INDEX.GEN"), catalogueBefore);
        EXPECT_EQ(FaultTest::FirstDifference(ReadWholeFile(setup.databases[2].IndexPath()), snapshot.before[2]), "");

        const FaultTest::Snapshot next = FaultTest::TakeSnapshot(c.program, setup.databases);
        EXPECT_EQ(FaultTest::RunInProcess(c.program).status, 0) << "the next run did not complete";
        FaultTest::CheckDatabases(setup.databases, next, true);
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
