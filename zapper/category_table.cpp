#include "zapper/category_table.h"

#include <algorithm>

#include "platform/host_files.h"

namespace Zapper {

namespace {

constexpr std::size_t ReadChunk = 64 * 1024;

// Appends the names of whole records in bytes; returns false at the end mark.
bool TakeRecords(std::string_view bytes, CategoryTable& table) {
    for (std::size_t at = 0; at < bytes.size(); at += CategoryRecordSize) {
        char record[CategoryRecordSize] = {};
        std::size_t available = std::min<std::size_t>(CategoryRecordSize, bytes.size() - at);
        std::copy_n(bytes.data() + at, available, record);
        auto length = static_cast<unsigned char>(record[0]);
        if (length == 0) return false;
        table.Names.emplace_back(record + 1, std::min<std::size_t>(length, CategoryRecordSize - 1));
    }
    return true;
}

}  // namespace

bool HasCategoryTable(std::string_view directory) {
    return Platform::FileSizeIfExists(Platform::DosJoin(directory, CategoryFileName)) >= 0;
}

CategoryTable ParseCategoryTable(std::string_view fileBytes) {
    CategoryTable table;
    TakeRecords(fileBytes, table);
    return table;
}

CategoryTable LoadCategoryTable(std::string_view directory) {
    Platform::File file = Platform::OpenFile(Platform::DosJoin(directory, CategoryFileName), Platform::OpenMode::Read);
    CategoryTable table;
    std::string pending;
    std::string chunk(ReadChunk, '\0');
    std::int64_t offset = 0;
    bool more = true;
    while (more) {
        std::size_t got = Platform::ReadAt(file, offset, chunk.data(), chunk.size());
        offset += static_cast<std::int64_t>(got);
        pending.append(chunk.data(), got);
        // Whole records now; a partial record only once the file has ended.
        std::size_t whole = got == 0 ? pending.size() : pending.size() - pending.size() % CategoryRecordSize;
        more = TakeRecords(std::string_view(pending.data(), whole), table) && got != 0;
        pending.erase(0, whole);
    }
    Platform::CloseFile(file);
    return table;
}

}  // namespace Zapper
