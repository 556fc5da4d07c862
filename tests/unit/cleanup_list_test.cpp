// The cleanup list of temporary files: what is listed is removed by
// RunCleanupEntries(), what was taken off is not, and a full list or a name
// too long is refused with -1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/signals.h"
#include "tests/support/scratch_directory.h"

namespace {

// The scratch directory as the descriptor the entries are made with.
struct ScratchListing {
    TestSupport::ScratchDirectory scratch;
    int directory = ::open(".", O_RDONLY | O_DIRECTORY);
    ~ScratchListing() {
        Platform::RunCleanupEntries();
        ::close(directory);
    }
};

TEST(CleanupList, ListedFilesAreRemovedByTheRun) {
    ScratchListing listing;
    ASSERT_GE(listing.directory, 0);
    const std::vector<std::string> names = {"INDEX.NEW", "SORT0001.TMP", "SORT0002.TMP"};
    std::vector<int> slots;
    for (const std::string& name : names) {
        TestSupport::WriteWholeFile(name, "x");
        slots.push_back(Platform::AddCleanupEntry(listing.directory, name.c_str()));
        EXPECT_GE(slots.back(), 0) << name;
    }
    EXPECT_NE(slots[0], slots[1]);
    EXPECT_NE(slots[1], slots[2]);
    Platform::RunCleanupEntries();
    for (const std::string& name : names) EXPECT_FALSE(TestSupport::FileExists(name)) << name;
    // The list is empty now: a file made again under a listed name stays.
    TestSupport::WriteWholeFile(names[0], "y");
    Platform::RunCleanupEntries();
    EXPECT_TRUE(TestSupport::FileExists(names[0]));
}

TEST(CleanupList, AnEntryTakenOffIsNotTouched) {
    ScratchListing listing;
    TestSupport::WriteWholeFile("INDEX.NEW", "kept");
    TestSupport::WriteWholeFile("WORK.TMP", "gone");
    const int kept = Platform::AddCleanupEntry(listing.directory, "INDEX.NEW");
    ASSERT_GE(kept, 0);
    ASSERT_GE(Platform::AddCleanupEntry(listing.directory, "WORK.TMP"), 0);
    Platform::RemoveCleanupEntry(kept);
    Platform::RemoveCleanupEntry(-1);  // ignored
    Platform::RunCleanupEntries();
    EXPECT_EQ(TestSupport::ReadWholeFile("INDEX.NEW"), "kept");
    EXPECT_FALSE(TestSupport::FileExists("WORK.TMP"));
}

TEST(CleanupList, AFullListRefusesTheNextEntry) {
    ScratchListing listing;
    std::vector<int> slots;
    for (int i = 0; i < 10000; ++i) {
        const int slot = Platform::AddCleanupEntry(listing.directory, ("T" + std::to_string(i) + ".TMP").c_str());
        if (slot < 0) break;
        slots.push_back(slot);
    }
    ASSERT_FALSE(slots.empty());
    ASSERT_LT(slots.size(), 10000u) << "the list never filled";
    EXPECT_EQ(Platform::AddCleanupEntry(listing.directory, "ONEMORE.TMP"), -1);
    // A slot taken off is free again, and only that one.
    Platform::RemoveCleanupEntry(slots[3]);
    EXPECT_EQ(Platform::AddCleanupEntry(listing.directory, "ONEMORE.TMP"), slots[3]);
    EXPECT_EQ(Platform::AddCleanupEntry(listing.directory, "TWOMORE.TMP"), -1);
}

TEST(CleanupList, ANameTooLongIsRefused) {
    ScratchListing listing;
    const std::string longName(255, 'N');
    TestSupport::WriteWholeFile(longName, "x");
    EXPECT_EQ(Platform::AddCleanupEntry(listing.directory, longName.c_str()), -1);
    Platform::RunCleanupEntries();
    EXPECT_TRUE(TestSupport::FileExists(longName));
}

}  // namespace
