// A rewrite and replacement that fails or is killed at any point leaves a
// complete INDEX.MME, the old one or the new one, and a failure is always
// reported with its error number, never passed over as success.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "dbfiles/index_rewrite.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

// Every rewrite keeps the index it replaces, as the programs' do.
const DbFiles::GenerationKeeping Keeping{"velmora", DbFiles::DefaultKeepCount, {2024, 3, 1, 9, 12, 44}};

std::string IndexBytes(int recipes, std::uint32_t seed) {
    std::string bytes;
    bytes.append(reinterpret_cast<const char*>(TestSupport::MakeHeader(seed).bytes.data()), 634);
    for (int i = 0; i < recipes; ++i) {
        DbFiles::IndexRecord record = TestSupport::MakeRecord("Recipe " + std::to_string(i), {"Main dish"}, 0, seed + i);
        bytes.append(reinterpret_cast<const char*>(record.bytes.data()), 634);
    }
    return bytes;
}

// The full rewrite through the programs' skeleton: INDEX.MME read, the other
// content written, replaced.
void RewriteTo(const std::string& directory, const std::string& content) {
    DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(directory), Keeping, [&](DbFiles::IndexReader& reader, DbFiles::NewIndex& writer) {
        DbFiles::IndexRecord header = DbFiles::ReadRecord(reader, 1);
        (void)header;
        for (std::size_t offset = 0; offset < content.size(); offset += 634) {
            DbFiles::IndexRecord record;
            std::copy(content.begin() + static_cast<long>(offset), content.begin() + static_cast<long>(offset) + 634,
                      record.bytes.begin());
            DbFiles::WriteRecord(writer, record);
        }
    });
}

struct Outcome {
    int error = 0;
    int calls = 0;  // calls the hook was asked about
};

// Runs the rewrite with the failing-th call of the file layer failing with
// errnoValue (0: none fails). linkRefusal: every link refused with it (those
// calls not counted).
Outcome RewriteWithFault(const std::string& content, int failing, int errnoValue, int linkRefusal) {
    Outcome outcome;
    Platform::SetFaultHook([&](Platform::FileCall call, const std::string&) {
        if (call == Platform::FileCall::Link && linkRefusal) return linkRefusal;
        ++outcome.calls;
        return outcome.calls == failing ? errnoValue : 0;
    });
    try {
        RewriteTo(".\\", content);
    } catch (const Platform::RunTimeError& error) {
        outcome.error = error.number;
    }
    Platform::SetFaultHook(nullptr);
    return outcome;
}

TEST(IndexFault, EveryFailingCallLeavesACompleteIndexAndIsReported) {
    const std::string old = IndexBytes(2500, 1), fresh = IndexBytes(1800, 2);
    struct Case {
        int errnoValue;
        int error;
    };
    for (int linkRefusal : {0, EPERM}) {
        int total;
        {
            TestSupport::ScratchDirectory scratch;
            WriteWholeFile("INDEX.MME", old);
            total = RewriteWithFault(fresh, 0, 0, linkRefusal).calls;
            ASSERT_GT(total, 10);
        }
        for (Case c : {Case{ENOSPC, 61}, Case{EIO, 57}}) {
            for (int failing = 1; failing <= total; ++failing) {
                TestSupport::ScratchDirectory scratch;
                WriteWholeFile("INDEX.MME", old);
                WriteWholeFile("INDEX.BAK", "older");
                Outcome outcome = RewriteWithFault(fresh, failing, c.errnoValue, linkRefusal);
                SCOPED_TRACE("call " + std::to_string(failing) + " of " + std::to_string(total) + ", errno " +
                             std::to_string(c.errnoValue) + ", link refusal " + std::to_string(linkRefusal));
                EXPECT_EQ(outcome.error, c.error);
                const std::string index = ReadWholeFile("INDEX.MME");
                EXPECT_TRUE(index == old || index == fresh);
                if (index == fresh) {
                    EXPECT_EQ(ReadWholeFile("INDEX.BAK"), old);
                }
            }
        }
    }
}

// Replaces back and forth between two contents until killed.
[[noreturn]] void ReplaceForever(const std::string& a, const std::string& b) {
    try {
        for (;;) RewriteTo(".\\", ReadWholeFile("INDEX.MME") == a ? b : a);
    } catch (...) {
    }
    ::_exit(1);
}

TEST(IndexFault, KilledAtAnyMomentLeavesACompleteIndex) {
    TestSupport::ScratchDirectory scratch;
    const std::string a = IndexBytes(1500, 1), b = IndexBytes(900, 2);
    WriteWholeFile("INDEX.MME", a);
    std::mt19937 random(11);
    int sawB = 0;
    for (int round = 0; round < 60; ++round) {
        pid_t child = ::fork();
        if (child == 0) ReplaceForever(a, b);
        ::usleep(std::uniform_int_distribution<int>(0, 15000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the replacing child failed on its own";
        const std::string index = ReadWholeFile("INDEX.MME");
        ASSERT_TRUE(index == a || index == b) << "round " << round << ": " << index.size() << " bytes";
        if (index == b) ++sawB;
    }
    EXPECT_GT(sawB, 0);  // the kills did land after replacements
}

TEST(IndexFault, TerminationSignalWaitsUntilTheNewIndexIsInPlace) {
    // With SIGTERM at its default action (no handler), the process dies
    // where the signal is let through: never between removing the old backup
    // and the rename, so a backup is always there and the index has one name.
    TestSupport::ScratchDirectory scratch;
    const std::string a = IndexBytes(1500, 1), b = IndexBytes(900, 2);
    WriteWholeFile("INDEX.MME", a);
    WriteWholeFile("INDEX.BAK", b);
    std::mt19937 random(12);
    for (int round = 0; round < 60; ++round) {
        pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGTERM, SIG_DFL);
            ReplaceForever(a, b);
        }
        ::usleep(std::uniform_int_distribution<int>(0, 15000)(random));
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        const std::string index = ReadWholeFile("INDEX.MME");
        ASSERT_TRUE(index == a || index == b) << "round " << round;
        struct stat info;
        ASSERT_EQ(::stat("INDEX.MME", &info), 0);
        EXPECT_EQ(info.st_nlink, 1u) << "round " << round << ": killed between link and rename";
        const std::string backup = ReadWholeFile("INDEX.BAK");
        EXPECT_TRUE(backup == a || backup == b) << "round " << round << ": no backup";
    }
}

TEST(IndexFault, IndexNeverMissingWhileReplaced) {
    TestSupport::ScratchDirectory scratch;
    const std::string a = IndexBytes(40, 1), b = IndexBytes(30, 2);
    WriteWholeFile("INDEX.MME", a);
    pid_t child = ::fork();
    if (child == 0) {
        try {
            for (int i = 0; i < 300; ++i) RewriteTo(".\\", i % 2 ? a : b);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    long probes = 0, missing = 0, wrongSize = 0;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        struct stat info;
        ++probes;
        if (::stat("INDEX.MME", &info) != 0) ++missing;
        else if (info.st_size != static_cast<off_t>(a.size()) && info.st_size != static_cast<off_t>(b.size())) ++wrongSize;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(probes, 100);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(wrongSize, 0);
}

}  // namespace
