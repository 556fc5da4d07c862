// GenerationCatalogue: INDEX.GEN, the record of a database directory's kept
// index generations (see index_generations.h for what they are).
//
// The file names, 8.3 and beside INDEX.MME:
//   sequence 0      "INDEX.ORG"   the original
//   sequence s > 0  "INDEX.nnn"   nnn = (s - 1) mod 999 + 1, three digits:
//                                 INDEX.001 ... INDEX.999, then INDEX.001 again
// The sequence grows by one (or more) with every generation kept, so it tells
// the order; the name alone does not. It has at most 12 digits: the reader
// takes every sequence from 0 to MaxSequence and no other, and the writer
// writes no other (index_generations.h numbers the generations anew from
// the start before the next would pass it).
//
// INDEX.GEN is plain text, one line per kept index, each ending in CR LF:
//   <sequence> <file name> <YYYY-MM-DD> <HH:MM:SS> <program>
//   0 INDEX.ORG 2024-03-01 09:12:44 velmora
//   7 INDEX.007 2024-03-09 18:30:05 tazorin
// The date and time are local, when the index was replaced; the program is
// the rest of the line (1 to 40 characters; a longer name is cut, and
// characters outside printable ASCII are written and read as "?"). The
// recipe count and size are not recorded: they are the generation file's own.
//
// Reading takes the lines as they are written; any other line that is not
// empty is not read (a line whose name is not the one its sequence gives
// among them, so that no line can name a file other than a generation): it
// is given with its place in the file, is never taken for a kept index, and
// is written again as it stands after the lines that are read, so that
// --history tells of it until the user mends or removes it. A missing file
// reads as no lines. At most the first 64 KiB are read; a line cut off there
// is one that is not read.
//
// Writing is crash-safe: the lines go to INDEX.GNW, a Platform::TempFile
// (platform/temp_file.h), which is synced and renamed over INDEX.GEN (under
// the spelling INDEX.GEN has on disk); then the directory is synced. At every
// instant INDEX.GEN is the old catalogue or the new one. A failure leaves
// INDEX.GNW to its owner, which removes it, and throws
// Platform::RunTimeError. Both go through the directory's handle.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"
#include "platform/local_time.h"

namespace DbFiles {

// Sequences of the catalogue: 0 the original, 1 ... the numbered generations.
inline constexpr long long OriginalSequence = 0;
inline constexpr long long MaxSequence = 999'999'999'999;
inline constexpr int GenerationNameCount = 999;
inline constexpr std::size_t MaxProgramLength = 40;

inline constexpr const char* CatalogueName = "INDEX.GEN";
inline constexpr const char* NewCatalogueName = "INDEX.GNW";
inline constexpr const char* OriginalName = "INDEX.ORG";

struct CatalogueEntry {
    long long sequence = 0;
    Platform::LocalDateTime replacedAt;
    std::string program;

    bool operator==(const CatalogueEntry&) const = default;
};

// "INDEX.ORG" for sequence 0, "INDEX.001" for 1, ... "INDEX.999", "INDEX.001" for 1000.
std::string GenerationFileName(long long sequence);

// A line of INDEX.GEN that is not read: its number in the file (from 1) and
// its text without the line end.
struct UnreadLine {
    int lineNumber = 0;
    std::string text;

    bool operator==(const UnreadLine&) const = default;
};

struct CatalogueLines {
    std::vector<CatalogueEntry> entries;  // the lines read, in file order
    std::vector<UnreadLine> unread;       // the others, in file order
};

// One line without its CR LF, and back; nullopt for a line not as written.
// An entry whose sequence is outside 0 ... MaxSequence has no line (error 51
// when written).
std::string FormatCatalogueLine(const CatalogueEntry& entry);
std::optional<CatalogueEntry> ParseCatalogueLine(std::string_view line);

// "YYYY-MM-DD HH:MM:SS".
std::string FormatDateTime(const Platform::LocalDateTime& when);

// The directory's INDEX.GEN: its lines in file order; none when it is missing.
CatalogueLines ReadCatalogueLines(const Platform::Directory& directory);
std::vector<CatalogueEntry> ReadCatalogue(const Platform::Directory& directory);  // the entries alone

// The lines of a catalogue's text, as ReadCatalogueLines reads them.
CatalogueLines ParseCatalogueText(std::string_view text);

// Replaces the directory's INDEX.GEN by these lines, then the unread ones
// as they stand, as told above.
void WriteCatalogue(const Platform::Directory& directory, const std::vector<CatalogueEntry>& entries,
                    const std::vector<UnreadLine>& unread = {});

// The directory's INDEX.GEN as it stands, its first 64 KiB byte for byte;
// nullopt when there is none. And such a text put back as INDEX.GEN, written
// as WriteCatalogue writes (nullopt: INDEX.GEN removed), for a replacement
// that takes back what it kept.
std::optional<std::string> ReadCatalogueText(const Platform::Directory& directory);
void PutBackCatalogueText(const Platform::Directory& directory, const std::optional<std::string>& text);

}  // namespace DbFiles
