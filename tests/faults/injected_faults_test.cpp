// Whole runs of velmora, tazorin and pondrel, from the title screen to the
// summary, with one file call failing: the first, the second, ... up to the
// last call of the run driver, each with ENOSPC, EIO and EACCES (reads and
// stats with EIO). After every run each database holds a complete index, the
// old one or the correctly rewritten one; a backup is the previous index;
// nothing is lost; pondrel's databases are untouched; the parameter file is
// whole; the screen shows the error report with the error's number and the
// section it happened in (or the run completed, when the error was one the
// run absorbs); no descriptor is left open. A second run without faults then
// completes from whatever the first one left. Also: the same where hard
// links are refused, over larger databases, before the run (start-up and
// path checks), and the order of the replacement's durable steps.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/screen.h"
#include "shell/message_table.h"
#include "tests/faults/collection_checks.h"
#include "tests/faults/fault_collection.h"
#include "tests/faults/fault_scale.h"
#include "tests/faults/run_harness.h"
#include "tests/support/scratch_directory.h"

namespace {

using FaultTest::EndsWith;
using FaultTest::Padded;
using FaultTest::Database;
using FaultTest::Program;
using FaultTest::RunInProcess;
using FaultTest::RunResult;
using FaultTest::TracedCall;
using Platform::FileCall;
using TestSupport::ReadWholeFile;

std::string Named(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sections a failing call may be reported in, from the file it names
// and whether the rewrites were over when it came.
std::set<int> SectionsFor(Program program, const std::string& path, bool afterRewrites) {
    const std::string name = Named(path);
    // A database directory itself (a name without an extension) is looked
    // at by the start of a run that rewrites it, in the driver's section.
    const bool directory = name.find('.') == std::string::npos;
    if (program == Program::Velmora) {
        if (!afterRewrites) return directory ? std::set<int>{3000, 3200} : std::set<int>{3200};
        if (name == "TITLES.TXT") return {3300};
        if (name == "TMP001.TXT") return {3100, 3200};
        if (EndsWith(name, "INDEX.MME") || EndsWith(name, "index.mme")) return {3100};
        return {3200, 3300, 3000};  // the sorted file and the sort's run files
    }
    if (program == Program::Tazorin) {
        if (!afterRewrites && directory) return {3000, 3100};
        if (!afterRewrites || name == "CAT.TXT") return {3100};
        return {3300};  // the no-category list
    }
    if (name == "DUPES.TXT") return {3400};
    if (name == "TITLES.TXT") return {3300};
    if (name == "TMP001.TXT") return {3100, 3200};
    if (name == "TMP001.SRT") return {3200, 3300, 3400, 3000};
    return {3100};  // the indexes, read for the gathering
}

bool IsParameterFile(const std::string& path) {
    const std::string name = Named(path);
    return name.rfind("VELM.", 0) == 0 || name.rfind("TAZO.", 0) == 0 || name.rfind("PONR.", 0) == 0;
}

// The section of a program's rewrites of the indexes.
int RewriteSection(Program program) {
    if (program == Program::Velmora) return 3200;
    if (program == Program::Tazorin) return 3100;
    return -1;
}

// The index of the first call after the last step of the last replacement.
// The files of the kept generations (INDEX.ORG, INDEX.001-999, INDEX.GEN and
// its INDEX.GNW, INDEX.CPY) are the replacement's files too; so is an index
// read in the rewrites' section, for a rewrite that changes nothing and
// never creates INDEX.NEW.
std::size_t EndOfRewrites(Program program, const std::vector<TracedCall>& trace, const std::vector<Database>& databases) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const std::string& path = trace[i].path;
        bool replacement = EndsWith(path, "INDEX.NEW") || EndsWith(path, "INDEX.BAK") ||
                           FaultTest::IsGenerationStoreName(Named(path)) || trace[i].call == FileCall::Rename;
        for (const auto& database : databases)
            replacement = replacement || path == database.hostDirectory ||
                          (path == database.IndexPath() && trace[i].section == RewriteSection(program));
        if (replacement && !IsParameterFile(path)) end = i + 1;
    }
    return end;
}

std::string MessageOf(int number) { return Shell::MessageText(number); }

void CheckErrorReport(int number, int section) {
    EXPECT_EQ(Platform::RowText(5), Padded("An error has occured:  " + std::to_string(number) + " ,in section:  " +
                                           std::to_string(section) + " "));
    EXPECT_EQ(Platform::RowText(7), Padded("The error reported was: \"" + MessageOf(number) + "\""));
}

struct ErrorCase {
    const char* name;
    int errnoValue;
    int error;
};
const std::vector<ErrorCase> Errors = {{"ENOSPC", ENOSPC, 61}, {"EIO", EIO, 57}, {"EACCES", EACCES, 70}};

// Every injection point of one program with one errno; total: the count of
// points tried.
// With several errors, the points take them in turn; recipes: per database;
// stride: every stride-th point is tried.
// linkRefusal: every hard link refused with it, so that backups are copied.
// rewrittenBefore: the collection is run over once without faults first, so
// that the run tried is one that finds nothing to change.
void TryEveryCall(Program program, FaultTest::CallClass callClass, const std::vector<ErrorCase>& errors, int& total,
                  int recipes = 110, int stride = 1, int linkRefusal = 0, bool rewrittenBefore = false) {
    std::vector<TracedCall> cleanTrace;
    std::size_t endOfRewrites = 0;
    {
        TestSupport::ScratchDirectory scratch;
        FaultTest::Setup setup = FaultTest::MakeSetup(program, recipes, 5);
        if (rewrittenBefore) {
            ASSERT_EQ(RunInProcess(program, 0, 0, callClass, linkRefusal).status, 0);
        }
        RunResult clean = RunInProcess(program, 0, 0, callClass, linkRefusal);
        EXPECT_EQ(clean.status, 0);
        cleanTrace = clean.trace;
        total = static_cast<int>(cleanTrace.size());
        endOfRewrites = EndOfRewrites(program, cleanTrace, setup.databases);
        if (std::getenv("FAULT_TRACE")) {
            for (std::size_t i = 0; i < cleanTrace.size(); ++i)
                std::printf("%3zu %d %s %d%s\n", i + 1, static_cast<int>(cleanTrace[i].call), cleanTrace[i].path.c_str(),
                            cleanTrace[i].section, i + 1 == endOfRewrites ? "  <- end of rewrites" : "");
        }
    }
    EXPECT_GT(total, 10);
    stride *= FaultTest::SweepStride();
    for (int failing = 1; failing <= total; failing += stride) {
        const int errnoValue = errors[static_cast<std::size_t>(failing) % errors.size()].errnoValue;
        const int expectedError = errors[static_cast<std::size_t>(failing) % errors.size()].error;
        TestSupport::ScratchDirectory scratch;
        FaultTest::Setup setup = FaultTest::MakeSetup(program, recipes, 5);
        if (rewrittenBefore) {
            ASSERT_EQ(RunInProcess(program, 0, 0, callClass, linkRefusal).status, 0);
        }
        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(program, setup.databases);
        const auto databaseFiles = FaultTest::DatabaseFiles(setup);
        const std::string parameters = ReadWholeFile(setup.parameterFile);
        RunResult run = RunInProcess(program, failing, errnoValue, callClass, linkRefusal);
        const TracedCall& failed = cleanTrace[static_cast<std::size_t>(failing) - 1];
        SCOPED_TRACE("call " + std::to_string(failing) + " of " + std::to_string(total) + " (" + failed.path +
                     "), errno " + std::to_string(errnoValue));
        ASSERT_FALSE(run.keysRanOut);
        ASSERT_GE(run.trace.size(), static_cast<std::size_t>(failing)) << "the run took another road";
        const TracedCall& seen = run.trace[static_cast<std::size_t>(failing) - 1];
        ASSERT_EQ(seen.path, failed.path) << "the run took another road";
        EXPECT_EQ(run.descriptorsLeft, 0) << "descriptors left open";

        const bool absorbed = IsParameterFile(failed.path);
        if (absorbed) {
            EXPECT_EQ(run.status, 0) << "a failed parameter save must not stop the run";
        } else {
            EXPECT_EQ(run.status, 1) << "a failure passed over as success";
            if (run.status == 1) {
                CheckErrorReport(expectedError, seen.section);
                EXPECT_TRUE(SectionsFor(program, failed.path, failing > static_cast<int>(endOfRewrites)).count(seen.section))
                    << "section " << seen.section;
            }
        }
        // The save writes the values it loaded: a failed save leaves the
        // previous file whole, so either way it reads the same.
        EXPECT_EQ(ReadWholeFile(setup.parameterFile), parameters) << "the parameter file was damaged";
        if (program == Program::Pondrel)
            EXPECT_TRUE(FaultTest::DatabaseFiles(setup) == databaseFiles) << "a database file was written";
        else
            FaultTest::CheckDatabases(setup.databases, snapshot, run.status == 0);
        if (run.status == 0) {
            EXPECT_EQ(FaultTest::Listing(), FaultTest::CompletedListing(setup));
        }

        // The next run completes from whatever this one left.
        const FaultTest::Snapshot second = FaultTest::TakeSnapshot(program, setup.databases);
        RunResult again = RunInProcess(program, 0, 0, FaultTest::CallClass::Changing, linkRefusal);
        EXPECT_EQ(again.status, 0) << "the next run did not complete";
        if (program == Program::Pondrel)
            EXPECT_TRUE(FaultTest::DatabaseFiles(setup) == databaseFiles) << "a database file was written";
        else
            FaultTest::CheckDatabases(setup.databases, second, true);
        EXPECT_EQ(FaultTest::Listing(), FaultTest::CompletedListing(setup));
        if (program == Program::Velmora) {
            std::vector<std::string> sorted;
            for (const auto& database : setup.databases) sorted.push_back(ReadWholeFile(database.IndexPath()));
            EXPECT_EQ(FaultTest::FirstLineDifference(ReadWholeFile("TITLES.TXT"), FaultTest::TitleList(setup.databases, sorted)), "");
        }
        if (::testing::Test::HasFailure()) return;  // one failing point tells enough
    }
}

void TryEveryCallWithEachError(Program program) {
    using FaultTest::CallClass;
    for (const auto& e : Errors) {
        int tried = 0;
        TryEveryCall(program, CallClass::Changing, {e}, tried);
        std::printf("%s: %d injection points tried with %s\n", FaultTest::NameOf(program), tried, e.name);
        if (::testing::Test::HasFailure()) return;
    }
    int tried = 0;
    TryEveryCall(program, CallClass::Looking, {Errors[1]}, tried);
    std::printf("%s: %d reads and stats failed in turn with EIO\n", FaultTest::NameOf(program), tried);
}

TEST(InjectedFaults, VelmoraAtEveryFileCall) { TryEveryCallWithEachError(Program::Velmora); }

TEST(InjectedFaults, TazorinAtEveryFileCall) { TryEveryCallWithEachError(Program::Tazorin); }

// pondrel never writes a database file, whatever fails: bytes and
// modification times are the same after the run and after the next one.
TEST(InjectedFaults, PondrelAtEveryFileCall) { TryEveryCallWithEachError(Program::Pondrel); }

// Failures before the run: the start-up (colour file, parameter file) and
// the checks of the path screen. Each ends in the error report, is absorbed
// (a path check that fails marks its path, and the run does not start), or
// the run completes; until a run starts no file of a database changes and no
// file is left behind.
void TryEveryCallBeforeTheRun(Program program, const ErrorCase& error, int& tried, int& reported, int& stopped) {
    std::vector<TracedCall> before;
    {
        TestSupport::ScratchDirectory scratch;
        FaultTest::MakeSetup(program, 110, 5);
        RunResult clean = RunInProcess(program, 0, 0, FaultTest::CallClass::Changing, 0, true);
        ASSERT_EQ(clean.status, 0);
        for (const auto& call : clean.trace)
            if (call.section == -1) before.push_back(call);
        if (std::getenv("FAULT_TRACE"))
            for (const auto& call : before) std::printf("before the run: %d %s\n", static_cast<int>(call.call), call.path.c_str());
    }
    ASSERT_FALSE(before.empty());
    for (int failing = 1; failing <= static_cast<int>(before.size()); ++failing) {
        SCOPED_TRACE("call " + std::to_string(failing) + " before the run (" + before[failing - 1].path + "), " +
                     error.name);
        TestSupport::ScratchDirectory scratch;
        FaultTest::Setup setup = FaultTest::MakeSetup(program, 110, 5);
        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(program, setup.databases);
        const auto databaseFiles = FaultTest::DatabaseFiles(setup);
        const std::vector<std::string> listing = FaultTest::Listing();
        RunResult run = RunInProcess(program, failing, error.errnoValue, FaultTest::CallClass::Changing, 0, true);
        ++tried;
        EXPECT_EQ(run.descriptorsLeft, 0) << "descriptors left open";
        if (run.status == 0) {
            if (program != Program::Pondrel) FaultTest::CheckDatabases(setup.databases, snapshot, true);
            EXPECT_EQ(FaultTest::Listing(), FaultTest::CompletedListing(setup));
            continue;
        }
        if (run.keysRanOut) {
            ++stopped;
        } else {
            ++reported;
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(Platform::RowText(5).substr(0, 26), "An error has occured:  " + std::to_string(error.error) + " ");
        }
        EXPECT_TRUE(FaultTest::DatabaseFiles(setup) == databaseFiles) << "a database changed before the run";
        EXPECT_EQ(FaultTest::Listing(), listing) << "files left behind";
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(InjectedFaults, BeforeTheRunAtEveryFileCall) {
    for (Program program : {Program::Velmora, Program::Tazorin, Program::Pondrel}) {
        int tried = 0, reported = 0, stopped = 0;
        for (const auto& error : Errors) TryEveryCallBeforeTheRun(program, error, tried, reported, stopped);
        std::printf("%s: %d failing calls before the run (%d reported, %d kept the run from starting, %d absorbed)\n",
                    FaultTest::NameOf(program), tried, reported, stopped, tried - reported - stopped);
        if (::testing::Test::HasFailure()) return;
    }
}

// On a file system without hard links the backups are copies: every call of
// the copies fails in turn too.
TEST(InjectedFaults, WithoutHardLinksAtEveryFileCall) {
    for (Program program : {Program::Velmora, Program::Tazorin}) {
        int tried = 0;
        TryEveryCall(program, FaultTest::CallClass::Changing, Errors, tried, 110, 1, EPERM);
        std::printf("%s without hard links: %d injection points tried, the three errors in turn\n",
                    FaultTest::NameOf(program), tried);
        if (::testing::Test::HasFailure()) return;
    }
}

// A run over databases a run has just rewritten changes no byte of them: it
// finds each new index the same as the old one and creates no INDEX.NEW. Every call of
// such a run fails in turn, the three errors in turn: the indexes, their
// backups and kept generations stay exactly as they were.
TEST(InjectedFaults, UnchangedRunsAtEveryFileCall) {
    for (Program program : {Program::Velmora, Program::Tazorin}) {
        int tried = 0, looked = 0;
        TryEveryCall(program, FaultTest::CallClass::Changing, Errors, tried, 110, 1, 0, true);
        TryEveryCall(program, FaultTest::CallClass::Looking, Errors, looked, 110, 1, 0, true);
        std::printf("%s, nothing to change: %d changing and %d looking calls failed in turn\n",
                    FaultTest::NameOf(program), tried, looked);
        if (::testing::Test::HasFailure()) return;
    }
}

// Databases of a few thousand recipes: writes and reads fail in the middle
// of a file. Every 2nd changing call and every 5th read or stat, the three
// errors in turn.
TEST(InjectedFaults, LargerDatabasesAtEveryFileCall) {
    for (Program program : {Program::Velmora, Program::Tazorin, Program::Pondrel}) {
        int tried = 0, looked = 0;
        TryEveryCall(program, FaultTest::CallClass::Changing, Errors, tried, 3000, 2);
        TryEveryCall(program, FaultTest::CallClass::Looking, Errors, looked, 3000, 5);
        std::printf("%s, 3,000 recipes a database: every 2nd of %d changing and every 5th of %d looking calls failed\n",
                    FaultTest::NameOf(program), tried, looked);
        if (::testing::Test::HasFailure()) return;
    }
}

// What a power cut would find depends on the order of the steps: for every
// database, INDEX.NEW written in full and synced before it is renamed over
// the index, a copied backup synced before that rename, and the directory
// synced after it.
TEST(InjectedFaults, ReplacementStepsInADurableOrder) {
    for (Program program : {Program::Velmora, Program::Tazorin}) {
        for (int linkRefusal : {0, EPERM}) {
            SCOPED_TRACE(std::string(FaultTest::NameOf(program)) + (linkRefusal ? ", backups copied" : ""));
            TestSupport::ScratchDirectory scratch;
            FaultTest::Setup setup = FaultTest::MakeSetup(program, 3000, 5);
            RunResult run = RunInProcess(program, 0, 0, FaultTest::CallClass::Changing, linkRefusal);
            ASSERT_EQ(run.status, 0);
            for (const auto& database : setup.databases) {
                SCOPED_TRACE(database.dosPath);
                const std::string fresh = database.hostDirectory + "/INDEX.NEW";
                const std::string backup = database.hostDirectory + "/INDEX.BAK";
                const std::string index = database.IndexPath();
                int lastWrite = -1, newSynced = -1, backupSynced = -1, backupWritten = -1, renamed = -1,
                    directorySynced = -1;
                for (int i = 0; i < static_cast<int>(run.trace.size()); ++i) {
                    const TracedCall& call = run.trace[static_cast<std::size_t>(i)];
                    if (call.call == FileCall::Write && call.path == fresh) lastWrite = i;
                    if (call.call == FileCall::Sync && call.path == fresh) newSynced = i;
                    if (call.call == FileCall::Write && call.path == backup) backupWritten = i;
                    if (call.call == FileCall::Sync && call.path == backup) backupSynced = i;
                    if (call.call == FileCall::Rename && call.path == index) renamed = i;
                    if (call.call == FileCall::Sync && call.path == database.hostDirectory && renamed >= 0 &&
                        directorySynced < 0)
                        directorySynced = i;
                }
                ASSERT_GE(lastWrite, 0);
                ASSERT_GE(renamed, 0) << "INDEX.NEW was not renamed over the index";
                EXPECT_GT(newSynced, lastWrite) << "INDEX.NEW not synced after its last write";
                EXPECT_LT(newSynced, renamed) << "INDEX.NEW renamed before it was synced";
                EXPECT_GT(directorySynced, renamed) << "the directory not synced after the rename";
                if (linkRefusal) {
                    ASSERT_GE(backupWritten, 0) << "no backup copied";
                    EXPECT_GT(backupSynced, backupWritten);
                    EXPECT_LT(backupSynced, renamed) << "the copied backup not synced before the rename";
                }
            }
        }
    }
}

}  // namespace
