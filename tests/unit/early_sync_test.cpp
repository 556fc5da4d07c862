// Early flushes: requests between writes leave the file as written, a file
// that cannot be flushed early is left to its final fsync, and an inactive
// EarlySync does nothing.
#include "platform/early_sync.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/host_files.h"
#include "tests/support/scratch_directory.h"

namespace {

TEST(EarlySync, RequestsBetweenWritesLeaveTheFileAsWritten) {
    TestSupport::ScratchDirectory scratch;
    Platform::File file = Platform::OpenFile("FLUSHED.BIN", Platform::OpenMode::CreateTruncate);
    Platform::EarlySync early = Platform::StartEarlySync();
    std::string expected;
    for (int part = 0; part < 40; ++part) {
        std::string bytes(std::size_t(1) << 16, static_cast<char>('a' + part % 26));
        Platform::WriteAll(file, bytes.data(), bytes.size());
        expected += bytes;
        Platform::RequestEarlySync(early, file);
    }
    Platform::FinishEarlySync(early);
    EXPECT_FALSE(early.inProgress);
    Platform::FinishEarlySync(early);  // nothing in progress: returns at once
    Platform::SyncFile(file);
    Platform::CloseFile(file);
    EXPECT_TRUE(TestSupport::ReadWholeFile(scratch.path + "/FLUSHED.BIN") == expected);
}

TEST(EarlySync, WhatCannotBeFlushedEarlyIsLeftToTheFinalFsync) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Platform::File pipeEnd;
    pipeEnd.descriptor = ends[1];
    Platform::EarlySync early = Platform::StartEarlySync();
    Platform::RequestEarlySync(early, pipeEnd);
    EXPECT_NO_THROW(Platform::FinishEarlySync(early));
    EXPECT_NO_THROW(Platform::RequestEarlySync(early, pipeEnd));
    EXPECT_NO_THROW(Platform::FinishEarlySync(early));
    ::close(ends[0]);

    // Inactive, or asked about a closed file: nothing happens.
    Platform::EarlySync inactive;
    Platform::RequestEarlySync(inactive, pipeEnd);
    EXPECT_FALSE(inactive.inProgress);
    Platform::FinishEarlySync(inactive);
    Platform::File closed;
    Platform::RequestEarlySync(early, closed);
    EXPECT_FALSE(early.inProgress);
}

}  // namespace
