// What the rewrite skeleton decides before it replaces an index: a new
// index that is the old one byte for byte replaces nothing (the backup
// stays), an INDEX.MME changed by someone else during the rewrite is kept
// with that change, and every replacement keeps the index it replaces as
// the newest generation.
#include "dbfiles/index_rewrite.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <filesystem>
#include <functional>
#include <map>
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

// The other program's descriptor on INDEX.MME, as it opened it.
struct Editor {
    int descriptor = -1;
    explicit Editor(const char* path) : descriptor(::open(path, O_RDWR)) {}
    ~Editor() { ::close(descriptor); }
    // Bytes written over part of the file, in place; keepDate: its
    // modification time put back as it was.
    void Write(std::size_t offset, const std::string& bytes, bool keepDate) const {
        struct stat was {};
        ::fstat(descriptor, &was);
        EXPECT_EQ(::pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
                  static_cast<ssize_t>(bytes.size()));
        const struct timespec times[2] = {was.st_atim, was.st_mtim};
        if (keepDate) ::futimens(descriptor, times);
    }
};

// The other program writes INDEX.MME at the very replacement: after the look
// before anything is changed, and right before and right after the rename
// (through a descriptor it opened before it).
// Whatever it wrote is INDEX.MME afterwards, the run's index gone, and the
// store of kept generations is as before; INDEX.BAK, made of the index the
// replacement took back, is gone.
TEST_F(RewriteChecks, AnIndexChangedAtTheReplacementIsPutBack) {
    enum class Moment { CatalogueWritten, BeforeRename, AfterRename };
    enum class Edit { RecipeAdded, TitleChanged, TitleChangedDateKept, ReplacedByAnotherFile };
    const struct Case {
        const char* what;
        Moment moment;
        Edit edit;
        bool firstReplacement;  // no generation kept yet: the original is made, and taken back
        bool hardLinks;
        bool oldIndex;          // INDEX.MME last changed long before the run
    } cases[] = {
        {"a recipe added while the generation is kept", Moment::CatalogueWritten, Edit::RecipeAdded, false, true, false},
        {"the index replaced while the generation is kept", Moment::CatalogueWritten, Edit::ReplacedByAnotherFile, false, true, false},
        {"the index replaced while the original is kept", Moment::CatalogueWritten, Edit::ReplacedByAnotherFile, true, true, false},
        {"a recipe added right before the rename", Moment::BeforeRename, Edit::RecipeAdded, false, true, false},
        {"a title changed right before the rename", Moment::BeforeRename, Edit::TitleChanged, false, true, false},
        {"a title changed right before the rename, its date put back", Moment::BeforeRename, Edit::TitleChangedDateKept, false, true, false},
        {"a title changed right before the rename of the first replacement", Moment::BeforeRename, Edit::TitleChanged, true, true, false},
        {"a title changed right before the rename of an old index", Moment::BeforeRename, Edit::TitleChanged, false, true, true},
        {"a title changed right before the rename, no hard links", Moment::BeforeRename, Edit::TitleChanged, false, false, false},
        {"a title changed right after the rename", Moment::AfterRename, Edit::TitleChanged, false, true, false},
        {"a title changed right after the rename, its date put back", Moment::AfterRename, Edit::TitleChangedDateKept, false, true, false},
        {"a recipe added right after the rename, no hard links", Moment::AfterRename, Edit::RecipeAdded, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("DB");
        TestSupport::WriteIndex("DB", old);
        WriteWholeFile("DB/INDEX.BAK", "older backup");
        if (!c.firstReplacement) {
            // One replacement before: the original and the catalogue are there.
            ASSERT_EQ(Rewrite(NumberedDishes(2500, 20)), RewriteOutcome::Replaced);
        }
        const std::string before = ReadWholeFile("DB/INDEX.MME");
        if (c.oldIndex) {
            const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, "DB/INDEX.MME", times, 0), 0);
        }
        std::map<std::string, std::string> storeBefore;
        for (const std::string& name : StoreFiles()) storeBefore[name] = ReadWholeFile("DB/" + name);

        std::string changed = before;
        if (c.edit == Edit::RecipeAdded) changed += before.substr(634 * 5, 634);
        else changed[634 * 9 + 1] ^= 0x20;
        std::optional<Editor> editor;
        const auto change = [&] {
            if (c.edit == Edit::ReplacedByAnotherFile) {
                WriteWholeFile("DB/OTHER.TMP", changed);
                std::rename("DB/OTHER.TMP", "DB/INDEX.MME");
            } else if (c.edit == Edit::RecipeAdded) {
                editor->Write(before.size(), changed.substr(before.size()), false);
            } else {
                editor->Write(634 * 9 + 1, changed.substr(634 * 9 + 1, 1), c.edit == Edit::TitleChangedDateKept);
            }
        };

        bool renamed = false, changedNow = false;
        FaultHookGuard guard;
        Platform::SetFaultHook([&](Platform::FileCall call, const std::string& path) {
            if (!c.hardLinks && call == Platform::FileCall::Link) return EPERM;
            if (changedNow) return 0;
            const bool atIndex = call == Platform::FileCall::Rename && path.ends_with("INDEX.MME");
            const bool now = (c.moment == Moment::CatalogueWritten && call == Platform::FileCall::Rename &&
                              path.ends_with("INDEX.GEN")) ||
                             (c.moment == Moment::BeforeRename && atIndex) ||
                             (c.moment == Moment::AfterRename && renamed && call == Platform::FileCall::Sync);
            if (atIndex && !renamed) editor.emplace("DB/INDEX.MME");
            if (c.moment == Moment::CatalogueWritten && now) editor.emplace("DB/INDEX.MME");
            renamed = renamed || atIndex;
            if (now) {
                changedNow = true;
                change();
            }
            return 0;
        });
        try {
            Rewrite(NumberedDishes(2500, 30));
            ADD_FAILURE() << "the run's index stayed in place";
        } catch (const Platform::RunTimeError& error) {
            EXPECT_EQ(error.number, Platform::ErrorPathFileAccess);
            EXPECT_EQ(error.cause, Platform::FailureCause::ChangedDuringRun);
            EXPECT_EQ(error.path, ".\\DB\\INDEX.MME");
        }
        Platform::SetFaultHook(nullptr);
        EXPECT_TRUE(changedNow) << "the moment never came";
        EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == changed) << "the change was lost";
        EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
        EXPECT_FALSE(FileExists("DB/INDEX.BAK"));
        std::map<std::string, std::string> storeAfter;
        for (const std::string& name : StoreFiles()) storeAfter[name] = ReadWholeFile("DB/" + name);
        EXPECT_TRUE(storeAfter == storeBefore) << "the kept generations changed";
        if (c.hardLinks && c.moment != Moment::CatalogueWritten) {
            // Put back as the very file: what writes to it still writes to INDEX.MME.
            EXPECT_EQ(StatOf("DB/INDEX.MME").st_nlink, 1u);
        }

        // The next rewrite takes the index as it is now, and keeps it.
        EXPECT_EQ(Rewrite(NumberedDishes(2500, 40)), RewriteOutcome::Replaced);
        EXPECT_TRUE(ReadWholeFile("DB/INDEX.BAK") == changed);
        EXPECT_TRUE(ReadWholeFile("DB/" + DbFiles::ListGenerations(Platform::OpenDirectory(".\\DB\\"))[0].fileName) ==
                    changed);
        if (::testing::Test::HasFailure()) return;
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
