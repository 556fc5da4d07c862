// The index replacement: end state, one backup generation, names on disk
// kept or created in upper case, the copy where there are no hard links.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "dbfiles/index_file.h"
#include "dbfiles/index_replace.h"
#include "dbfiles/new_index.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "tests/support/error_of.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/replace_index.h"

namespace {

using TestSupport::FileExists;
using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

// Builds an index image in memory: a header record, then the recipes, each 634 bytes with nothing
// between them. IndexBytes(3, 1) is four records, 2,536 bytes. The tests give each image its own
// recipe count and seed, so an old index can't pass for a new one.
std::string IndexBytes(int recipes, std::uint32_t seed) {
    std::string bytes;
    std::vector<DbFiles::IndexRecord> records{TestSupport::MakeHeader(seed)};
    for (int i = 0; i < recipes; ++i) records.push_back(TestSupport::MakeRecord("Title " + std::to_string(i), {"Soups"}, 0, seed + i));
    for (const auto& record : records) bytes.append(reinterpret_cast<const char*>(record.bytes.data()), 634);
    return bytes;
}

// The names in a directory, sorted.
std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted to compare with a fixed list. The
    // sort goes by byte value: upper case comes first, INDEX.BAK before index.mme.
    std::sort(names.begin(), names.end());
    return names;
}

using TestSupport::ErrorOf;

TEST(IndexReplace, NewIndexInPlaceOldOneKeptAsTheOneBackup) {
    TestSupport::ScratchDirectory scratch;
    std::filesystem::create_directory("DB");
    const std::string first = IndexBytes(3, 1), second = IndexBytes(5, 2), third = IndexBytes(1, 3);
    WriteWholeFile("DB/INDEX.MME", first);

    WriteWholeFile("DB/INDEX.NEW", second);
    TestSupport::ReplaceWithNewFile(".\\DB\\");  // no backup yet
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), second);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), first);

    // The second replacement finds a backup already there. It must give way to `second`, and
    // `first` is then kept nowhere.
    WriteWholeFile("DB/INDEX.NEW", third);
    TestSupport::ReplaceWithNewFile(".\\DB\\");
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), third);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), second);
    // The full listing also shows that INDEX.NEW is gone and no temporary name stays behind.
    EXPECT_EQ(Names("DB"), (std::vector<std::string>{"INDEX.BAK", "INDEX.MME"}));

    // The backup is a file of its own, not a second name of the index.
    struct stat index, backup;
    // Asserted, because a failed stat would leave the struct unset and the comparisons below
    // without meaning.
    ASSERT_EQ(::stat("DB/INDEX.MME", &index), 0);
    ASSERT_EQ(::stat("DB/INDEX.BAK", &backup), 0);
    EXPECT_NE(index.st_ino, backup.st_ino);
    EXPECT_EQ(backup.st_nlink, 1u);
}

// The directory, too, is asked for as DB but is Db on disk. Three backups that differ only in case
// need a case-sensitive file system; all three must go, while CATFILE.MME must stay.
TEST(IndexReplace, NamesOnDiskWhateverTheirCase) {
    TestSupport::ScratchDirectory scratch;
    std::filesystem::create_directory("Db");
    const std::string old = IndexBytes(2, 1), fresh = IndexBytes(4, 2);
    WriteWholeFile("Db/index.mme", old);
    WriteWholeFile("Db/index.new", fresh);
    WriteWholeFile("Db/index.bak", "a");
    WriteWholeFile("Db/Index.Bak", "b");
    WriteWholeFile("Db/INDEX.BAK", "c");
    WriteWholeFile("Db/CATFILE.MME", "d");
    TestSupport::ReplaceWithNewFile(".\\DB\\");
    // The index keeps its spelling; the one backup is created in upper case.
    EXPECT_EQ(Names("Db"), (std::vector<std::string>{"CATFILE.MME", "INDEX.BAK", "index.mme"}));
    EXPECT_EQ(ReadWholeFile("Db/index.mme"), fresh);
    EXPECT_EQ(ReadWholeFile("Db/INDEX.BAK"), old);
}

TEST(IndexReplace, CopiesTheBackupWhereThereAreNoHardLinks) {
    for (int refusal : {EPERM, EOPNOTSUPP, EXDEV, EMLINK}) {
        TestSupport::ScratchDirectory scratch;
        // The old index is 301 records, 190,834 bytes, so the copied backup is compared over far
        // more than a single record.
        const std::string old = IndexBytes(300, 1), fresh = IndexBytes(2, 2);
        WriteWholeFile("INDEX.MME", old);
        WriteWholeFile("INDEX.NEW", fresh);
        // A non-zero result makes the hooked call fail with that errno; 0 lets it go on. Only the
        // link is refused, so the remaining steps run for real.
        Platform::SetFaultHook([&](Platform::FileCall call, const std::string&) {
            return call == Platform::FileCall::Link ? refusal : 0;
        });
        TestSupport::ReplaceWithNewFile(".\\");
        // The hook refers to the loop's `refusal`, so it has to be gone before this round ends.
        Platform::SetFaultHook(nullptr);
        EXPECT_EQ(ReadWholeFile("INDEX.MME"), fresh);
        EXPECT_EQ(ReadWholeFile("INDEX.BAK"), old);
        EXPECT_EQ(Names("."), (std::vector<std::string>{"INDEX.BAK", "INDEX.MME"}));
    }
}

TEST(IndexReplace, MissingFilesChangeNothing) {
    TestSupport::ScratchDirectory scratch;
    EXPECT_EQ(ErrorOf([] { TestSupport::ReplaceWithNewFile(".\\NOWHERE\\"); }), 76);
    const std::string old = IndexBytes(2, 1);
    WriteWholeFile("INDEX.MME", old);
    WriteWholeFile("INDEX.BAK", "backup");
    // The backup keeps its content below, so a missing INDEX.NEW must be noticed before the old
    // backup is removed.
    EXPECT_EQ(ErrorOf([] { TestSupport::ReplaceWithNewFile(".\\"); }), 53);  // no INDEX.NEW
    EXPECT_EQ(ReadWholeFile("INDEX.MME"), old);
    EXPECT_EQ(ReadWholeFile("INDEX.BAK"), "backup");

    std::filesystem::remove("INDEX.MME");
    WriteWholeFile("INDEX.NEW", old);
    EXPECT_EQ(ErrorOf([] { TestSupport::ReplaceWithNewFile(".\\"); }), 53);  // no INDEX.MME
    // Nothing replaced, and INDEX.NEW's owner removed it.
    EXPECT_FALSE(FileExists("INDEX.MME"));
    EXPECT_FALSE(FileExists("INDEX.NEW"));
}

TEST(IndexReplace, WholeRewriteThroughTheInterfaces) {
    TestSupport::ScratchDirectory scratch;
    std::vector<DbFiles::IndexRecord> records{TestSupport::MakeHeader()};
    for (int i = 0; i < 10; ++i) records.push_back(TestSupport::MakeRecord("Dish " + std::to_string(i), {}, 0, 40 + i));
    // The file is 11 whole records and 77 bytes more: 7,051 bytes.
    TestSupport::WriteIndex(".", records, 77);  // a partial record that must not be carried over
    const std::string old = ReadWholeFile("INDEX.MME");

    DbFiles::IndexReader reader = DbFiles::OpenIndexForReading(Platform::OpenDirectory(".\\"));
    DbFiles::NewIndex writer = DbFiles::OpenNewIndex(Platform::OpenDirectory(".\\"));
    // Records are numbered from 1 and the header is number 1. It is copied first to stay in front;
    // the recipes follow from last to first, so the new index differs from the old one.
    DbFiles::WriteRecord(writer, DbFiles::ReadRecord(reader, 1));
    for (std::int64_t r = reader.recordCount; r >= 2; --r) DbFiles::WriteRecord(writer, DbFiles::ReadRecord(reader, r));
    // The finish has to come before the commit, which refuses an unfinished index.
    DbFiles::FinishNewIndex(writer);
    DbFiles::CloseIndex(reader);
    DbFiles::CommitNewIndex(writer);

    // The backup is the old file whole, its 77 trailing bytes included.
    EXPECT_EQ(ReadWholeFile("INDEX.BAK"), old);
    std::vector<DbFiles::IndexRecord> now = TestSupport::ReadIndex("INDEX.MME");
    // Asserted, since the loop below indexes `records` by the size of `now`.
    ASSERT_EQ(now.size(), records.size());
    EXPECT_EQ(std::filesystem::file_size("INDEX.MME"), records.size() * 634);
    EXPECT_EQ(now[0].bytes, records[0].bytes);
    // With 11 records, now[1] is records[10] and now[10] is records[1].
    for (std::size_t i = 1; i < now.size(); ++i) EXPECT_EQ(now[i].bytes, records[records.size() - i].bytes);
}

}  // namespace
