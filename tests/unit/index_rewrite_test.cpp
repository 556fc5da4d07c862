// The owner of INDEX.NEW and the rewrite skeleton: INDEX.NEW goes on every
// way out but the commit, a rewrite that does not complete leaves INDEX.MME
// byte for byte, a committed one leaves the new index with its backup.
#include "dbfiles/index_rewrite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"
#include "tests/support/fault_hook_guard.h"
#include "tests/support/fixtures.h"
#include "tests/support/interrupt_mark.h"
#include "tests/support/scratch_directory.h"

namespace {

using DbFiles::IndexRecord;
using TestSupport::FileExists;
using TestSupport::ReadWholeFile;

// What the programs' rewrites keep of the index they replace.
const DbFiles::GenerationKeeping Keeping{"tazorin", DbFiles::DefaultKeepCount, {2024, 3, 9, 18, 30, 5}};

using TestSupport::FaultHookGuard;
using TestSupport::IndexBytes;
using TestSupport::NumberedDishes;

// A database DB/ with an old index (and a partial record after it) and an
// older backup; the rewrites below turn it into `fresh`.
struct RewriteOwner : ::testing::Test {
    // Comes first among the members, so the directory exists before SetUp writes into it through
    // relative paths and goes only after the other members are gone.
    TestSupport::ScratchDirectory scratch;
    const std::vector<IndexRecord> old = NumberedDishes(2500, 10);  // more than one write block
    // Fewer records than `old`, 1200 against 2500, so the two index files differ in length as well
    // as in content.
    const std::vector<IndexRecord> fresh = NumberedDishes(1200, 40);
    // Read back from the disk and not built from `old`, so the comparisons also cover the partial
    // record at the end of the file.
    std::string oldBytes;

    void SetUp() override {
        TestSupport::WriteIndex("DB", old, 100);
        TestSupport::WriteWholeFile("DB/INDEX.BAK", "older backup");
        oldBytes = ReadWholeFile("DB/INDEX.MME");
    }

    // The database as it was before the rewrite, and no INDEX.NEW.
    void ExpectUntouched(const std::string& what) {
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), oldBytes) << what;
        EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), "older backup") << what;
        EXPECT_FALSE(FileExists("DB/INDEX.NEW")) << what;
    }

    // The backup must equal the complete old file, partial record included, which also proves that
    // the older backup was displaced. The new index must hold the records of `fresh` and nothing
    // after them.
    void ExpectReplaced() {
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), IndexBytes(fresh));
        EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), oldBytes);
        EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
    }

    // Appends the records in rising order and stops there. Finishing and committing stay with the
    // caller or with the rewrite skeleton, so tests can break off between these steps.
    void WriteFresh(DbFiles::NewIndex& out, std::size_t from = 0) {
        for (std::size_t i = from; i < fresh.size(); ++i) DbFiles::WriteRecord(out, fresh[i]);
    }
};

TEST_F(RewriteOwner, AnOwnerThatGoesBeforeItsCommitRemovesIndexNew) {
    const struct {
        const char* what;
        int recordsWritten;  // -1: all of them
        bool finished;
    } cases[] = {
        {"just created", 0, false},
        {"part written", 1500, false},
        {"all written", -1, false},
        {"finished", -1, true},
    };
    for (const auto& c : cases) {
        {
            DbFiles::NewIndex out = DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\DB\\"));
            const std::size_t count = c.recordsWritten < 0 ? fresh.size() : static_cast<std::size_t>(c.recordsWritten);
            for (std::size_t i = 0; i < count; ++i) DbFiles::WriteRecord(out, fresh[i]);
            if (c.finished) DbFiles::FinishNewIndex(out);
            EXPECT_TRUE(FileExists("DB/INDEX.NEW")) << c.what;
        }
        ExpectUntouched(c.what);
    }
}

TEST_F(RewriteOwner, ACommittedOwnerLeavesTheReplacedIndex) {
    {
        DbFiles::NewIndex out = DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\DB\\"));
        WriteFresh(out);
        DbFiles::FinishNewIndex(out);
        DbFiles::CommitNewIndex(out);
        ExpectReplaced();
    }
    ExpectReplaced();  // and still so once the owner is gone
}

TEST_F(RewriteOwner, OwnershipMovesWithTheOwner) {
    std::filesystem::create_directory("OTHER");
    TestSupport::WriteIndex("OTHER", old);
    DbFiles::NewIndex kept;
    {
        DbFiles::NewIndex first = DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\DB\\"));
        DbFiles::NewIndex second(std::move(first));
        kept = std::move(second);
    }
    EXPECT_TRUE(FileExists("DB/INDEX.NEW"));  // the moved-from owners removed nothing
    WriteFresh(kept);
    DbFiles::FinishNewIndex(kept);
    DbFiles::CommitNewIndex(kept);
    ExpectReplaced();

    // Assigning over an owner that still holds an INDEX.NEW removes that one.
    DbFiles::NewIndex holder = DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\OTHER\\"));
    holder = DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\DB\\"));
    EXPECT_FALSE(FileExists("OTHER/INDEX.NEW"));
    EXPECT_TRUE(FileExists("DB/INDEX.NEW"));
}

TEST_F(RewriteOwner, OnlyAFinishedIndexIsCommittedAndOnlyOnce) {
    {
        DbFiles::NewIndex out = DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\DB\\"));
        WriteFresh(out);
        try {
            DbFiles::CommitNewIndex(out);
            ADD_FAILURE() << "an unfinished index was committed";
        } catch (const Platform::RunTimeError& error) {
            EXPECT_EQ(error.number, Platform::ErrorInternal);
        }
    }
    ExpectUntouched("unfinished");

    DbFiles::NewIndex out = DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\DB\\"));
    WriteFresh(out);
    DbFiles::FinishNewIndex(out);
    DbFiles::CommitNewIndex(out);
    EXPECT_THROW(DbFiles::CommitNewIndex(out), Platform::RunTimeError);
    EXPECT_THROW(DbFiles::WriteRecord(out, fresh[0]), Platform::RunTimeError);
    ExpectReplaced();
}

TEST_F(RewriteOwner, TheSkeletonReplacesTheIndexWithWhatTheBodyWrote) {
    std::int64_t seen = 0;
    const DbFiles::RewriteOutcome outcome =
        DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(".\\DB\\"), Keeping, [&](DbFiles::IndexReader& oldIndex, DbFiles::NewIndex& out) {
            seen = oldIndex.recordCount;
            EXPECT_EQ(DbFiles::ReadRecord(oldIndex, 1).bytes, old[0].bytes);
            WriteFresh(out);
        });
    EXPECT_EQ(outcome, DbFiles::RewriteOutcome::Replaced);
    EXPECT_EQ(seen, static_cast<std::int64_t>(old.size()));
    ExpectReplaced();
}

// Every step goes through the directory's handle: the database directory
// renamed while the body runs, and another database made under its old
// name, INDEX.NEW and the replacement stay with the directory that was read.
TEST_F(RewriteOwner, ARenameOfTheDirectoryMeanwhileSendsNothingElsewhere) {
    const std::vector<IndexRecord> newcomer = NumberedDishes(3, 90);
    const Platform::Directory database = Platform::OpenDirectory(".\\DB\\");
    const DbFiles::RewriteOutcome outcome =
        DbFiles::RewriteDatabaseIndex(database, Keeping, [&](DbFiles::IndexReader&, DbFiles::NewIndex& out) {
            std::filesystem::rename("DB", "MOVED");
            TestSupport::WriteIndex("DB", newcomer);
            WriteFresh(out);
        });
    EXPECT_EQ(outcome, DbFiles::RewriteOutcome::Replaced);
    EXPECT_EQ(ReadWholeFile("MOVED/INDEX.MME"), IndexBytes(fresh));
    EXPECT_EQ(ReadWholeFile("MOVED/INDEX.BAK"), oldBytes);
    EXPECT_EQ(ReadWholeFile("MOVED/INDEX.ORG"), oldBytes);
    EXPECT_FALSE(FileExists("MOVED/INDEX.NEW"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("DB")) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"INDEX.MME"});
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), IndexBytes(newcomer));
}

// A preview writes the whole new index to no file, every record counted,
// and then drops it: nothing is created in the database directory, which
// is left as it was, the older backup included.
TEST_F(RewriteOwner, APreviewWritesTheNewIndexAndReplacesNothing) {
    std::int64_t written = -1;
    const DbFiles::RewriteOutcome outcome = DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(".\\DB\\"), Keeping,
        [&](DbFiles::IndexReader&, DbFiles::NewIndex& out) {
            EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
            WriteFresh(out);
            written = out.recordsWritten;
        },
        DbFiles::RewriteMode::Preview);
    EXPECT_EQ(outcome, DbFiles::RewriteOutcome::Previewed);
    EXPECT_EQ(written, static_cast<std::int64_t>(fresh.size()));
    ExpectUntouched("a preview");
    // The same rewrite without the preview replaces the index.
    EXPECT_EQ(DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(".\\DB\\"), Keeping,
                                            [&](DbFiles::IndexReader&, DbFiles::NewIndex& out) { WriteFresh(out); }),
              DbFiles::RewriteOutcome::Replaced);
    ExpectReplaced();
}

// Whatever stops the body, and an interrupt that only comes while it runs,
// leave the database exactly as it was: also a leftover INDEX.NEW of an
// earlier run, which the owner took over, is gone.
TEST_F(RewriteOwner, ARewriteThatDoesNotCompleteLeavesTheIndexByteForByte) {
    enum class Stop { RunTimeError, OtherException, Interrupted, InterruptMarkedOnly };
    const struct {
        const char* what;
        Stop stop;
    } cases[] = {
        {"a run-time error", Stop::RunTimeError},
        {"another exception", Stop::OtherException},
        {"the interrupt exception from a record loop", Stop::Interrupted},
        {"an interrupt marked during the body, which finishes", Stop::InterruptMarkedOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::WriteWholeFile("DB/INDEX.NEW", std::string(634 * 3, 'n'));
        TestSupport::InterruptMark mark;
        bool stopped = false;
        auto body = [&](DbFiles::IndexReader&, DbFiles::NewIndex& out) {
            for (std::size_t i = 0; i < fresh.size(); ++i) {
                DbFiles::WriteRecord(out, fresh[i]);
                if (i != 700) continue;
                switch (c.stop) {
                case Stop::RunTimeError: throw Platform::RunTimeError(Platform::ErrorDiskFull);
                case Stop::OtherException: throw std::logic_error("stop");
                case Stop::Interrupted:
                    Platform::SetInterruptRequested(SIGTERM);
                    Platform::StopIfInterrupted();
                    break;
                case Stop::InterruptMarkedOnly: Platform::SetInterruptRequested(SIGHUP); break;
                }
            }
            stopped = true;
        };
        try {
            DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(".\\DB\\"), Keeping, body);
            ADD_FAILURE() << "the rewrite completed";
        } catch (const Platform::RunTimeError& error) {
            EXPECT_EQ(c.stop, Stop::RunTimeError);
            EXPECT_EQ(error.number, Platform::ErrorDiskFull);
        } catch (const std::logic_error&) {
            EXPECT_EQ(c.stop, Stop::OtherException);
        } catch (const Platform::Interrupted&) {
            EXPECT_TRUE(c.stop == Stop::Interrupted || c.stop == Stop::InterruptMarkedOnly);
        }
        EXPECT_EQ(stopped, c.stop == Stop::InterruptMarkedOnly);
        ExpectUntouched(c.what);
    }
}

TEST_F(RewriteOwner, AFailedCommitLeavesTheOldIndexAndNoIndexNew) {
    // The old backup cannot be removed: the replacement fails before its rename.
    FaultHookGuard guard;
    Platform::SetFaultHook([](Platform::FileCall call, const std::string& path) {
        return call == Platform::FileCall::Delete && path.find("INDEX.BAK") != std::string::npos ? EACCES : 0;
    });
    try {
        DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(".\\DB\\"), Keeping, [&](DbFiles::IndexReader&, DbFiles::NewIndex& out) { WriteFresh(out); });
        ADD_FAILURE() << "no error";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, Platform::ErrorPermissionDenied);
    }
    Platform::SetFaultHook(nullptr);
    ExpectUntouched("backup not removable");
}

// INDEX.NEW is held back while the records written are the index's bytes:
// a rewrite that changes nothing never creates it, and so completes in a
// directory it may not write into, or on a full disk.
struct HeldBackIndex : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    const std::vector<IndexRecord> old = NumberedDishes(2500, 10);  // more than two write blocks
    std::string oldBytes;

    void SetUp() override {
        TestSupport::WriteIndex("DB", old);
        TestSupport::WriteWholeFile("DB/INDEX.BAK", "older backup");
        oldBytes = ReadWholeFile("DB/INDEX.MME");
    }

    DbFiles::RewriteOutcome Rewrite(const std::vector<IndexRecord>& records, bool asOneArray,
                                    const std::function<void()>& afterBody = {}) {
        return DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(".\\DB\\"), Keeping,
                                             [&](DbFiles::IndexReader&, DbFiles::NewIndex& out) {
                                                 if (asOneArray) DbFiles::WriteRecords(out, records.data(), records.size());
                                                 else
                                                     for (const IndexRecord& record : records) DbFiles::WriteRecord(out, record);
                                                 if (afterBody) afterBody();
                                             });
    }
};

TEST_F(HeldBackIndex, ARewriteThatChangesNothingCreatesNoIndexNew) {
    const struct {
        const char* what;
        Platform::FileCall refused;
        int error;
        bool asOneArray;
    } cases[] = {
        {"a directory not to be written into, record by record", Platform::FileCall::Open, EACCES, false},
        {"a directory not to be written into, in one array", Platform::FileCall::Open, EACCES, true},
        {"a full disk", Platform::FileCall::Write, ENOSPC, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> touched;
        FaultHookGuard guard;
        Platform::SetFaultHook([&](Platform::FileCall call, const std::string& path) {
            if (path.find("INDEX.NEW") == std::string::npos) return 0;
            if (call != Platform::FileCall::Stat) touched.push_back(path);
            return call == c.refused ? c.error : 0;
        });
        EXPECT_EQ(Rewrite(old, c.asOneArray, [] { EXPECT_FALSE(FileExists("DB/INDEX.NEW")); }),
                  DbFiles::RewriteOutcome::Unchanged);
        Platform::SetFaultHook(nullptr);
        EXPECT_TRUE(touched.empty());
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), oldBytes);
        EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), "older backup");
        EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
        EXPECT_FALSE(FileExists("DB/INDEX.ORG"));
        EXPECT_FALSE(FileExists("DB/INDEX.GEN"));
    }
}

// A first difference late in the index, or only at its end, still gives
// exactly the new index: the unchanged records before it are copied from
// the old one.
TEST_F(HeldBackIndex, ALateFirstDifferenceGivesExactlyTheNewIndex) {
    std::vector<IndexRecord> lastChanged = old;
    lastChanged[old.size() - 1].bytes[1] ^= 0x20;
    std::vector<IndexRecord> oneMore = old;
    oneMore.push_back(NumberedDishes(1, 77).back());
    std::vector<IndexRecord> oneFewer = old;
    oneFewer.pop_back();
    std::vector<IndexRecord> secondBlockChanged = old;
    secondBlockChanged[1500].bytes[5] ^= 0x01;
    const struct {
        const char* what;
        const std::vector<IndexRecord>& fresh;
        bool asOneArray;
        bool createdInBody;  // INDEX.NEW there before the finish (records one by one go in blocks)
    } cases[] = {
        {"the last record changed", lastChanged, false, false},
        {"the last record changed, in one array", lastChanged, true, true},
        {"a record of the second block changed", secondBlockChanged, false, true},
        {"one record more", oneMore, false, false},
        {"one record more, in one array", oneMore, true, true},
        {"one record fewer", oneFewer, false, false},
        {"one record fewer, in one array", oneFewer, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::WriteIndex("DB", old);
        TestSupport::WriteWholeFile("DB/INDEX.BAK", "older backup");
        bool createdInBody = false;
        EXPECT_EQ(Rewrite(c.fresh, c.asOneArray, [&] { createdInBody = FileExists("DB/INDEX.NEW"); }),
                  DbFiles::RewriteOutcome::Replaced);
        EXPECT_EQ(createdInBody, c.createdInBody);
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), IndexBytes(c.fresh));
        EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), oldBytes);
        EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
    }
    // An index with a partial record after its last whole one: the same
    // whole records make a new index that is only shorter.
    TestSupport::WriteIndex("DB", old, 100);
    EXPECT_EQ(Rewrite(old, false), DbFiles::RewriteOutcome::Replaced);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), oldBytes);
    EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
}

// Records declared the index's own bytes at their place
// (WriteRecordsSameAsIndex) are taken without reading the index while
// everything before them matched: declared to the end, they leave no
// INDEX.NEW. After a difference, or past the index's end, they are written
// as any other records.
TEST_F(HeldBackIndex, RecordsDeclaredTheIndexsOwnAreTakenWithoutReadingIt) {
    std::vector<IndexRecord> changed = old;
    changed[700].bytes[5] ^= 0x01;
    std::vector<IndexRecord> oneMore = old;
    oneMore.push_back(NumberedDishes(1, 77).back());
    const struct {
        const char* what;
        const std::vector<IndexRecord>& fresh;
        std::size_t declaredFrom;  // the records before are written by WriteRecords
        DbFiles::RewriteOutcome outcome;
    } cases[] = {
        {"every record declared", old, 0, DbFiles::RewriteOutcome::Unchanged},
        {"the first ones written, the rest declared", old, 1000, DbFiles::RewriteOutcome::Unchanged},
        {"declared after a difference", changed, 1000, DbFiles::RewriteOutcome::Replaced},
        {"declared past the index's end", oneMore, 1, DbFiles::RewriteOutcome::Replaced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::WriteIndex("DB", old);
        bool declaring = false;
        int indexReads = 0, newIndexCalls = 0;
        FaultHookGuard guard;
        Platform::SetFaultHook([&](Platform::FileCall call, const std::string& path) {
            if (declaring && call == Platform::FileCall::Read && path.find("INDEX.MME") != std::string::npos) ++indexReads;
            if (declaring && path.find("INDEX.NEW") != std::string::npos) ++newIndexCalls;
            return 0;
        });
        const auto outcome = DbFiles::RewriteDatabaseIndex(
            Platform::OpenDirectory(".\\DB\\"), Keeping, [&](DbFiles::IndexReader&, DbFiles::NewIndex& out) {
                DbFiles::WriteRecords(out, c.fresh.data(), c.declaredFrom);
                declaring = true;
                DbFiles::WriteRecordsSameAsIndex(out, c.fresh.data() + c.declaredFrom, c.fresh.size() - c.declaredFrom);
                declaring = false;
            });
        Platform::SetFaultHook(nullptr);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), IndexBytes(c.fresh));
        EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
        if (c.outcome == DbFiles::RewriteOutcome::Unchanged) {
            EXPECT_EQ(indexReads, 0);
            EXPECT_EQ(newIndexCalls, 0);
        } else {
            EXPECT_GT(newIndexCalls, 0) << "the declared records were not written";
        }
    }
}

// A failure after the first difference, once INDEX.NEW exists, leaves the
// index as it was and no INDEX.NEW: the body failing, and the copy of the
// unchanged records into the new file failing.
TEST_F(HeldBackIndex, AFailureAfterTheFirstDifferenceLeavesTheIndexAndNoIndexNew) {
    std::vector<IndexRecord> changed = old;
    changed[1500].bytes[5] ^= 0x01;
    {
        SCOPED_TRACE("the body fails");
        try {
            Rewrite(changed, false, [] {
                EXPECT_TRUE(FileExists("DB/INDEX.NEW"));
                throw Platform::RunTimeError(Platform::ErrorDiskFull);
            });
            ADD_FAILURE() << "no error";
        } catch (const Platform::RunTimeError& error) {
            EXPECT_EQ(error.number, Platform::ErrorDiskFull);
        }
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), oldBytes);
        EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
    }
    {
        SCOPED_TRACE("the first write, of the unchanged records, fails");
        FaultHookGuard guard;
        Platform::SetFaultHook([](Platform::FileCall call, const std::string& path) {
            return call == Platform::FileCall::Write && path.find("INDEX.NEW") != std::string::npos ? ENOSPC : 0;
        });
        try {
            Rewrite(changed, true);
            ADD_FAILURE() << "no error";
        } catch (const Platform::RunTimeError& error) {
            EXPECT_EQ(error.number, Platform::ErrorDiskFull);
        }
        Platform::SetFaultHook(nullptr);
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), oldBytes);
        EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), "older backup");
        EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
    }
}

TEST(RewriteSkeleton, AnIndexWithoutAWholeRecordIsLeftAlone) {
    for (const std::string& content : {std::string(), std::string("short"), std::string(633, 'x')}) {
        TestSupport::ScratchDirectory scratch;
        TestSupport::WriteWholeFile("INDEX.MME", content);
        bool ran = false;
        std::vector<std::string> created;
        FaultHookGuard guard;
        Platform::SetFaultHook([&](Platform::FileCall call, const std::string& path) {
            if (call == Platform::FileCall::Open && path.find("INDEX.NEW") != std::string::npos) created.push_back(path);
            return 0;
        });
        EXPECT_EQ(DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(".\\"), Keeping, [&](DbFiles::IndexReader&, DbFiles::NewIndex&) { ran = true; }),
                  DbFiles::RewriteOutcome::NoWholeRecord);
        Platform::SetFaultHook(nullptr);
        EXPECT_FALSE(ran) << content.size();
        EXPECT_TRUE(created.empty()) << content.size();
        EXPECT_EQ(ReadWholeFile("INDEX.MME"), content);
        EXPECT_FALSE(FileExists("INDEX.NEW"));
        EXPECT_FALSE(FileExists("INDEX.BAK"));
    }
}

TEST(RewriteSkeleton, AMissingIndexCreatesNothing) {
    TestSupport::ScratchDirectory scratch;
    bool ran = false;
    try {
        DbFiles::RewriteDatabaseIndex(Platform::OpenDirectory(".\\"), Keeping, [&](DbFiles::IndexReader&, DbFiles::NewIndex&) { ran = true; });
        ADD_FAILURE() << "no error";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, Platform::ErrorFileNotFound);
    }
    EXPECT_FALSE(ran);
    EXPECT_FALSE(FileExists("INDEX.NEW"));
}

}  // namespace
