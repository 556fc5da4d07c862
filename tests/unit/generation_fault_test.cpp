// The rotation of kept generations with one file call failing, and killed
// before each of its file calls in turn: the first replacement (which takes
// the original), a rotation that drops the oldest, and a restore; with hard
// links and with copies. After each, INDEX.MME is complete (old or new), the
// original is kept, no generation but the one dropped is lost, no file is
// left that the catalogue does not name, and a failure was reported. A
// replacement without faults then completes from whatever was left, with
// the generations bounded and none kept twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "dbfiles/index_file.h"
#include "dbfiles/index_generations.h"
#include "dbfiles/index_replace.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/replace_index.h"

namespace {

using TestSupport::FileExists;
using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

const std::string Db = ".\\DB\\";
constexpr int Keep = 3;
constexpr int Continuation = 9;

std::string Content(int i) {
    std::string bytes;
    std::vector<DbFiles::IndexRecord> records{TestSupport::MakeHeader(static_cast<std::uint32_t>(i + 1))};
    for (int r = 0; r < 2 + i % 3; ++r)
        records.push_back(TestSupport::MakeRecord("Stew " + std::to_string(r), {"Main dish"}, 0, static_cast<std::uint32_t>(50 * i + r)));
    for (const auto& record : records) bytes.append(reinterpret_cast<const char*>(record.bytes.data()), 634);
    return bytes;
}

void Replace(int content, const std::string& program = "velmora") {
    WriteWholeFile("DB/INDEX.NEW", Content(content));
    DbFiles::GenerationKeeping keeping{program, Keep, {2024, 5, 1 + content, 12, 0, 0}};
    TestSupport::ReplaceWithNewFile(Db, &keeping);
}

// What a scenario starts from, what it does, and what it must leave.
struct Scenario {
    const char* name;
    int replacementsBefore;         // clean replacements 1..n before the step
    std::function<void()> step;     // the step under faults
    int old;                        // INDEX.MME before the step
    int fresh;                      // INDEX.MME after it
    std::vector<int> keptBefore;    // numbered generations before it, newest first
    int rotatedOut;                 // the one the step may drop (-1: none)
};

const Scenario Scenarios[] = {
    {"first replacement", 0, [] { Replace(1); }, 0, 1, {}, -1},
    {"rotation", 6, [] { Replace(7, "tazorin"); }, 6, 7, {5, 4, 3}, 3},
    {"restore of the original", 6,
     [] {
         DbFiles::GenerationKeeping keeping{"velmora", Keep, {2024, 6, 1, 8, 0, 0}};
         if (DbFiles::RestoreGeneration(Platform::OpenDirectory(Db), Keep + 1, keeping) != DbFiles::RestoreOutcome::Restored)
             throw std::logic_error("not restored");
     },
     6, 0, {5, 4, 3}, 3},
};

// The database a scenario starts from, made once in a scratch directory of
// its own and copied into the current directory for each try.
struct Prepared {
    TestSupport::ScratchDirectory scratch;
    explicit Prepared(const Scenario& scenario) {
        std::filesystem::create_directory("DB");
        WriteWholeFile("DB/INDEX.MME", Content(0));
        for (int i = 1; i <= scenario.replacementsBefore; ++i) Replace(i);
    }
    void CopyHere() const { std::filesystem::copy(scratch.path + "/DB", "DB", std::filesystem::copy_options::recursive); }
};

// Which content a file holds (-1: none of them).
int ContentOf(const std::string& hostPath) {
    const std::string bytes = ReadWholeFile(hostPath);
    for (int i = 0; i <= Continuation; ++i)
        if (bytes == Content(i)) return i;
    return -1;
}

std::vector<int> NumberedContents() {
    std::vector<int> contents;
    for (const auto& generation : DbFiles::ListGenerations(Platform::OpenDirectory(Db)))
        if (!generation.original) contents.push_back(ContentOf("DB/" + generation.fileName));
    return contents;
}

// Every INDEX.nnn on disk is a listed generation; and unless killed, no
// catalogue half made is left.
void CheckNoStrayFiles(bool killed = false) {
    std::set<std::string> listed, onDisk;
    for (const auto& generation : DbFiles::ListGenerations(Platform::OpenDirectory(Db))) listed.insert(generation.fileName);
    for (const auto& entry : std::filesystem::directory_iterator("DB")) {
        const std::string name = entry.path().filename();
        if (name.size() == 9 && name.rfind("INDEX.", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[6])))
            onDisk.insert(name);
    }
    for (const std::string& name : onDisk) EXPECT_TRUE(listed.count(name)) << name << " is not in the catalogue";
    if (!killed) {
        EXPECT_FALSE(FileExists("DB/INDEX.GNW"));
        EXPECT_FALSE(FileExists("DB/INDEX.CPY"));
    }
}

// What a failed or killed step must leave.
void CheckAfterStep(const Scenario& scenario, bool killed) {
    const int index = ContentOf("DB/INDEX.MME");
    ASSERT_TRUE(index == scenario.old || index == scenario.fresh) << "INDEX.MME holds " << index;
    if (index == scenario.fresh || scenario.replacementsBefore > 0) {
        EXPECT_EQ(ContentOf("DB/INDEX.ORG"), 0) << "the original was not kept";
    }
    std::vector<int> kept;
    ASSERT_NO_THROW(kept = NumberedContents());
    for (int content : kept) EXPECT_GE(content, 0) << "a generation holds other bytes";
    for (int before : scenario.keptBefore) {
        if (before != scenario.rotatedOut || index == scenario.old) {
            EXPECT_TRUE(std::count(kept.begin(), kept.end(), before)) << "generation " << before << " lost";
        }
    }
    if (index == scenario.fresh && scenario.replacementsBefore > 0) {
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(kept.front(), scenario.old) << "the replaced index was not kept";
    }
    CheckNoStrayFiles(killed);
}

// A replacement without faults from whatever the step left, on the same
// kind of file system.
void CheckNextReplacementCompletes(int linkRefusal) {
    const int before = ContentOf("DB/INDEX.MME");
    Platform::SetFaultHook([&](Platform::FileCall call, const std::string&) {
        return call == Platform::FileCall::Link ? linkRefusal : 0;
    });
    ASSERT_NO_THROW(Replace(Continuation));
    Platform::SetFaultHook(nullptr);
    EXPECT_EQ(ContentOf("DB/INDEX.MME"), Continuation);
    EXPECT_EQ(ContentOf("DB/INDEX.ORG"), 0);
    const std::vector<int> kept = NumberedContents();
    EXPECT_LE(kept.size(), static_cast<std::size_t>(Keep));
    if (before != 0 || !kept.empty()) {
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(kept.front(), before);
    }
    std::set<int> distinct(kept.begin(), kept.end());
    EXPECT_EQ(distinct.size(), kept.size()) << "a generation kept twice";
    EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
    CheckNoStrayFiles();
}

// The number of file calls of the step, run without faults.
int CallsOf(const Scenario& scenario, const Prepared& prepared, int linkRefusal) {
    TestSupport::ScratchDirectory scratch;
    prepared.CopyHere();
    int calls = 0;
    Platform::SetFaultHook([&](Platform::FileCall call, const std::string&) {
        if (call == Platform::FileCall::Link && linkRefusal) return linkRefusal;
        ++calls;
        return 0;
    });
    scenario.step();
    Platform::SetFaultHook(nullptr);
    EXPECT_EQ(ContentOf("DB/INDEX.MME"), scenario.fresh);
    return calls;
}

TEST(GenerationFaults, EveryFailingCallIsReportedAndLosesNothing) {
    for (int linkRefusal : {0, EPERM}) {
        for (const Scenario& scenario : Scenarios) {
            const Prepared prepared(scenario);
            const int total = CallsOf(scenario, prepared, linkRefusal);
            ASSERT_GT(total, 10);
            for (int failing = 1; failing <= total; ++failing) {
                const bool full = failing % 2 == 1;
                SCOPED_TRACE(std::string(scenario.name) + ", call " + std::to_string(failing) + " of " +
                             std::to_string(total) + (full ? ", ENOSPC" : ", EIO") + (linkRefusal ? ", copies" : ""));
                TestSupport::ScratchDirectory scratch;
                prepared.CopyHere();
                int calls = 0, error = 0;
                Platform::SetFaultHook([&](Platform::FileCall call, const std::string&) {
                    if (call == Platform::FileCall::Link && linkRefusal) return linkRefusal;
                    return ++calls == failing ? (full ? ENOSPC : EIO) : 0;
                });
                try {
                    scenario.step();
                } catch (const Platform::RunTimeError& failure) {
                    error = failure.number;
                }
                Platform::SetFaultHook(nullptr);
                EXPECT_EQ(error, full ? 61 : 57);
                CheckAfterStep(scenario, false);
                CheckNextReplacementCompletes(linkRefusal);
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

TEST(GenerationFaults, KilledBeforeEachFileCallLosesNothing) {
    for (int linkRefusal : {0, EPERM}) {
        for (const Scenario& scenario : Scenarios) {
            const Prepared prepared(scenario);
            const int total = CallsOf(scenario, prepared, linkRefusal);
            for (int killedAt = 1; killedAt <= total + 1; ++killedAt) {
                SCOPED_TRACE(std::string(scenario.name) + ", killed before call " + std::to_string(killedAt) + " of " +
                             std::to_string(total) + (linkRefusal ? ", copies" : ""));
                TestSupport::ScratchDirectory scratch;
                prepared.CopyHere();
                std::fflush(nullptr);
                const pid_t child = ::fork();
                if (child == 0) {
                    int calls = 0;
                    Platform::SetFaultHook([&](Platform::FileCall call, const std::string&) {
                        if (call == Platform::FileCall::Link && linkRefusal) return linkRefusal;
                        if (++calls == killedAt) ::_exit(99);
                        return 0;
                    });
                    try {
                        scenario.step();
                    } catch (...) {
                        ::_exit(1);
                    }
                    ::_exit(0);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFEXITED(status));
                ASSERT_EQ(WEXITSTATUS(status), killedAt <= total ? 99 : 0);
                CheckAfterStep(scenario, true);
                CheckNextReplacementCompletes(linkRefusal);
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

}  // namespace
