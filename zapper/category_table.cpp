#include "zapper/category_table.h"

#include <algorithm>
#include <cstdint>

#include "platform/host_files.h"
#include "platform/run_time_error.h"

namespace Zapper {

namespace {

// Appends the names of the records in bytes (a partial last record as its
// bytes followed by zero bytes), at most up to limit names; returns the
// count of records read before the end mark, or limit + 1 when the records
// go on past the limit.
std::size_t TakeRecords(std::string_view bytes, CategoryTable& table, std::size_t limit) {
    std::size_t records = 0;
    for (std::size_t at = 0; at < bytes.size(); at += CategoryRecordSize) {
        const auto length = static_cast<unsigned char>(bytes[at]);
        if (length == 0) break;
        if (++records > limit) break;
        const std::size_t available = std::min<std::size_t>(CategoryRecordSize, bytes.size() - at) - 1;
        std::string name(std::min<std::size_t>(length, CategoryRecordSize - 1), '\0');
        std::copy_n(bytes.data() + at + 1, std::min(available, name.size()), name.begin());
        table.Names.push_back(std::move(name));
    }
    return records;
}

}  // namespace

bool HasCategoryTable(const Platform::Directory& directory) {
    return Platform::FileSizeIn(directory, CategoryFileName) >= 0;
}

CategoryTable ParseCategoryTable(std::string_view fileBytes) {
    CategoryTable table;
    TakeRecords(fileBytes, table, fileBytes.size());
    return table;
}

CategoryTableRead ReadCategoryTable(const Platform::Directory& directory) {
    Platform::File file = Platform::OpenFileIn(directory, CategoryFileName, Platform::OpenMode::Read);
    // The bytes of the limit's records and of one more, when the file has them.
    constexpr std::int64_t Wanted = static_cast<std::int64_t>(CategoryTableLimit + 1) * CategoryRecordSize;
    const std::int64_t length = std::min(Platform::FileLength(file), Wanted);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    // A file shortened meanwhile reads as ending where it now ends.
    const std::size_t got = Platform::ReadAt(file, 0, bytes.data(), bytes.size());
    bytes.resize(got);
    Platform::CloseFile(file);

    CategoryTableRead result;
    result.table.Names.reserve(std::min<std::size_t>(got / CategoryRecordSize + 1, CategoryTableLimit));
    if (TakeRecords(bytes, result.table, CategoryTableLimit) > CategoryTableLimit) {
        result.tooLarge = true;
        result.table.Names = {};
    }
    return result;
}

CategoryTable LoadCategoryTable(const Platform::Directory& directory) {
    CategoryTableRead read = ReadCategoryTable(directory);
    if (read.tooLarge) throw Platform::RunTimeError(ErrorCategoryTableTooLarge);
    return std::move(read.table);
}

}  // namespace Zapper
