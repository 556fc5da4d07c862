/*
 * Reads the standing INDEX.NEW into memory, writes it again as a temporary file and passes that to
 * ReplaceIndex.
 */
#include "tests/support/replace_index.h"

#include <vector>

#include "dbfiles/index_replace.h"
#include "platform/directory.h"
#include "platform/temp_file.h"

namespace TestSupport {

void ReplaceWithNewFile(const std::string& dosDirectory, const DbFiles::GenerationKeeping* keeping) {
    const Platform::Directory directory = Platform::OpenDirectory(dosDirectory);
    std::vector<char> bytes;
    {
        // The inner scope ends the reading handle's life before the same name is created again.
        Platform::File written = Platform::OpenFileIn(directory, "INDEX.NEW", Platform::OpenMode::Read);
        bytes.resize(static_cast<std::size_t>(Platform::FileLength(written)));
        // Cuts the buffer to the bytes really read.
        bytes.resize(Platform::ReadAt(written, 0, bytes.data(), bytes.size()));
    }
    Platform::TempFile fresh = Platform::CreateTempFile(directory, "INDEX.NEW");
    Platform::WriteAll(fresh.file, bytes.data(), bytes.size());
    // Synced while still open, before the replacement.
    Platform::SyncFile(fresh.file);
    Platform::CloseTempFile(fresh);
    DbFiles::ReplaceIndex(directory, fresh, keeping);
}

}  // namespace TestSupport
