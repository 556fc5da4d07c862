// Early flushes: requests between writes leave the file as written, a file
// that cannot be flushed early is left to its final fsync, a failing request
// throws, and an inactive EarlySync does nothing.
#include "platform/early_sync.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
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
    EXPECT_TRUE(early.active);
    Platform::FinishEarlySync(early);
    Platform::FinishEarlySync(early);  // twice: nothing to wait for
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
    EXPECT_NO_THROW(Platform::RequestEarlySync(early, pipeEnd));
    EXPECT_FALSE(early.active);
    EXPECT_NO_THROW(Platform::FinishEarlySync(early));
    EXPECT_NO_THROW(Platform::RequestEarlySync(early, pipeEnd));
    EXPECT_NO_THROW(Platform::FinishEarlySync(early));
    ::close(ends[0]);
    ::close(ends[1]);

    // Inactive, or asked about a closed file: nothing happens.
    Platform::EarlySync inactive;
    EXPECT_FALSE(inactive.active);
    Platform::File stale;
    stale.descriptor = ends[1];  // closed above: the call would fail
    EXPECT_NO_THROW(Platform::RequestEarlySync(inactive, stale));
    Platform::FinishEarlySync(inactive);
    Platform::EarlySync fresh = Platform::StartEarlySync();
    Platform::File closed;
    EXPECT_NO_THROW(Platform::RequestEarlySync(fresh, closed));
    EXPECT_TRUE(fresh.active);
}

TEST(EarlySync, AFailingRequestThrowsWithTheErrorAndTheFile) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    ::close(ends[1]);
    Platform::File stale;
    stale.descriptor = ends[1];  // no longer open: EBADF
    stale.dosPath = "C:\\MM\\INDEX.NEW";
    Platform::EarlySync early = Platform::StartEarlySync();
    try {
        Platform::RequestEarlySync(early, stale);
        ADD_FAILURE() << "no error thrown";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, Platform::ErrorNumberForErrno(EBADF));
        EXPECT_EQ(error.path, "C:\\MM\\INDEX.NEW");
    }
}

}  // namespace
