// What the rewrite skeleton decides before it replaces an index: a new
// index that is the old one byte for byte replaces nothing (the backup
// stays), an INDEX.MME changed by someone else during the rewrite is kept
// with that change, and every replacement keeps the index it replaces as
// the newest generation.
#include "dbfiles/index_rewrite.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dbfiles/index_generations.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "tests/support/fault_hook_guard.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using DbFiles::IndexRecord;
using DbFiles::RewriteOutcome;
using TestSupport::FileExists;
using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

const DbFiles::GenerationKeeping Keeping{"tazorin", DbFiles::DefaultKeepCount, {2024, 3, 9, 18, 30, 5}};

using TestSupport::FaultHookGuard;
using TestSupport::IndexBytes;
using TestSupport::NumberedDishes;

// The files of the store of kept generations in DB/.
std::vector<std::string> StoreFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("DB")) {
        const std::string name = entry.path().filename().string();
        if (name != "INDEX.MME" && name != "INDEX.BAK") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// DB/ with an index of 2,500 recipes (more than one block of the writes and
// of the comparison) and an older backup.
struct RewriteChecks : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    std::vector<IndexRecord> old = NumberedDishes(2500, 10);
    std::string oldBytes;

    void SetUp() override {
        TestSupport::WriteIndex("DB", old);
        WriteWholeFile("DB/INDEX.BAK", "older backup");
        oldBytes = ReadWholeFile("DB/INDEX.MME");
    }

    RewriteOutcome Rewrite(const std::vector<IndexRecord>& records, const Platform::FileIdentity* readBefore = nullptr,
                           const std::function<void(std::size_t)>& afterRecord = {}) {
        return DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(".\\DB\\"), Keeping,
            [&](DbFiles::IndexReader&, DbFiles::NewIndex& out) {
                for (std::size_t i = 0; i < records.size(); ++i) {
                    DbFiles::WriteRecord(out, records[i]);
                    if (afterRecord) afterRecord(i);
                }
            },
            DbFiles::RewriteMode::Replace, readBefore);
    }
};

TEST_F(RewriteChecks, ANewIndexThatIsTheOldOneReplacesNothing) {
    WriteWholeFile("DB/INDEX.GNW", "left by a killed run");  // the store's unfinished files go too
    WriteWholeFile("DB/INDEX.CPY", "left by a killed run");
    const struct stat before = StatOf("DB/INDEX.MME");
    EXPECT_EQ(Rewrite(old), RewriteOutcome::Unchanged);
    const struct stat after = StatOf("DB/INDEX.MME");
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == oldBytes);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the index was replaced";
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), "older backup") << "the only backup was replaced";
    EXPECT_EQ(StoreFiles(), std::vector<std::string>{}) << "no INDEX.NEW, no generation";
}

// A difference anywhere, in the first or the last byte, in the second block
// of the comparison, or in the length, is a new index to put in place.
TEST_F(RewriteChecks, ANewIndexThatDiffersInAnyByteReplacesTheOld) {
    const struct Case {
        const char* what;
        std::function<void(std::vector<IndexRecord>&)> change;
    } cases[] = {
        {"the first byte of the header", [](auto& records) { records[0].bytes[0] ^= 1; }},
        {"a byte in the second block", [](auto& records) { records[1500].bytes[300] ^= 1; }},
        {"the last byte", [](auto& records) { records.back().bytes[633] ^= 1; }},
        {"one record fewer", [](auto& records) { records.pop_back(); }},
        {"one record more", [](auto& records) { records.push_back(records[5]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::WriteIndex("DB", old);
        WriteWholeFile("DB/INDEX.BAK", "older backup");
        std::vector<IndexRecord> fresh = old;
        c.change(fresh);
        EXPECT_EQ(Rewrite(fresh), RewriteOutcome::Replaced);
        EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == IndexBytes(fresh));
        EXPECT_TRUE(ReadWholeFile("DB/INDEX.BAK") == oldBytes);
        EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
    }
}

TEST(RewriteSkeleton, ATrailingPartialRecordDroppedIsAChange) {
    TestSupport::ScratchDirectory scratch;
    const std::vector<IndexRecord> records = NumberedDishes(3, 4);
    TestSupport::WriteIndex("DB", records, 100);
    const std::string withPartial = ReadWholeFile("DB/INDEX.MME");
    EXPECT_EQ(DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(".\\DB\\"), Keeping,
                                            [&](DbFiles::IndexReader&, DbFiles::NewIndex& out) {
                                                for (const auto& record : records) DbFiles::WriteRecord(out, record);
                                            }),
              RewriteOutcome::Replaced);
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == IndexBytes(records));
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.BAK") == withPartial);
}

// Someone else changes INDEX.MME while the rewrite runs (the recipe manager
// knows no lock): it is kept with that change, INDEX.NEW is removed, the
// backup and the store are not touched, and the failure says why.
TEST_F(RewriteChecks, AnIndexChangedDuringTheRewriteIsKept) {
    const std::string added = oldBytes + IndexBytes({old[7]});
    const struct Case {
        const char* what;
        bool sameRecords;  // the body writes the old index again
        bool duringBody;   // the change comes after the 1,000th record, else at the creation of INDEX.NEW
        std::function<void()> change;
    } cases[] = {
        {"a recipe added at the creation of INDEX.NEW", false, false,
         [&] { WriteWholeFile("DB/INDEX.MME", added); }},
        {"a recipe added while the records are written", false, true,
         [&] { WriteWholeFile("DB/INDEX.MME", added); }},
        {"the index replaced by another file", false, true,
         [&] {
             WriteWholeFile("DB/OTHER.TMP", added);
             std::rename("DB/OTHER.TMP", "DB/INDEX.MME");
         }},
        {"a recipe added while the same records are written again", true, true,
         [&] { WriteWholeFile("DB/INDEX.MME", added); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::WriteIndex("DB", old);
        std::vector<IndexRecord> fresh = old;
        if (!c.sameRecords) fresh.resize(1200);
        FaultHookGuard guard;
        Platform::SetFaultHook([&](Platform::FileCall call, const std::string& path) {
            if (!c.duringBody && call == Platform::FileCall::Open && path.find("INDEX.NEW") != std::string::npos)
                c.change();
            return 0;
        });
        try {
            Rewrite(fresh, nullptr, [&](std::size_t i) {
                if (c.duringBody && i == 1000) c.change();
            });
            ADD_FAILURE() << "the changed index was replaced";
        } catch (const Platform::RunTimeError& error) {
            EXPECT_EQ(error.number, Platform::ErrorPathFileAccess);
            EXPECT_EQ(error.cause, Platform::FailureCause::ChangedDuringRun);
            EXPECT_EQ(error.path, ".\\DB\\INDEX.MME");
        }
        Platform::SetFaultHook(nullptr);
        EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == added) << "the change was lost";
        EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), "older backup");
        EXPECT_EQ(StoreFiles(), std::vector<std::string>{});
    }
}

// velmora reads INDEX.MME twice, for its work file of titles and for the
// rewrite: a change between the two is refused before anything is created.
TEST_F(RewriteChecks, AnIndexChangedSinceAnEarlierPassReadItIsKept) {
    DbFiles::IndexReader earlier = DbFiles::OpenIndexForReading(Platform::OpenDirectory(".\\DB\\"));
    const Platform::FileIdentity read = earlier.identity;
    DbFiles::CloseIndex(earlier);
    EXPECT_EQ(Rewrite(old, &read), RewriteOutcome::Unchanged);  // the same file: the rewrite goes on

    const std::string added = oldBytes + IndexBytes({old[3]});
    WriteWholeFile("DB/INDEX.MME", added);
    bool created = false;
    FaultHookGuard guard;
    Platform::SetFaultHook([&](Platform::FileCall call, const std::string& path) {
        created = created || (call == Platform::FileCall::Open && path.find("INDEX.NEW") != std::string::npos);
        return 0;
    });
    try {
        Rewrite(NumberedDishes(10, 99), &read);
        ADD_FAILURE() << "the changed index was rewritten";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, Platform::ErrorPathFileAccess);
        EXPECT_EQ(error.cause, Platform::FailureCause::ChangedDuringRun);
    }
    EXPECT_FALSE(created) << "INDEX.NEW was created";
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == added);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), "older backup");
}

// Four replacements with two generations kept: the first replaced index is
// the original, the later ones numbered, the oldest numbered one dropped; the
// catalogue names the program and the time of each.
TEST_F(RewriteChecks, EveryReplacementKeepsTheIndexItReplaces) {
    DbFiles::GenerationKeeping keeping = Keeping;
    keeping.keepCount = 2;
    std::vector<std::string> indexes = {oldBytes};
    for (int round = 1; round <= 4; ++round) {
        keeping.replacedAt.minute = round;
        const std::vector<IndexRecord> fresh = NumberedDishes(20 + round, 100 * static_cast<std::uint32_t>(round));
        EXPECT_EQ(DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(".\\DB\\"), keeping,
                                                [&](DbFiles::IndexReader&, DbFiles::NewIndex& out) {
                                                    for (const auto& record : fresh) DbFiles::WriteRecord(out, record);
                                                }),
                  RewriteOutcome::Replaced);
        indexes.push_back(IndexBytes(fresh));
    }
    const std::vector<DbFiles::KeptGeneration> kept = DbFiles::ListGenerations(Platform::OpenDirectory(".\\DB\\"));
    ASSERT_EQ(kept.size(), 3u);
    const struct {
        const char* file;
        std::size_t index;
        int minute;
    } expected[] = {{"INDEX.003", 3, 4}, {"INDEX.002", 2, 3}, {"INDEX.ORG", 0, 1}};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(kept[i].fileName, expected[i].file);
        EXPECT_TRUE(ReadWholeFile(std::string("DB/") + expected[i].file) == indexes[expected[i].index]);
        EXPECT_EQ(kept[i].program, "tazorin");
        EXPECT_EQ(kept[i].replacedAt.minute, expected[i].minute);
    }
    EXPECT_FALSE(FileExists("DB/INDEX.001"));
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.BAK") == indexes[3]);
    EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == indexes[4]);
}

}  // namespace
