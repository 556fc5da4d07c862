/*
 * Keeps a text catalogue in a directory, one entry a line: sequence number, file name, date and
 * time, program. Reading takes the file's text up to a size limit, splits it into lines and parses
 * each strictly; a line that fails is kept as unread text with its line number, not dropped.
 * Writing formats the entries, adds the unread lines after them and replaces the catalogue through
 * a temporary file. The raw text, or its absence, can also be read first and put back later to
 * undo a change. Nothing is held in memory between calls.
 */
#include "dbfiles/generation_catalogue.h"

#include <cstdio>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/temp_file.h"

namespace DbFiles {

namespace {

constexpr std::size_t MaxCatalogueBytes = 64 * 1024;
// Sequences have at most this many digits (a run a minute for a million years).
constexpr std::size_t MaxSequenceDigits = 12;
// Ties the two directions together: FormatCatalogueLine accepts numbers up to MaxSequence and
// ParseCatalogueLine up to MaxSequenceDigits digits, so a sequence that can be written can be read
// again.
static_assert(MaxSequence == 999'999'999'999, "MaxSequence is the largest number of MaxSequenceDigits digits");

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of exactly `width` digits at text[at]; -1 when they are not digits.
int Digits(std::string_view text, std::size_t at, std::size_t width) {
    // The bounds are checked before any character is read. A sign is not a digit, so -1 can only
    // mean failure.
    if (at + width > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (!IsDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DD HH:MM:SS" at the start of text, with each field in its range.
std::optional<Platform::LocalDateTime> ParseDateTime(std::string_view text) {
    // Length and separators come first, so the fixed offsets below are inside the text. Anything
    // after the 19th character is left to the caller.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    Platform::LocalDateTime when;
    when.year = Digits(text, 0, 4);
    when.month = Digits(text, 5, 2);
    when.day = Digits(text, 8, 2);
    when.hour = Digits(text, 11, 2);
    when.minute = Digits(text, 14, 2);
    when.second = Digits(text, 17, 2);
    // A field that Digits refused is -1 and fails its lower bound here. Second 60 is let through,
    // as in a leap second.
    if (when.year < 0 || when.month < 1 || when.month > 12 || when.day < 1 || when.day > 31 || when.hour < 0 ||
        when.hour > 23 || when.minute < 0 || when.minute > 59 || when.second < 0 || when.second > 60)
        return std::nullopt;
    return when;
}

// At most 40 characters, each outside printable ASCII as "?".
std::string CleanProgram(std::string_view program) {
    std::string clean;
    for (char c : program.substr(0, MaxProgramLength)) clean += c >= ' ' && c <= '~' ? c : '?';
    return clean;
}

}  // namespace

std::string GenerationFileName(long long sequence) {
    if (sequence == OriginalSequence) return OriginalName;
    char name[16];
    // The names go round while the sequence keeps growing: 1 gives INDEX.001, and
    // GenerationNameCount + 1 gives INDEX.001 again. Taking 1 off before the remainder and adding
    // it after keeps number 000 out.
    std::snprintf(name, sizeof name, "INDEX.%03lld", (sequence - 1) % GenerationNameCount + 1);
    return name;
}

std::string FormatDateTime(const Platform::LocalDateTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", when.year, when.month, when.day, when.hour,
                  when.minute, when.second);
    return text;
}

std::string FormatCatalogueLine(const CatalogueEntry& entry) {
    if (entry.sequence < OriginalSequence || entry.sequence > MaxSequence)
        throw Platform::RunTimeError(Platform::ErrorInternal);
    return std::to_string(entry.sequence) + " " + GenerationFileName(entry.sequence) + " " +
           FormatDateTime(entry.replacedAt) + " " + CleanProgram(entry.program);
}

std::optional<CatalogueEntry> ParseCatalogueLine(std::string_view line) {
    CatalogueEntry entry;
    std::size_t digits = 0;
    while (digits < line.size() && IsDigit(line[digits])) ++digits;
    // At most 12 digits cannot overflow the sum below. A leading zero is refused, so each sequence
    // has one spelling: "7" parses, "07" does not, "0" alone does.
    if (digits == 0 || digits > MaxSequenceDigits || (digits > 1 && line[0] == '0')) return std::nullopt;
    entry.sequence = 0;
    for (std::size_t i = 0; i < digits; ++i) entry.sequence = entry.sequence * 10 + (line[i] - '0');
    // The name is worked out from the sequence and must match the line, so a line whose two parts
    // disagree is refused.
    const std::string name = GenerationFileName(entry.sequence);
    std::size_t at = digits;
    // substr throws only when its start is past the end; at the end it gives an empty view. Each
    // space is therefore tested before anything after it is taken.
    if (line.substr(at, 1) != " " || line.substr(at + 1, name.size()) != name) return std::nullopt;
    at += 1 + name.size();
    if (line.substr(at, 1) != " ") return std::nullopt;
    std::optional<Platform::LocalDateTime> when = ParseDateTime(line.substr(at + 1));
    if (!when) return std::nullopt;
    entry.replacedAt = *when;
    // One space and the 19 characters that ParseDateTime has just accepted.
    at += 1 + 19;
    if (line.substr(at, 1) != " ") return std::nullopt;
    std::string_view program = line.substr(at + 1);
    if (program.empty() || program.size() > MaxProgramLength) return std::nullopt;
    entry.program = CleanProgram(program);
    return entry;
}

std::optional<std::string> ReadCatalogueText(const Platform::Directory& directory) {
    // No catalogue gives nullopt, which PutBackCatalogueText tells apart from an empty one.
    if (Platform::FileSizeIn(directory, CatalogueName) < 0) return std::nullopt;
    Platform::File file = Platform::OpenFileIn(directory, CatalogueName, Platform::OpenMode::Read);
    std::string text(MaxCatalogueBytes, '\0');
    // Shrinks the buffer to the bytes really read; a longer file is cut at MaxCatalogueBytes.
    text.resize(Platform::ReadAt(file, 0, text.data(), text.size()));
    Platform::CloseFile(file);
    return text;
}

namespace {

// cutOff: the text stops at the read limit, so its last line, when it has no
// line end, is not whole.
CatalogueLines ParseLines(std::string_view text, bool cutOff) {
    CatalogueLines lines;
    std::size_t start = 0;
    // Empty lines are counted but not stored, so the numbers of unread lines match the file.
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        const bool whole = end != std::string::npos || !cutOff;
        if (end == std::string::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r' && whole) line.remove_suffix(1);
        std::optional<CatalogueEntry> entry;
        // A cut line is never parsed, since a shortened program name could still pass as a valid
        // entry. It goes to the unread lines instead.
        if (whole) entry = ParseCatalogueLine(line);
        if (entry) lines.entries.push_back(*entry);
        else if (!line.empty()) lines.unread.push_back({number, std::string(line)});
        start = end + 1;
    }
    return lines;
}

}  // namespace

CatalogueLines ParseCatalogueText(std::string_view text) { return ParseLines(text, false); }

CatalogueLines ReadCatalogueLines(const Platform::Directory& directory) {
    const std::optional<std::string> text = ReadCatalogueText(directory);
    if (!text) return {};
    // A text that fills the limit exactly is taken as cut off. This matters only when its last
    // line has no line end.
    return ParseLines(*text, text->size() == MaxCatalogueBytes);
}

std::vector<CatalogueEntry> ReadCatalogue(const Platform::Directory& directory) {
    return ReadCatalogueLines(directory).entries;
}

namespace {

void WriteCatalogueText(const Platform::Directory& directory, const std::string& text) {
    // The new text is written in full under its own name first, so an error thrown while writing
    // comes before CatalogueName is touched.
    Platform::TempFile fresh = Platform::CreateTempFile(directory, NewCatalogueName);
    Platform::WriteAll(fresh.file, text.data(), text.size());
    Platform::CommitTempFile(fresh, CatalogueName);
}

}  // namespace

void WriteCatalogue(const Platform::Directory& directory, const std::vector<CatalogueEntry>& entries,
                    const std::vector<UnreadLine>& unread) {
    // The whole text is built before any file is created, so an entry that FormatCatalogueLine
    // rejects leaves the disk unchanged. Unread lines move behind the entries, and their old
    // numbers are not used.
    std::string text;
    for (const CatalogueEntry& entry : entries) text += FormatCatalogueLine(entry) + "\r\n";
    for (const UnreadLine& line : unread) text += line.text + "\r\n";
    WriteCatalogueText(directory, text);
}

void PutBackCatalogueText(const Platform::Directory& directory, const std::optional<std::string>& text) {
    if (text) {
        WriteCatalogueText(directory, *text);
    } else if (Platform::DeleteFileInIfExists(directory, CatalogueName)) {
        Platform::SyncDirectory(directory);
    }
}

}  // namespace DbFiles
