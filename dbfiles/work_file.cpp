#include "dbfiles/work_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dbfiles/external_sort.h"
#include "dbfiles/index_file.h"
#include "platform/buffered_io.h"
#include "platform/parallel_parts.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"

namespace DbFiles {

namespace {

using Platform::ErrorOverflow;
constexpr std::size_t KeyColumns = 60;
constexpr std::size_t PathColumn = 131;

// A key or title padded to its columns. A line feed byte (a damaged title)
// is written as a space: the line must stay one line for the sort and for
// the readers, or the record would be lost or misread.
void AppendPadded(std::string& line, std::string_view text, std::size_t width) {
    text = text.substr(0, width);
    std::size_t start = line.size();
    line.append(text);
    for (std::size_t i = start; i < line.size(); ++i)
        if (line[i] == '\n') line[i] = ' ';
    line.append(width - text.size(), ' ');
}


}  // namespace

std::string RecipeNumberField(std::int64_t recipeNumber) {
    if (recipeNumber < 0) throw Platform::RunTimeError(ErrorOverflow);
    if (recipeNumber <= 99999) {
        // "##,###": right-aligned in six columns, a comma before the last three digits.
        char field[6] = {' ', ' ', ' ', ' ', ' ', ' '};
        int position = 5;
        std::int64_t rest = recipeNumber;
        for (int digits = 0; digits == 0 || rest > 0; ++digits) {
            if (digits == 3) field[position--] = ',';
            field[position--] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        return std::string(field, 6);
    }
    // Six plain digits keep the field six columns wide and in order after 99,999;
    // seven digits take the first of the four blank columns, so the database
    // path still starts in column 131.
    if (recipeNumber <= 9999999) return std::to_string(recipeNumber);
    throw Platform::RunTimeError(ErrorOverflow);
}

namespace {

// The lines built into a buffer that the build loops reuse.
void MakeTitleListLine(std::string& line, std::string_view key, std::string_view title, std::int64_t recipeNumber,
                       std::string_view databasePath) {
    line.clear();
    AppendPadded(line, key, KeyColumns);
    AppendPadded(line, title, KeyColumns);
    line += RecipeNumberField(recipeNumber);
    line.append(PathColumn - 1 - line.size(), ' ');
    line.append(databasePath);
}

// The marks of the title columns that hold a line feed: "+" and the column
// (01-60) for each. Returns the count of bytes written to out (at most
// LineFeedMarksRoom).
constexpr std::size_t LineFeedMarksRoom = 3 * KeyColumns;

std::size_t PutLineFeedMarks(std::string_view title, char* out) {
    title = title.substr(0, KeyColumns);
    std::size_t used = 0;
    for (std::size_t i = 0; i < title.size(); ++i) {
        if (title[i] != '\n') continue;
        const std::size_t column = i + 1;
        out[used++] = '+';
        out[used++] = static_cast<char>('0' + column / 10);
        out[used++] = static_cast<char>('0' + column % 10);
    }
    return used;
}


// A rewrite line with its CR LF, built in place: the key is the title upper
// cased as it is copied, both padded to their columns (a line feed byte
// written as a space), then " " + the record number right-aligned in
// RecordNumberColumns + " " and the line feed marks, without a string per
// line.
constexpr std::size_t RewriteLineRoom = 2 * KeyColumns + RecordNumberColumns + 4 + LineFeedMarksRoom;

std::size_t PutRewriteLine(char* line, std::string_view title, std::int64_t recordNumber) {
    if (recordNumber < 0 || recordNumber > LargestRewriteRecord) throw Platform::RunTimeError(ErrorOverflow);
    title = title.substr(0, KeyColumns);
    char* key = line;
    char* text = line + KeyColumns;
    std::size_t i = 0;
    for (; i < title.size(); ++i) {
        char c = title[i];
        if (c == '\n') c = ' ';
        text[i] = c;
        key[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    for (; i < KeyColumns; ++i) key[i] = text[i] = ' ';
    char* out = line + 2 * KeyColumns;
    *out++ = ' ';
    char* digit = out + RecordNumberColumns;
    std::int64_t rest = recordNumber;
    do {
        *--digit = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    while (digit > out) *--digit = ' ';
    out += RecordNumberColumns;
    *out++ = ' ';
    out += PutLineFeedMarks(title, out);
    *out++ = '\r';
    *out++ = '\n';
    return static_cast<std::size_t>(out - line);
}

// The stored title, viewed in the record.
std::string_view TitleView(const IndexRecord& record) {
    return {reinterpret_cast<const char*>(record.bytes.data() + 1), std::min<std::size_t>(record.bytes[0], TitleWidth)};
}

}  // namespace

std::string TitleListLine(std::string_view key, std::string_view title, std::int64_t recipeNumber,
                          std::string_view databasePath) {
    std::string line;
    MakeTitleListLine(line, key, title, recipeNumber, databasePath);
    return line;
}

namespace {

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

std::string Columns(std::string_view line, std::size_t first, std::size_t width) {
    if (line.size() < first) return std::string(width, ' ');
    std::string text(line.substr(first - 1, width));
    text.resize(width, ' ');
    return text;
}

}  // namespace

WorkLine ParseTitleListLine(std::string_view line) {
    line = WithoutLineEnd(line);
    WorkLine fields;
    fields.title = Columns(line, 61, 60);
    fields.numberText = Columns(line, 121, 7);
    if (line.size() >= PathColumn) fields.databasePath = std::string(line.substr(PathColumn - 1));
    return fields;
}


void RestoreLineFeeds(std::string_view marks, char* titleColumns) {
    if (marks.empty() || marks[0] != ' ') return;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t at = 1; at + 2 < marks.size() && marks[at] == '+'; at += 3) {
        if (!digit(marks[at + 1]) || !digit(marks[at + 2])) return;
        const std::size_t column = static_cast<std::size_t>((marks[at + 1] - '0') * 10 + (marks[at + 2] - '0'));
        if (column >= 1 && column <= KeyColumns && titleColumns[column - 1] == ' ') titleColumns[column - 1] = '\n';
    }
}

namespace {

// The work files held between the passes of a run: at most one TMP001.TXT
// (built, not yet sorted) and one TMP001.SRT (sorted, not yet removed). The
// names are the program's own in its working directory, so one pair is all
// there can be.
struct HeldWorkFiles {
    Platform::TempFile unsorted;
    bool unsortedInOrder = false;  // built with its lines already in sorted order
    Platform::TempFile sorted;
};

HeldWorkFiles& Held() {
    static HeldWorkFiles held;
    return held;
}

// Notes whether line (with its line end) keeps the build in sorted order:
// bytes compared unsigned without the line ends, a line that is the start
// of another first, as the sort compares them.
void NoteLineOrder(WorkFileBuild& build, std::string_view line) {
    if (!build.inOrder) return;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (build.gathered > 1) {
        const std::string_view last = build.lastLine;
        const std::size_t common = std::min(last.size(), line.size());
        const int order = std::memcmp(last.data(), line.data(), common);
        if (order > 0 || (order == 0 && last.size() > line.size())) {
            build.inOrder = false;
            return;
        }
    }
    build.lastLine.assign(line);
}

}  // namespace

WorkFileBuild StartWorkFile(const Platform::Directory& working) {
    WorkFileBuild build;
    build.owner = Platform::CreateTempFile(working, WorkFileName);
    // The buffer writes to the file itself; the owner keeps the name to remove.
    build.work = Platform::WriterOnFile(std::move(build.owner.file));
    return build;
}

namespace {

// A title-list line with its CR LF, built in place from a key already
// written at line (at most KeyColumns of it counted): the key and the title
// padded to their columns (a line feed byte written as a space), the recipe
// number field, blanks to column 130 and the database path. The line holds
// TitleListLineRoom bytes plus the path.
constexpr std::size_t TitleListLineRoom = PathColumn + 2;

std::size_t PutTitleListLine(char* line, std::size_t keyLength, std::string_view title, std::int64_t recipeNumber,
                             std::string_view databasePath) {
    keyLength = std::min(keyLength, KeyColumns);
    title = title.substr(0, KeyColumns);
    for (std::size_t i = 0; i < keyLength; ++i)
        if (line[i] == '\n') line[i] = ' ';
    std::memset(line + keyLength, ' ', KeyColumns - keyLength);
    char* text = line + KeyColumns;
    for (std::size_t i = 0; i < title.size(); ++i) text[i] = title[i] == '\n' ? ' ' : title[i];
    std::memset(text + title.size(), ' ', KeyColumns - title.size());
    char* out = line + 2 * KeyColumns;
    if (recipeNumber >= 0 && recipeNumber <= 99999) {
        char* digit = out + 6;
        std::int64_t rest = recipeNumber;
        for (int digits = 0; digits == 0 || rest > 0; ++digits) {
            if (digits == 3) *--digit = ',';
            *--digit = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        while (digit > out) *--digit = ' ';
        out += 6;
    } else {
        const std::string field = RecipeNumberField(recipeNumber);
        std::memcpy(out, field.data(), field.size());
        out += field.size();
    }
    std::memset(out, ' ', static_cast<std::size_t>(line + PathColumn - 1 - out));
    out = line + PathColumn - 1;
    std::memcpy(out, databasePath.data(), databasePath.size());
    out += databasePath.size();
    *out++ = '\r';
    *out++ = '\n';
    return static_cast<std::size_t>(out - line);
}

// The builds in parts: the records of one database are read in blocks,
// three blocks in turn. While parts on threads of their own
// (platform/parallel_parts.h) make the lines of one block into buffers of
// their own, the calling thread writes the lines of the block before (in
// record order, so that the work file holds the same bytes as when built
// one record at a time, every progress call and order note made there) and
// reads the block after. Every file call is made on the calling thread.
constexpr std::int64_t RecordsPerPart = 2048;

struct RecordBlock {
    std::vector<std::uint8_t> records;
    std::int64_t first = 0;  // the record number of its first record
    std::int64_t count = 0;  // whole records held
};

// make(slot, block, from, to, part) makes the lines of the block's records
// [from, to) for part `part`; write(slot, block) writes the block's lines.
// slot (0-2) names the block, for the buffers the caller keeps per block.
using BlockMaker = std::function<void(std::size_t slot, const RecordBlock& block, std::int64_t from,
                                      std::int64_t to, std::size_t part)>;
using BlockWriter = std::function<void(std::size_t slot, const RecordBlock& block)>;

// Records 2..n of index through make and write, blocks of blockRecords
// records shared among `parts` parts. A read that comes short of the count
// still writes the lines before it and then fails as ReadRecord does.
void BuildInBlocks(IndexReader& index, std::int64_t blockRecords, std::size_t parts, const BlockMaker& make,
                   const BlockWriter& write) {
    RecordBlock blocks[3];
    for (RecordBlock& block : blocks) block.records.resize(static_cast<std::size_t>(blockRecords) * RecordSize);
    std::int64_t next = 2;
    bool pastEnd = false;
    auto read = [&](RecordBlock& block) {
        block.first = next;
        block.count = 0;
        if (pastEnd || next > index.recordCount) return;
        Platform::StopIfInterrupted();
        const std::int64_t wanted = std::min(blockRecords, index.recordCount - next + 1);
        const std::size_t got = Platform::ReadAt(index.file, (next - 1) * RecordSize, block.records.data(),
                                                 static_cast<std::size_t>(wanted) * RecordSize);
        block.count = static_cast<std::int64_t>(got / RecordSize);
        if (block.count < wanted) pastEnd = true;
        next += block.count;
    };
    auto writeIfAny = [&](std::size_t slot) {
        if (blocks[slot].count > 0) write(slot, blocks[slot]);
        blocks[slot].count = 0;
    };
    std::size_t reading = 0, making = 1, writing = 2;
    read(blocks[making]);
    while (blocks[making].count > 0) {
        const RecordBlock& made = blocks[making];
        Platform::RunInParts(parts + 1, [&](std::size_t part) {
            if (part > 0) {
                const auto share = static_cast<std::int64_t>(parts);
                const auto which = static_cast<std::int64_t>(part - 1);
                make(making, made, made.count * which / share, made.count * (which + 1) / share, part - 1);
                return;
            }
            writeIfAny(writing);
            read(blocks[reading]);
        });
        const std::size_t written = writing;
        writing = making;
        making = reading;
        reading = written;
    }
    writeIfAny(writing);
    if (pastEnd) throw Platform::RunTimeError(Platform::ErrorInputPastEnd);
}

// Counts and notes the next line of the build, of record `record`: line
// starts at the start of lines and ends in its first LF (a line feed of a
// title is written as a space). Returns the line's length.
std::size_t TakeLineOfRecord(WorkFileBuild& build, const BuildProgress& progress, std::string_view lines,
                             std::int64_t record) {
    ++build.gathered;
    if (progress.gathered) progress.gathered(build.gathered, record);
    const std::size_t length = lines.find('\n') + 1;
    NoteLineOrder(build, lines.substr(0, length));
    return length;
}

// The gathering of one database in parts, for rules with putKey.
struct GatherPart {
    std::string lines;                         // the part's lines, in record order
    std::vector<std::int64_t> gatheredRecords;  // the record numbers of its lines
};

void GatherInParts(WorkFileBuild& build, IndexReader& index, const std::string& databasePath,
                   const GatherRules& rules, const BuildProgress& progress) {
    const std::size_t parts = Platform::PartsFor(static_cast<std::size_t>(index.recordCount), RecordsPerPart);
    std::vector<GatherPart> made[3];
    for (std::vector<GatherPart>& slot : made) slot.resize(parts);
    auto make = [&](std::size_t slot, const RecordBlock& block, std::int64_t from, std::int64_t to,
                    std::size_t part) {
        GatherPart& out = made[slot][part];
        out.lines.clear();
        out.gatheredRecords.clear();
        IndexRecord entry;
        for (std::int64_t i = from; i < to; ++i) {
            std::memcpy(entry.bytes.data(), block.records.data() + i * RecordSize, RecordSize);
            if (!rules.gathers(entry)) continue;
            const std::int64_t record = block.first + i;
            const std::string_view title = TitleView(entry);
            const std::size_t at = out.lines.size();
            out.lines.resize(at + std::max(title.size(), KeyColumns) + TitleListLineRoom + databasePath.size());
            char* line = out.lines.data() + at;
            const std::size_t keyLength = rules.putKey(title, line);
            out.lines.resize(at + PutTitleListLine(line, keyLength, title, record - 1, databasePath));
            out.gatheredRecords.push_back(record);
        }
    };
    auto write = [&](std::size_t slot, const RecordBlock&) {
        for (GatherPart& part : made[slot]) {
            std::string_view lines = part.lines;
            for (std::int64_t record : part.gatheredRecords)
                lines.remove_prefix(TakeLineOfRecord(build, progress, lines, record));
            Platform::Write(build.work, part.lines);
            part.gatheredRecords.clear();
        }
    };
    BuildInBlocks(index, RecordsPerPart * static_cast<std::int64_t>(parts), parts, make, write);
}

// The rewrite build of one database in parts, for a filter with putTitle:
// every record a line. The lines of a block take about as long to make as
// the block takes to read and write, so one thread making them is all it
// takes: more only cost processor time.
constexpr std::size_t RewriteParts = 1;
constexpr std::int64_t RewriteBlockRecords = 4 * RecordsPerPart;

struct RewritePart {
    std::string lines;     // room for the part's lines, reused from block to block
    std::size_t used = 0;  // the bytes of lines written
};

void RewriteInParts(WorkFileBuild& build, IndexReader& index, const RewriteFilter& filter,
                    const BuildProgress& progress) {
    const std::size_t parts = RewriteParts;
    std::vector<RewritePart> made[3];
    for (std::vector<RewritePart>& slot : made) slot.resize(parts);
    auto make = [&](std::size_t slot, const RecordBlock& block, std::int64_t from, std::int64_t to,
                    std::size_t part) {
        RewritePart& out = made[slot][part];
        const std::size_t room = static_cast<std::size_t>(to - from) * RewriteLineRoom;
        if (out.lines.size() < room) out.lines.resize(room);
        out.used = 0;
        char filtered[FilteredTitleRoom];
        for (std::int64_t i = from; i < to; ++i) {
            const std::uint8_t* record = block.records.data() + i * RecordSize;
            const std::string_view title(reinterpret_cast<const char*>(record + 1),
                                         std::min<std::size_t>(record[0], TitleWidth));
            const std::size_t length = filter.putTitle(title, filtered);
            out.used += PutRewriteLine(out.lines.data() + out.used, std::string_view(filtered, length),
                                       block.first + i);
        }
    };
    auto write = [&](std::size_t slot, const RecordBlock& block) {
        std::int64_t record = block.first;
        for (RewritePart& part : made[slot]) {
            const std::string_view all(part.lines.data(), part.used);
            for (std::string_view lines = all; !lines.empty(); ++record)
                lines.remove_prefix(TakeLineOfRecord(build, progress, lines, record));
            Platform::Write(build.work, all);
            part.used = 0;
        }
    };
    // A small index needs no whole block.
    BuildInBlocks(index, std::clamp<std::int64_t>(index.recordCount - 1, 1, RewriteBlockRecords), parts, make, write);
}


}  // namespace

void AddGatheredTitles(WorkFileBuild& build, const Platform::Directory& database, const std::string& databasePath,
                       const GatherRules& rules, const BuildProgress& progress) {
    IndexReader index = OpenIndexForReading(database);
    if (rules.putKey) {
        if (progress.opened) progress.opened(index.recordCount);
        GatherInParts(build, index, databasePath, rules, progress);
        if (progress.finished) progress.finished();
        CloseIndex(index);
        Platform::FlushWriter(build.work);
        return;
    }
    if (progress.opened) progress.opened(index.recordCount);
    std::string line;
    for (std::int64_t record = 2; record <= index.recordCount; ++record) {
        Platform::StopIfInterrupted();
        IndexRecord entry = ReadRecord(index, record);
        if (!rules.gathers(entry)) continue;
        std::string_view title = TitleView(entry);
        ++build.gathered;
        if (progress.gathered) progress.gathered(build.gathered, record);
        MakeTitleListLine(line, rules.key(title), title, record - 1, databasePath);
        NoteLineOrder(build, line);
        Platform::WriteLine(build.work, line);
    }
    if (progress.finished) progress.finished();
    CloseIndex(index);
    Platform::FlushWriter(build.work);
}

void AddRewriteLines(WorkFileBuild& build, const Platform::Directory& database,
                     const std::function<std::string(std::string_view title)>& filter,
                     const BuildProgress& progress) {
    AddRewriteLines(build, database, RewriteFilter{filter}, progress);
}

void AddRewriteLines(WorkFileBuild& build, const Platform::Directory& database, const RewriteFilter& filter,
                     const BuildProgress& progress) {
    IndexReader index = OpenIndexForReading(database);
    build.indexRead = index.identity;
    if (progress.opened) progress.opened(index.recordCount);
    if (filter.putTitle) {
        RewriteInParts(build, index, filter, progress);
        if (progress.finished) progress.finished();
        CloseIndex(index);
        return;
    }
    char line[RewriteLineRoom];
    for (std::int64_t record = 2; record <= index.recordCount; ++record) {
        Platform::StopIfInterrupted();
        std::string title = filter.filter(TitleView(ReadRecord(index, record)));
        ++build.gathered;
        if (progress.gathered) progress.gathered(build.gathered, record);
        const std::string_view written(line, PutRewriteLine(line, title, record));
        NoteLineOrder(build, written);
        Platform::Write(build.work, written);
    }
    if (progress.finished) progress.finished();
    CloseIndex(index);
}

std::int64_t FinishWorkFile(WorkFileBuild& build) {
    Platform::Finish(build.work);
    Platform::TakeOverTempFile(Held().unsorted, std::move(build.owner));
    Held().unsortedInOrder = build.inOrder;
    build.finished = true;
    return build.gathered;
}

std::int64_t BuildWorkFile(const Platform::Directory& working, const std::vector<std::string>& databasePaths,
                           const GatherRules& rules, const BuildProgress& progress) {
    WorkFileBuild build = StartWorkFile(working);
    for (const std::string& path : databasePaths)
        AddGatheredTitles(build, Platform::OpenDirectory(path), path, rules, progress);
    return FinishWorkFile(build);
}

std::int64_t BuildWorkFile(const Platform::Directory& working, const Platform::Directory& database,
                           const std::function<std::string(std::string_view title)>& filter,
                           const BuildProgress& progress) {
    WorkFileBuild build = StartWorkFile(working);
    AddRewriteLines(build, database, filter, progress);
    return FinishWorkFile(build);
}

void SortWorkFile(const Platform::Directory& working, const SortLimits& limits) {
    HeldWorkFiles& held = Held();
    // Lines built in order are already the sorted file.
    if (held.unsorted.live && held.unsortedInOrder && Platform::TempFileIn(held.unsorted, working)) {
        Platform::StopIfInterrupted();
        Platform::RenameTempFile(held.unsorted, SortedFileName);
        Platform::TakeOverTempFile(held.sorted, std::move(held.unsorted));
        held.unsorted = Platform::TempFile();
        held.unsortedInOrder = false;
        return;
    }
    SortedFile sorted = SortIntoTempFile(working, WorkFileName, SortedFileName, limits);
    Platform::TakeOverTempFile(held.sorted, std::move(sorted.file));
    // The TMP001.TXT sorted is the one held when this program built it; one
    // it did not build (or one held elsewhere) is deleted by its name.
    if (held.unsorted.live && Platform::TempFileIn(held.unsorted, working)) {
        Platform::DiscardTempFile(held.unsorted);
        return;
    }
    held.unsorted = Platform::TempFile();
    Platform::DeleteFileIn(working, WorkFileName);
}

void RemoveWorkFiles() {
    HeldWorkFiles& held = Held();
    Platform::DiscardTempFile(held.unsorted);
    Platform::DiscardTempFile(held.sorted);
}

WorkFilesOfRun::~WorkFilesOfRun() {
    HeldWorkFiles& held = Held();
    held.unsorted = Platform::TempFile();
    held.sorted = Platform::TempFile();
}

}  // namespace DbFiles
