// Whole runs of velmora and tazorin, from the title screen to the summary,
// with one file call failing: the first, the second, ... up to the last call
// of the run driver, each with ENOSPC, EIO and EACCES. After every run each
// database holds a complete index, the old one or the correctly rewritten
// one; a backup is the previous index; nothing is lost; the screen shows the
// error report with the error's number and the section it happened in (or the
// run completed, when the error was one the run absorbs); no descriptor is
// left open. A second run without faults then completes from whatever the
// first one left.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/key_decoder.h"
#include "platform/screen.h"
#include "shell/flow.h"
#include "shell/message_table.h"
#include "shell/program_profiles.h"
#include "sorter/run_sorter.h"
#include "sorter/sorter_option_table.h"
#include "tests/faults/fault_collection.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_keys.h"
#include "zapper/run_zapper.h"
#include "zapper/zapper_option_table.h"

namespace {

using FaultTest::Database;
using Platform::FileCall;
using TestSupport::FileExists;
using TestSupport::ReadWholeFile;

// The calls a fault is injected into.
bool Counted(FileCall call) {
    switch (call) {
    case FileCall::Open:
    case FileCall::Write:
    case FileCall::Sync:
    case FileCall::Close:
    case FileCall::Delete:
    case FileCall::Rename:
    case FileCall::Link: return true;
    case FileCall::Read:
    case FileCall::Stat: break;
    }
    return false;
}

struct TracedCall {
    FileCall call;
    std::string path;
    int section;
};

// The injection of one run: armed when the run driver starts, so the
// start-up and the screens before it run undisturbed.
struct Injection {
    int failing = 0;  // 1-based among the counted calls; 0: none fails
    int errnoValue = 0;
    std::vector<TracedCall> trace;  // every counted call of the run driver
    Shell::ProgramState* state = nullptr;
};

Injection* active = nullptr;

void Arm(Shell::ProgramState& state) {
    active->state = &state;
    Platform::SetFaultHook([](FileCall call, const std::string& path) {
        if (!Counted(call)) return 0;
        active->trace.push_back({call, path, active->state->Section});
        return static_cast<int>(active->trace.size()) == active->failing ? active->errnoValue : 0;
    });
}

void ArmedSorter(Shell::ProgramState& state) {
    Arm(state);
    Sorter::RunSorter(state);
}

void ArmedZapper(Shell::ProgramState& state) {
    Arm(state);
    Zapper::RunZapper(state);
}

enum class Program { Velmora, Tazorin };

Shell::ProgramProfile ProfileOf(Program program) {
    Shell::ProgramProfile profile;
    if (program == Program::Velmora) {
        profile = Shell::VelmoraProfile();
        profile.optionTable = Sorter::SorterOptionTable();
        profile.runDriver = ArmedSorter;
    } else {
        profile = Shell::TazorinProfile();
        profile.optionTable = Zapper::ZapperOptionTable();
        profile.runDriver = ArmedZapper;
    }
    return profile;
}

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

struct RunResult {
    int status = -1;
    Injection injection;
    bool keysRanOut = false;
    int descriptorsLeft = 0;
};

// One whole run: any key on the title screen, F5 on the path screen, Enter
// on the options screen.
RunResult RunProgram(Program program, int failing, int errnoValue) {
    const Shell::ProgramProfile profile = ProfileOf(program);
    RunResult result;
    result.injection.failing = failing;
    result.injection.errnoValue = errnoValue;
    active = &result.injection;
    const int descriptors = OpenDescriptors();
    {
        TestSupport::ScriptedKeys keys({" ", Platform::ExtendedKey(Platform::ScanF1 + 4), "\x0D"});
        try {
            result.status = Shell::RunProgram(profile);
        } catch (const Platform::ScriptEnded&) {
            result.keysRanOut = true;
        }
    }
    Platform::SetFaultHook(nullptr);
    active = nullptr;
    result.descriptorsLeft = OpenDescriptors() - descriptors;
    return result;
}

std::string Padded(std::string text) {
    text.resize(80, ' ');
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Named(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sections a failing call may be reported in, from the file it names
// and whether the rewrites were over when it came.
std::set<int> SectionsFor(Program program, const std::string& path, bool afterRewrites) {
    const std::string name = Named(path);
    if (program == Program::Velmora) {
        if (!afterRewrites) return {3200};
        if (name == "TITLES.TXT") return {3300};
        if (name == "TMP001.TXT") return {3100, 3200};
        if (EndsWith(name, "INDEX.MME") || EndsWith(name, "index.mme")) return {3100};
        return {3200, 3300, 3000};  // the sorted file and the sort's run files
    }
    if (!afterRewrites || name == "CAT.TXT") return {3100};
    return {3300};  // the no-category list
}

bool IsParameterFile(const std::string& path) {
    const std::string name = Named(path);
    return name.rfind("VELM.", 0) == 0 || name.rfind("TAZO.", 0) == 0;
}

// The index of the first call after the last step of the last replacement.
std::size_t EndOfRewrites(const std::vector<TracedCall>& trace, const std::vector<Database>& databases) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const std::string& path = trace[i].path;
        bool replacement = EndsWith(path, "INDEX.NEW") || EndsWith(path, "INDEX.BAK") || trace[i].call == FileCall::Rename;
        for (const auto& database : databases) replacement = replacement || path == database.hostDirectory;
        if (replacement && !IsParameterFile(path)) end = i + 1;
    }
    return end;
}

struct Expected {
    std::vector<std::string> before;     // each INDEX.MME before the run
    std::vector<std::string> backups;    // each INDEX.BAK before the run ("" when none)
    std::vector<std::string> rewritten;  // each INDEX.MME as the run must write it
};

std::string Rewritten(Program program, const Database& database, const std::string& index) {
    return program == Program::Velmora ? FaultTest::SortedByTitle(index) : FaultTest::Zapped(index, database.categoryTable);
}

Expected ExpectedOf(Program program, const std::vector<Database>& databases) {
    Expected expected;
    for (const auto& database : databases) {
        expected.before.push_back(ReadWholeFile(database.IndexPath()));
        expected.backups.push_back(FileExists(database.BackupPath()) ? ReadWholeFile(database.BackupPath()) : "");
        expected.rewritten.push_back(Rewritten(program, database, expected.before.back()));
    }
    return expected;
}

// The files of the databases after a run that may have failed: each index
// complete, old or new, the new ones a prefix of the path table, a backup
// beside each new one holding the old.
void CheckDatabases(const std::vector<Database>& databases, const Expected& expected, bool completed) {
    bool earlierOld = false;
    for (std::size_t d = 0; d < databases.size(); ++d) {
        const Database& database = databases[d];
        SCOPED_TRACE(database.dosPath);
        ASSERT_TRUE(FileExists(database.IndexPath())) << "the index is gone";
        const std::string index = ReadWholeFile(database.IndexPath());
        const bool isNew = index == expected.rewritten[d];
        if (!isNew) {
            EXPECT_EQ(FaultTest::FirstDifference(index, expected.before[d]), "") << "neither the old nor the new index";
            earlierOld = true;
            EXPECT_FALSE(completed) << "the run completed without rewriting this database";
            if (FileExists(database.BackupPath())) {
                const std::string backup = ReadWholeFile(database.BackupPath());
                EXPECT_TRUE(backup == expected.backups[d] || backup == expected.before[d]) << "backup is neither";
            }
            continue;
        }
        EXPECT_FALSE(earlierOld) << "rewritten after a database that was not";
        EXPECT_EQ(FaultTest::FirstDifference(ReadWholeFile(database.BackupPath()), expected.before[d]), "")
            << "the backup is not the previous index";
        if (completed) {
            EXPECT_FALSE(FileExists(database.NewPath()));
        }
    }
}

std::string MessageOf(int number) { return Shell::MessageText(number); }

void CheckErrorReport(int number, int section) {
    EXPECT_EQ(Platform::RowText(5), Padded("An error has occured:  " + std::to_string(number) + " ,in section:  " +
                                           std::to_string(section) + " "));
    EXPECT_EQ(Platform::RowText(7), Padded("The error reported was: \"" + MessageOf(number) + "\""));
}

const std::vector<std::string> WorkFiles = {"TMP001.TXT", "TMP001.SRT"};

struct Setup {
    std::vector<Database> databases;
    std::string parameterFile;
    std::vector<std::string> reports;  // in the output directory, the current one
};

Setup MakeSetup(Program program) {
    Setup setup;
    setup.databases = FaultTest::WriteCollection(110, 5);
    if (program == Program::Velmora) {
        setup.parameterFile = "VELM.PRM";
        FaultTest::WriteParameterFile(setup.parameterFile, {"Y", "Y", "N", "N", "N", "N", std::string(15, ' ')}, ".\\",
                                      setup.databases);
        setup.reports = {"TITLES.TXT"};
    } else {
        setup.parameterFile = "TAZO.PRM";
        FaultTest::WriteParameterFile(setup.parameterFile, {"Y", "Y", "Y", "N", "Y", "Y"}, ".\\", setup.databases);
        setup.reports = {"CAT.TXT", "NOCAT.TXT"};
    }
    return setup;
}

// The files a completed run leaves: the databases with their backups and
// tables, the parameter file, the reports.
std::vector<std::string> CompletedListing(const Setup& setup) {
    std::vector<std::string> names = {setup.parameterFile};
    for (const auto& report : setup.reports) names.push_back(report);
    for (const auto& database : setup.databases) {
        names.push_back(database.hostDirectory + "/" + database.indexName);
        names.push_back(database.hostDirectory + "/INDEX.BAK");
        names.push_back(database.hostDirectory + "/CATFILE.MME");
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every injection point of one program with one errno; total: the count of
// points tried.
void TryEveryCall(Program program, int errnoValue, int expectedError, int& total) {
    std::vector<TracedCall> cleanTrace;
    std::size_t endOfRewrites = 0;
    {
        TestSupport::ScratchDirectory scratch;
        Setup setup = MakeSetup(program);
        RunResult clean = RunProgram(program, 0, 0);
        EXPECT_EQ(clean.status, 0);
        cleanTrace = clean.injection.trace;
        total = static_cast<int>(cleanTrace.size());
        endOfRewrites = EndOfRewrites(cleanTrace, setup.databases);
        if (std::getenv("FAULT_TRACE"))
            for (std::size_t i = 0; i < cleanTrace.size(); ++i)
                std::printf("%3zu %d %s %d%s\n", i + 1, static_cast<int>(cleanTrace[i].call), cleanTrace[i].path.c_str(),
                            cleanTrace[i].section, i + 1 == endOfRewrites ? "  <- end of rewrites" : "");
    }
    EXPECT_GT(total, 30);
    for (int failing = 1; failing <= total; ++failing) {
        TestSupport::ScratchDirectory scratch;
        Setup setup = MakeSetup(program);
        const Expected expected = ExpectedOf(program, setup.databases);
        RunResult run = RunProgram(program, failing, errnoValue);
        const TracedCall& failed = cleanTrace[static_cast<std::size_t>(failing) - 1];
        SCOPED_TRACE("call " + std::to_string(failing) + " of " + std::to_string(total) + " (" + failed.path +
                     "), errno " + std::to_string(errnoValue));
        ASSERT_FALSE(run.keysRanOut);
        ASSERT_GE(run.injection.trace.size(), static_cast<std::size_t>(failing)) << "the run took another road";
        const TracedCall& seen = run.injection.trace[static_cast<std::size_t>(failing) - 1];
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
        CheckDatabases(setup.databases, expected, run.status == 0);
        if (run.status == 0) {
            EXPECT_EQ(FaultTest::Listing(), CompletedListing(setup));
        }

        // The next run completes from whatever this one left.
        std::vector<std::string> now;
        for (const auto& database : setup.databases) now.push_back(ReadWholeFile(database.IndexPath()));
        const Expected second = ExpectedOf(program, setup.databases);
        RunResult again = RunProgram(program, 0, 0);
        EXPECT_EQ(again.status, 0) << "the next run did not complete";
        CheckDatabases(setup.databases, second, true);
        EXPECT_EQ(FaultTest::Listing(), CompletedListing(setup));
        if (program == Program::Velmora) {
            std::vector<std::string> sorted;
            for (const auto& database : setup.databases) sorted.push_back(ReadWholeFile(database.IndexPath()));
            EXPECT_EQ(ReadWholeFile("TITLES.TXT"), FaultTest::TitleList(setup.databases, sorted));
        }
        if (::testing::Test::HasFailure()) return;  // one failing point tells enough
    }
}

struct ErrorCase {
    const char* name;
    int errnoValue;
    int error;
};
const ErrorCase Errors[] = {{"ENOSPC", ENOSPC, 61}, {"EIO", EIO, 57}, {"EACCES", EACCES, 70}};

TEST(InjectedFaults, VelmoraAtEveryFileCall) {
    for (const auto& e : Errors) {
        int tried = 0;
        TryEveryCall(Program::Velmora, e.errnoValue, e.error, tried);
        std::printf("velmora: %d injection points tried with %s\n", tried, e.name);
    }
}

TEST(InjectedFaults, TazorinAtEveryFileCall) {
    for (const auto& e : Errors) {
        int tried = 0;
        TryEveryCall(Program::Tazorin, e.errnoValue, e.error, tried);
        std::printf("tazorin: %d injection points tried with %s\n", tried, e.name);
    }
}

}  // namespace
