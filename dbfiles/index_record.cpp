/*
 * Reads and writes fields at fixed offsets in a raw record. Text fields are a length byte followed
 * by space-padded characters; setters cut long text, and getters cap the stored length at the
 * field's width.
 */
#include "dbfiles/index_record.h"

#include <algorithm>
#include <cstring>

namespace DbFiles {

namespace {
// Slots count from 1: slot 1 starts at 61, slot 5 at 109. One more step would reach 121, the
// deletion mark.
constexpr int CategoryOffset(int slot) { return 61 + 12 * (slot - 1); }
}

std::string TitleOf(const IndexRecord& record) {
    int length = std::min<int>(record.bytes[0], TitleWidth);
    return std::string(reinterpret_cast<const char*>(record.bytes.data() + 1), length);
}

void SetTitle(IndexRecord& record, std::string_view title) {
    title = title.substr(0, TitleWidth);
    std::memset(record.bytes.data() + 1, ' ', TitleWidth);
    std::memcpy(record.bytes.data() + 1, title.data(), title.size());
    std::size_t length = title.size();
    while (length > 0 && title[length - 1] == ' ') --length;
    record.bytes[0] = static_cast<std::uint8_t>(length);
}

std::string CategoryOf(const IndexRecord& record, int slot) {
    int offset = CategoryOffset(slot);
    int length = std::min<int>(record.bytes[offset], CategoryWidth);
    return std::string(reinterpret_cast<const char*>(record.bytes.data() + offset + 1), length);
}

// Unlike in SetTitle, trailing spaces count towards the stored length.
void SetCategory(IndexRecord& record, int slot, std::string_view name) {
    int offset = CategoryOffset(slot);
    name = name.substr(0, CategoryWidth);
    std::memset(record.bytes.data() + offset + 1, ' ', CategoryWidth);
    std::memcpy(record.bytes.data() + offset + 1, name.data(), name.size());
    record.bytes[offset] = static_cast<std::uint8_t>(name.size());
}

std::int16_t DeletionMark(const IndexRecord& record) {
    // Low byte first: 0x30, 0x75 reads as 30000. A high byte from 0x80 up reads as negative, hence
    // not flagged.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(record.bytes[121] | (record.bytes[122] << 8)));
}

bool IsFlaggedForDeletion(const IndexRecord& record) { return DeletionMark(record) >= 30000; }

}  // namespace DbFiles
