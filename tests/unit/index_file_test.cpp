// The recipe index file: record count, whole records, untouched bytes,
// buffered reading in any order, the new index and the failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "dbfiles/index_file.h"
#include "dbfiles/index_replace.h"
#include "dbfiles/new_index.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "tests/support/error_of.h"
#include "tests/support/fault_hook_guard.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/replace_index.h"

namespace {

using DbFiles::IndexRecord;
using TestSupport::MakeHeader;
using TestSupport::MakeRecord;

// The result holds one record more than asked for, because the header comes first:
// SampleIndex(2500) gives 2501 records.
std::vector<IndexRecord> SampleIndex(int recipes) {
    std::vector<IndexRecord> records{MakeHeader()};
    const auto& samples = TestSupport::SampleRecipes();
    for (int i = 0; i < recipes; ++i) {
        const auto& sample = samples[static_cast<std::size_t>(i) % samples.size()];
        // The cast wraps, so the marks cover both signs and both sides of the deletion limit: i =
        // 4 gives 31676, which is flagged, and i = 5 gives 39595, stored as -25941. The seed 100 +
        // i keeps records apart when the sample titles repeat.
        records.push_back(MakeRecord(sample.title, sample.categories, static_cast<std::int16_t>(i * 7919),
                                     static_cast<std::uint32_t>(100 + i)));
    }
    return records;
}

std::vector<IndexRecord> ReadAll(const std::string& directory) {
    DbFiles::IndexReader reader = DbFiles::OpenIndexForReading(Platform::OpenDirectory(directory));
    std::vector<IndexRecord> records;
    // Records are numbered from 1 and the header is record 1, so it is part of the result and can
    // be compared with SampleIndex directly.
    for (std::int64_t r = 1; r <= reader.recordCount; ++r) records.push_back(DbFiles::ReadRecord(reader, r));
    DbFiles::CloseIndex(reader);
    return records;
}

void ExpectSameRecords(const std::vector<IndexRecord>& expected, const std::vector<IndexRecord>& actual) {
    // A fatal failure leaves this helper but not the test that called it. It has to come first, or
    // the loop could index past the end of the shorter list.
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i].bytes, actual[i].bytes) << "record " << i + 1;
}

using TestSupport::ErrorOf;

using TestSupport::FaultHookGuard;

TEST(IndexFile, RewriteCarriesEveryByteThroughUnchanged) {
    TestSupport::ScratchDirectory scratch;
    // More records than one read-ahead block, so block edges are crossed.
    std::vector<IndexRecord> records = SampleIndex(2500);
    TestSupport::WriteIndex("DB", records);

    std::vector<IndexRecord> read = ReadAll(".\\DB\\");
    ExpectSameRecords(records, read);

    DbFiles::NewIndex writer = DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\DB\\"));
    for (const IndexRecord& record : read) DbFiles::WriteRecord(writer, record);
    DbFiles::FinishNewIndex(writer);
    // FinishNewIndex completes INDEX.NEW but does not put it in place; both files exist afterwards
    // and can be compared whole.
    EXPECT_EQ(TestSupport::ReadWholeFile("DB/INDEX.NEW"), TestSupport::ReadWholeFile("DB/INDEX.MME"));
}

TEST(IndexFile, RecordsReadInAnyOrderAreTheRightOnes) {
    TestSupport::ScratchDirectory scratch;
    std::vector<IndexRecord> records = SampleIndex(3000);
    TestSupport::WriteIndex(".", records);
    DbFiles::IndexReader reader = DbFiles::OpenIndexForReading(Platform::OpenDirectory(".\\"));
    // A fixed seed repeats the same order on each run, so a failure can be reproduced.
    std::mt19937 random(3);
    std::vector<std::int64_t> order;
    for (std::int64_t r = 1; r <= reader.recordCount; ++r) order.push_back(r);
    std::shuffle(order.begin(), order.end(), random);
    // Runs of neighbours mixed with jumps, backwards steps and repeats.
    order.insert(order.end(), {2, 3, 4, 5, 1026, 1025, 1024, 3001, 3001, 1, 2});
    // Record r stands at r - 1 in the vector. With 3000 recipes and the header, 3001 is the last
    // record. The assertion stops at the first wrong one instead of reporting thousands.
    for (std::int64_t r : order) ASSERT_EQ(DbFiles::ReadRecord(reader, r).bytes, records[r - 1].bytes) << r;
    DbFiles::CloseIndex(reader);
}

TEST(IndexFile, RecordCountIgnoresTrailingPartialRecord) {
    struct Case {
        int recipes;
        std::size_t trailing;
        std::int64_t count;
    };
    // The count is the file size divided by 634, rounded down: 4 recipes and the header take 3170
    // bytes, and with 100 more, 3270 / 634 is still 5. 633 is the largest remainder that is not
    // yet a record.
    for (Case c : {Case{0, 0, 1}, Case{4, 100, 5}, Case{4, 633, 5}, Case{4, 0, 5}}) {
        TestSupport::ScratchDirectory scratch;
        std::vector<IndexRecord> records = SampleIndex(c.recipes);
        TestSupport::WriteIndex(".", records, c.trailing);
        DbFiles::IndexReader reader = DbFiles::OpenIndexForReading(Platform::OpenDirectory(".\\"));
        EXPECT_EQ(reader.recordCount, c.count) << c.recipes << " + " << c.trailing;
        EXPECT_EQ(DbFiles::ReadRecord(reader, reader.recordCount).bytes, records.back().bytes);
        // In two of the cases some bytes do lie behind the last whole record, yet asking for it is
        // error 63 and not a short read. Record 0 is refused alike, since numbering starts at 1.
        EXPECT_EQ(ErrorOf([&] { DbFiles::ReadRecord(reader, reader.recordCount + 1); }), 63);
        EXPECT_EQ(ErrorOf([&] { DbFiles::ReadRecord(reader, 0); }), 63);
        DbFiles::CloseIndex(reader);
    }
}

TEST(IndexFile, FileShorterThanOneRecordHasNoRecords) {
    TestSupport::ScratchDirectory scratch;
    // One byte short of a record: the file opens without error and simply has no records, not even
    // a header.
    TestSupport::WriteWholeFile("INDEX.MME", std::string(633, 'x'));
    DbFiles::IndexReader reader = DbFiles::OpenIndexForReading(Platform::OpenDirectory(".\\"));
    EXPECT_EQ(reader.recordCount, 0);
    DbFiles::CloseIndex(reader);
}

TEST(IndexFile, DeletionMarkValues) {
    struct Case {
        std::uint8_t low, high;
        bool flagged;
    };
    // The mark is a signed 16-bit number, low byte first, and flags from 30000 up: 0x7530 is 30000
    // and flagged, 0x752F is 29999 and not. 0x8000 and 0xFFFF are -32768 and -1; read as unsigned
    // they would be flagged wrongly.
    for (Case c : {Case{0x30, 0x75, true}, Case{0xFF, 0x7F, true}, Case{0x2F, 0x75, false}, Case{0x00, 0x00, false},
                   Case{0x00, 0x80, false}, Case{0xFF, 0xFF, false}, Case{0x31, 0x75, true}}) {
        IndexRecord record = MakeRecord("Soup", {});
        record.bytes[121] = c.low;
        record.bytes[122] = c.high;
        EXPECT_EQ(DbFiles::IsFlaggedForDeletion(record), c.flagged) << int(c.low) << " " << int(c.high);
    }
}

TEST(IndexFile, LengthBytesBeyondTheirFields) {
    IndexRecord record = MakeRecord("Apple Pie", {"Desserts", "Pies"});
    // The title field has room for 60 characters, so a larger length is cut to 60 and the reading
    // never runs into the categories behind it.
    record.bytes[0] = 200;
    EXPECT_EQ(DbFiles::TitleOf(record).size(), 60u);
    EXPECT_EQ(DbFiles::TitleOf(record).substr(0, 9), "Apple Pie");
    record.bytes[61] = 0;  // name bytes still say "Desserts"
    EXPECT_EQ(DbFiles::CategoryOf(record, 1), "");
    // Category 2 starts at 61 + 12 = 73 with a length byte and 11 name bytes. A length of 12 would
    // reach the length byte of category 3 at 85, so it is cut to 11.
    record.bytes[73] = 12;
    EXPECT_EQ(DbFiles::CategoryOf(record, 2).size(), 11u);
}

TEST(IndexFile, LeftoverNewIndexIsOverwrittenFromItsStart) {
    TestSupport::ScratchDirectory scratch;
    // The leftover has 6357 bytes and the new index 3 * 634 = 1902. If the old file were written
    // over without being emptied, its tail would remain and the size check would fail.
    TestSupport::WriteWholeFile("INDEX.NEW", std::string(634 * 10 + 17, 'z'));
    std::vector<IndexRecord> records = SampleIndex(2);
    DbFiles::NewIndex writer = DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\"));
    for (const IndexRecord& record : records) DbFiles::WriteRecord(writer, record);
    DbFiles::FinishNewIndex(writer);
    EXPECT_EQ(std::filesystem::file_size("INDEX.NEW"), 634u * 3);
    ExpectSameRecords(records, TestSupport::ReadIndex("INDEX.NEW"));
}

TEST(IndexFile, IndexSizeCreatesNothing) {
    TestSupport::ScratchDirectory scratch;
    // A missing index has size 0 here, while OpenIndexForReading treats the same state as error
    // 53.
    EXPECT_EQ(DbFiles::IndexSize(Platform::OpenDirectory(".\\")), 0);
    // A directory that is not there is not opened: no handle, nothing created.
    EXPECT_EQ(ErrorOf([] { Platform::OpenDirectory(".\\NOWHERE\\"); }), 76);
    EXPECT_FALSE(std::filesystem::exists("NOWHERE"));
    EXPECT_FALSE(TestSupport::FileExists("INDEX.MME"));
    TestSupport::WriteIndex(".", SampleIndex(1), 0, "index.mme");
    EXPECT_EQ(DbFiles::IndexSize(Platform::OpenDirectory(".\\")), 634 * 2);
}

TEST(IndexFile, NamesAreFoundWhateverTheirCase) {
    TestSupport::ScratchDirectory scratch;
    std::vector<IndexRecord> records = SampleIndex(3);
    TestSupport::WriteIndex("Recipes/Main", records, 0, "Index.Mme");
    ExpectSameRecords(records, ReadAll(".\\RECIPES\\MAIN\\"));
    // The scratch path keeps its exact spelling and the part after it is in the wrong case, so an
    // absolute host path is searched without regard to case as well.
    ExpectSameRecords(records, ReadAll(scratch.path + "/recipes/main/"));
}

TEST(IndexFile, FailuresCarryTheirErrorNumbers) {
    TestSupport::ScratchDirectory scratch;
    // OpenDirectory runs first and raises this 76 itself. In the next line the directory is there
    // and the index is not, which gives 53.
    EXPECT_EQ(ErrorOf([] { DbFiles::OpenIndexForReading(Platform::OpenDirectory(".\\NOWHERE\\")); }), 76);
    EXPECT_EQ(ErrorOf([] { DbFiles::OpenIndexForReading(Platform::OpenDirectory(".\\")); }), 53);
    EXPECT_EQ(ErrorOf([] { DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\NOWHERE\\")); }), 76);

    TestSupport::WriteIndex(".", SampleIndex(2));
    // Opened before the hook is set, so the refusal expected through this handle comes from
    // opening the index and not from opening the directory.
    const Platform::Directory here = Platform::OpenDirectory(".\\");
    FaultHookGuard guard;
    Platform::SetFaultHook([](Platform::FileCall call, const std::string&) { return call == Platform::FileCall::Open ? EACCES : 0; });
    EXPECT_EQ(ErrorOf([&here] { DbFiles::OpenIndexForReading(here); }), 70);
    EXPECT_EQ(ErrorOf([] { DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\")); }), 70);
    Platform::SetFaultHook([](Platform::FileCall call, const std::string&) { return call == Platform::FileCall::Read ? EIO : 0; });
    // Opens succeed again under this hook, so the error is raised when the data is read.
    EXPECT_EQ(ErrorOf([] { ReadAll(".\\"); }), 57);
}

// Runs check in a child process, as user "nobody" when the tests run as the
// superuser (whom permissions do not bind); true when check returned true.
bool HoldsUnprivileged(const std::function<bool()>& check) {
    pid_t child = ::fork();
    if (child == 0) {
        // The group is changed before the user, because that right is lost along with root. A
        // failed change ends with 2, which the parent counts as not holding, so a check never
        // passes by running as root.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit status means something only if the child ended by itself; one killed by a signal
    // counts as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(IndexFile, RealPermissionsRefused) {
    TestSupport::ScratchDirectory scratch;
    ::chmod(scratch.path.c_str(), 0755);
    TestSupport::WriteIndex("DB", SampleIndex(2));
    ::chmod("DB/INDEX.MME", 0);
    // The directory can still be read, so the name is found and the refusal comes from the file's
    // own mode 0. The outcome travels back as a bool because expectations failing inside the child
    // would not reach the parent.
    EXPECT_TRUE(HoldsUnprivileged([] { return ErrorOf([] { DbFiles::OpenIndexForReading(Platform::OpenDirectory(".\\DB\\")); }) == 70; }));
    ::chmod("DB/INDEX.MME", 0644);
    // The replacement needs a finished INDEX.NEW to work with. This one has one recipe where
    // INDEX.MME has two, so a replacement that went through would show in the last comparison.
    TestSupport::WriteIndex("DB", SampleIndex(1), 0, "INDEX.NEW");
    const std::string before = TestSupport::ReadWholeFile("DB/INDEX.MME");
    ::chmod("DB", 0555);
    EXPECT_TRUE(HoldsUnprivileged([] { return ErrorOf([] { DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\DB\\")); }) == 70; }));
    // Renaming changes directory entries, so the read-only directory stops it although both files
    // are readable.
    EXPECT_TRUE(HoldsUnprivileged([] { return ErrorOf([] { TestSupport::ReplaceWithNewFile(".\\DB\\"); }) == 70; }));
    ::chmod("DB", 0755);
    EXPECT_EQ(TestSupport::ReadWholeFile("DB/INDEX.MME"), before);
}

TEST(IndexFile, FailedWritesRemoveTheNewIndex) {
    struct Case {
        Platform::FileCall call;
        int errnoValue;
        int error;
    };
    for (Case c : {Case{Platform::FileCall::Write, ENOSPC, 61}, Case{Platform::FileCall::Write, EIO, 57},
                   Case{Platform::FileCall::Sync, EIO, 57}, Case{Platform::FileCall::Close, EDQUOT, 61}}) {
        TestSupport::ScratchDirectory scratch;
        // 3001 records make about 1.9 MB, enough for more than one write if the writer collects
        // records before writing them.
        std::vector<IndexRecord> records = SampleIndex(3000);
        TestSupport::WriteIndex(".", records);
        FaultHookGuard guard;
        // The path is checked too, so calls on other files, INDEX.MME among them, run normally.
        Platform::SetFaultHook([&](Platform::FileCall call, const std::string& path) {
            return call == c.call && path.find("INDEX.NEW") != std::string::npos ? c.errnoValue : 0;
        });
        // Opening, writing and finishing share one lambda because a buffered write may fail in a
        // later WriteRecord or not until FinishNewIndex; the sync and close failures belong to
        // finishing.
        int error = ErrorOf([&] {
            DbFiles::NewIndex writer = DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\"));
            for (const IndexRecord& record : records) DbFiles::WriteRecord(writer, record);
            DbFiles::FinishNewIndex(writer);
        });
        Platform::SetFaultHook(nullptr);
        EXPECT_EQ(error, c.error);
        // A partial INDEX.NEW must not stay behind after the error, and the index in use must hold
        // the same records as before.
        EXPECT_FALSE(TestSupport::FileExists("INDEX.NEW"));
        ExpectSameRecords(records, TestSupport::ReadIndex("INDEX.MME"));
    }
}

}  // namespace
