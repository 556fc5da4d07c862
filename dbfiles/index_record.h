// IndexRecord: one 634-byte record of a recipe index (INDEX.MME).
//
// Offsets are 0-based. Byte 0 is the title length, 1-60 the title; category
// slot k (1-5) has its length byte at 61 + 12 (k - 1) and its 11 name bytes
// after it; bytes 121-122 are the deletion mark (signed 16-bit little endian,
// 30000 or more means flagged). Every other byte is carried through unchanged:
// the record is kept as its raw bytes and only the accessors interpret them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace DbFiles {

inline constexpr int RecordSize = 634;
inline constexpr int TitleWidth = 60;
inline constexpr int CategoryWidth = 11;
inline constexpr int CategorySlots = 5;

struct IndexRecord {
    std::array<std::uint8_t, RecordSize> bytes{};
};

// The title: the first length-byte characters (all 60 when the byte is above 60).
std::string TitleOf(const IndexRecord& record);

// Writes the 60-byte title field, left-aligned and padded with spaces, and sets
// the length byte to the length without trailing spaces. Longer titles are cut
// to 60 characters.
void SetTitle(IndexRecord& record, std::string_view title);

// Category slot k (1-5): the first length-byte characters (all 11 when the
// byte is above 11), empty when the byte is 0.
std::string CategoryOf(const IndexRecord& record, int slot);

// Writes slot k: the name padded with spaces to 11, the length byte its length.
void SetCategory(IndexRecord& record, int slot, std::string_view name);

// The signed deletion mark and whether it flags the recipe for deletion.
std::int16_t DeletionMark(const IndexRecord& record);
bool IsFlaggedForDeletion(const IndexRecord& record);

}  // namespace DbFiles
