#include "dbfiles/work_file.h"

#include <algorithm>
#include <cstdio>

#include "dbfiles/external_sort.h"
#include "dbfiles/index_file.h"
#include "platform/buffered_io.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/number_picture.h"
#include "shell/screen_kit.h"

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

// The row 12 label of the all-databases build depends on whether the second
// entry of the path table, compared as a string, is not less than "A".
bool SecondEntryNotLessThanA(const Shell::PathTable& table) {
    const std::string& entry = Shell::PathAt(table, 1, 2);
    return !entry.empty() && static_cast<unsigned char>(entry[0]) >= 'A';
}

// The progress of one build: counters are drawn into the grid every few
// records and always after the last one, so a long pass spends its time on
// the records and the screen still ends with the final values.
struct Progress {
    std::int64_t gathered = 0;
    std::int64_t recordNumber = 0;
    std::int64_t recordCount = 0;
    bool drawn = true;
};

void DrawCounters(const Shell::ProgramState& state, Progress& progress) {
    if (progress.drawn) return;
    Shell::WriteNormal(state, 11, 45, Shell::FormatPicture("#,###,###", static_cast<double>(progress.gathered)));
    double percent = static_cast<double>(progress.recordNumber) / static_cast<double>(progress.recordCount) * 100;
    Shell::WriteNormal(state, 12, 48, Shell::FormatPicture("###.##%", percent));
    progress.drawn = true;
}

void CountGathered(const Shell::ProgramState& state, Progress& progress, std::int64_t recordNumber) {
    ++progress.gathered;
    progress.recordNumber = recordNumber;
    progress.drawn = false;
    if ((progress.gathered & 63) == 0) DrawCounters(state, progress);
    Platform::FlushIfDue();
}

// The owner of the work file a build is writing: an interrupt that unwinds
// the build (Platform::Interrupted) leaves no work file behind. After a
// failure the file stays as it is, and once finished it is the build's.
struct UnfinishedWorkFile {
    Platform::BufferedWriter& work;
    bool finished = false;
    explicit UnfinishedWorkFile(Platform::BufferedWriter& file) : work(file) {}
    UnfinishedWorkFile(const UnfinishedWorkFile&) = delete;
    UnfinishedWorkFile& operator=(const UnfinishedWorkFile&) = delete;
    ~UnfinishedWorkFile() {
        if (finished || !Platform::InterruptRequested()) return;
        try {
            Platform::CloseFile(work.file);
        } catch (...) {
        }
        try {
            Platform::DeleteFileIfExists(WorkFileName);
        } catch (...) {
        }
    }
};

void DrawProgressHeader(const Shell::ProgramState& state, int row, const std::string& path) {
    Shell::WriteNormal(state, 6, 1, Shell::FormatPicture("Building work file from Database File ##:", row));
    Shell::WriteNormal(state, 7, 1, "     " + path + "INDEX.MME...               ");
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

void MakeRewriteLine(std::string& line, std::string_view key, std::string_view title, std::int64_t recordNumber) {
    line.clear();
    AppendPadded(line, key, KeyColumns);
    AppendPadded(line, title, KeyColumns);
    line += ' ';
    line += std::to_string(recordNumber);
    line += ' ';
}

// A rewrite line with its CR LF, built in place: the key is the title upper
// cased as it is copied, both padded to their columns (a line feed byte
// written as a space), then " " + record number + " ". The same bytes as
// MakeRewriteLine with an upper case key, without a string per line.
constexpr std::size_t RewriteLineRoom = 2 * KeyColumns + 24;

std::size_t PutRewriteLine(char* line, std::string_view title, std::int64_t recordNumber) {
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
    char digits[20];
    int count = 0;
    bool negative = recordNumber < 0;
    std::uint64_t rest = negative ? 0 - static_cast<std::uint64_t>(recordNumber) : static_cast<std::uint64_t>(recordNumber);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (negative) *out++ = '-';
    while (count > 0) *out++ = digits[--count];
    *out++ = ' ';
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

std::string RewriteLine(std::string_view key, std::string_view title, std::int64_t recordNumber) {
    std::string line;
    MakeRewriteLine(line, key, title, recordNumber);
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

WorkLine ParseRewriteLine(std::string_view line) {
    line = WithoutLineEnd(line);
    WorkLine fields;
    fields.title = Columns(line, 61, 60);
    // The numeric value of the text from column 121: blanks skipped, digits
    // read up to the first other character.
    std::int64_t value = 0;
    std::size_t position = 120;
    while (position < line.size() && line[position] == ' ') ++position;
    bool negative = position < line.size() && line[position] == '-';
    if (negative) ++position;
    while (position < line.size() && line[position] >= '0' && line[position] <= '9') {
        if (value > (INT64_MAX - 9) / 10) throw Platform::RunTimeError(ErrorOverflow);
        value = value * 10 + (line[position] - '0');
        ++position;
    }
    fields.recordNumber = negative ? -value : value;
    return fields;
}

std::int64_t BuildWorkFile(Shell::ProgramState& state, const GatherRules& rules) {
    state.Section = 3100;
    Shell::DrawPlainHeader(state);
    Platform::BufferedWriter work = Platform::CreateTextFile(WorkFileName);
    UnfinishedWorkFile unfinished{work};
    Progress progress;
    const bool percentLabel = SecondEntryNotLessThanA(state.paths);

    Shell::WalkPathTable(state.paths, [&](int, int row, const std::string& path) {
        DrawProgressHeader(state, row, path);
        IndexReader index = OpenIndexForReading(path);

        Shell::WriteNormal(state, 11, 15, "Titles gathered to process:              ");
        if (percentLabel) Shell::WriteNormal(state, 12, 15, "(% for this database only):              ");
        else Shell::WriteNormal(state, 12, 41, ":");
        Shell::UseNormal(state);
        Shell::DrawDoubleBox(9, 13, 14, 56);
        Platform::FlushIfDue();

        progress.recordCount = index.recordCount;
        std::string line;
        for (std::int64_t record = 2; record <= index.recordCount; ++record) {
            Platform::StopIfInterrupted();
            IndexRecord entry = ReadRecord(index, record);
            if (!rules.gathers(entry)) continue;
            std::string_view title = TitleView(entry);
            CountGathered(state, progress, record);
            MakeTitleListLine(line, rules.key(title), title, record - 1, path);
            Platform::WriteLine(work, line);
        }
        DrawCounters(state, progress);
        CloseIndex(index);
        Platform::FlushWriter(work);
    });
    Platform::Finish(work);
    unfinished.finished = true;
    Platform::FlushIfDue();
    return progress.gathered;
}

std::int64_t BuildWorkFile(Shell::ProgramState& state, int row, const std::string& databasePath,
                           const std::function<std::string(std::string_view title)>& filter) {
    state.Section = 3200;
    Shell::DrawPlainHeader(state);
    Platform::BufferedWriter work = Platform::CreateTextFile(WorkFileName);
    UnfinishedWorkFile unfinished{work};
    Progress progress;

    DrawProgressHeader(state, row, databasePath);
    IndexReader index = OpenIndexForReading(databasePath);
    Shell::WriteNormal(state, 11, 15, "Titles gathered to process: ");
    Shell::WriteNormal(state, 12, 41, ":");
    Shell::UseNormal(state);
    Shell::DrawDoubleBox(9, 13, 14, 56);
    Platform::FlushIfDue();

    progress.recordCount = index.recordCount;
    char line[RewriteLineRoom];
    for (std::int64_t record = 2; record <= index.recordCount; ++record) {
        Platform::StopIfInterrupted();
        std::string title = filter(TitleView(ReadRecord(index, record)));
        CountGathered(state, progress, record);
        Platform::Write(work, std::string_view(line, PutRewriteLine(line, title, record)));
    }
    DrawCounters(state, progress);
    CloseIndex(index);
    Platform::Finish(work);
    unfinished.finished = true;
    Platform::FlushIfDue();
    return progress.gathered;
}

void SortWorkFile(Shell::ProgramState& state, std::int64_t count) {
    state.Section = 3200;
    Shell::DrawPlainHeader(state);
    Platform::EndLine();
    Platform::WriteText("Sorting " + Shell::GroupDigits(count) + " titles in the work file...");
    static const char* const notice[] = {
        "The titles are sorted by this program itself; no outside sort program is used.",
        "A large work file is sorted in parts of at most 40 MB, which are kept for a",
        "moment beside it in the current directory and then merged into TMP001.SRT.",
        "Please wait: the work file TMP001.TXT is removed when the sort is done.",
    };
    for (int i = 0; i < 4; ++i) Shell::WriteNormal(state, 17 + i, 1, notice[i]);
    Platform::Locate(6, 1);
    Platform::FlushScreen();

    SortTextFile(WorkFileName, SortedFileName);
    Platform::DeleteFile(WorkFileName);
    Shell::DrawPlainHeader(state);
}

}  // namespace DbFiles
