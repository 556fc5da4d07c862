/*
 * Compares two indexes of one database directory and prints the differences, with an exit status
 * that tells equal, different, trouble and in use apart. Diff opens and locks the directory, turns
 * the two requested indexes into file names and hands them to CompareIndexes, which calls back for
 * each recipe that differs. The callbacks format their lines into one Output, which collects text
 * and writes it to standard output in pieces. Messages go to standard error, and a RunTimeError
 * that Diff does not handle ends in DiffFromCommandLine.
 */
#include "shell/diff_command.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "dbfiles/index_difference.h"
#include "dbfiles/index_generations.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/directory_lock.h"
#include "platform/run_time_error.h"
#include "shell/apply_command_line.h"
#include "shell/generation_commands.h"
#include "shell/message_table.h"
#include "shell/usage_text.h"

namespace Shell {

namespace {

constexpr const char* CurrentIndex = "INDEX.MME";
// Differs from 1, which means that the comparison worked and found differences.
constexpr int Trouble = 2;

void PrintTo(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// Folds only a to z, whatever the locale: "index.007" matches "INDEX.007", while bytes above 127
// must be equal.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

// One side of the comparison: the file, and how the header line names it.
struct Chosen {
    // The name from the listing, not the user's spelling: for "index.007" the header line shows
    // the name the listing gives.
    std::string fileName;
    std::string label;  // "kept index 1", "" for INDEX.MME
};

// A number or a name as --history shows, or INDEX.MME; nothing when the
// directory keeps no such index.
std::optional<Chosen> Choose(const std::vector<DbFiles::KeptGeneration>& kept, const std::string& given) {
    // Answered without the list, so the index in use can be chosen even when no index is kept.
    if (SameName(given, CurrentIndex)) return Chosen{CurrentIndex, ""};
    // Numbers are compared as text: "7" finds number 7, but "07" and "+7" find nothing.
    for (const DbFiles::KeptGeneration& generation : kept)
        if (given == std::to_string(generation.number) || SameName(given, generation.fileName))
            return Chosen{generation.fileName, "kept index " + std::to_string(generation.number)};
    return std::nullopt;
}

// The output, gathered and written in pieces.
struct Output {
    bool utf8 = false;
    // Bytes not yet handed to stdout; what is still here when an exception passes is lost.
    std::string text;

    // For the program's own words. Text from an index has to go through AddRecipeText, or it would
    // stay in code page 437 under --utf8.
    void Add(const std::string& plain) { text += plain; }
    void AddRecipeText(const std::string& bytes) {
        if (utf8)
            Platform::AppendCp437AsUtf8(text, bytes);
        else
            text += bytes;
    }
    void EndLine() {
        text += '\n';
        // 1 << 16 is 65536 bytes. The size is tested only at the end of a line, so a piece never
        // stops inside one.
        if (text.size() >= 1 << 16) Flush();
    }
    void Flush() {
        // The result is not looked at here: a failed write stays in the stream's error flag, which
        // Diff tests at the end.
        std::fwrite(text.data(), 1, text.size(), stdout);
        text.clear();
    }
};

void AddCategories(Output& out, const DbFiles::IndexRecord& record) {
    // The last filled slot, so that blank ones behind it are dropped: "Desserts", "", "Pies", "",
    // "" prints as "Desserts, -, Pies".
    int last = 0;
    for (int slot = 1; slot <= DbFiles::CategorySlots; ++slot)
        if (!DbFiles::CategoryOf(record, slot).empty()) last = slot;
    if (last == 0) {
        out.Add("(none)");
        return;
    }
    for (int slot = 1; slot <= last; ++slot) {
        const std::string name = DbFiles::CategoryOf(record, slot);
        if (slot > 1) out.Add(", ");
        if (name.empty())
            out.Add("-");
        else
            out.AddRecipeText(name);
    }
}

// Compared slot by slot, so the same names in another order, or moved to another slot, count as a
// difference.
bool SameCategories(const DbFiles::IndexRecord& a, const DbFiles::IndexRecord& b) {
    for (int slot = 1; slot <= DbFiles::CategorySlots; ++slot)
        if (DbFiles::CategoryOf(a, slot) != DbFiles::CategoryOf(b, slot)) return false;
    return true;
}

// The number is always shown, because two marks can differ while both or neither count as flagged.
std::string MarkText(const DbFiles::IndexRecord& record) {
    return std::to_string(DbFiles::DeletionMark(record)) +
           (DbFiles::IsFlaggedForDeletion(record) ? " (flagged)" : "");
}

// The callback passes only the two sides, not which field differs, so each field is compared again
// here. A recipe with a new title and new categories gets two lines, each starting with the same
// numbers.
void AddChanged(Output& out, const DbFiles::RecipeSide& before, const DbFiles::RecipeSide& after) {
    const std::string numbers = "~ " + std::to_string(before.number) + " -> " + std::to_string(after.number) + "  ";
    const std::string oldTitle = DbFiles::TitleOf(before.record), newTitle = DbFiles::TitleOf(after.record);
    if (oldTitle != newTitle) {
        out.Add(numbers + "title: ");
        out.AddRecipeText(oldTitle);
        out.Add(" -> ");
        out.AddRecipeText(newTitle);
        out.EndLine();
    }
    if (!SameCategories(before.record, after.record)) {
        out.Add(numbers + "categories: ");
        AddCategories(out, before.record);
        out.Add(" -> ");
        AddCategories(out, after.record);
        out.EndLine();
    }
    if (DbFiles::DeletionMark(before.record) != DbFiles::DeletionMark(after.record)) {
        out.Add(numbers + "deletion mark: " + MarkText(before.record) + " -> " + MarkText(after.record));
        out.EndLine();
    }
}

void AddOneSided(Output& out, const char* sign, const DbFiles::RecipeSide& recipe) {
    out.Add(std::string(sign) + " " + std::to_string(recipe.number) + "  ");
    out.AddRecipeText(DbFiles::TitleOf(recipe.record));
    out.Add("  [");
    AddCategories(out, recipe.record);
    out.Add("]");
    if (DbFiles::IsFlaggedForDeletion(recipe.record)) out.Add("  flagged");
    out.EndLine();
}

std::string CountsLine(const DbFiles::IndexDifferenceCounts& counts) {
    return std::to_string(counts.changed) + " changed, " + std::to_string(counts.onlyBefore) + " only before, " +
           std::to_string(counts.onlyAfter) + " only after, " + std::to_string(counts.renumbered) +
           " only got a new number, " + std::to_string(counts.unchanged) + " the same\n";
}

// The file name after the directory as the user wrote it.
std::string ShownPath(const std::string& directory, const std::string& fileName) {
    // "db" gives "db/INDEX.MME" and "DB\OLD" gives "DB\OLD\INDEX.MME". After "C:" nothing is
    // added, since a separator would turn the drive's current directory into its root.
    if (directory.empty()) return fileName;
    const char last = directory.back();
    if (last == '/' || last == '\\' || last == ':') return directory + fileName;
    return directory + (directory.find('\\') != std::string::npos ? "\\" : "/") + fileName;
}

int Diff(const ProgramProfile& profile, const CommandLine& line) {
    const std::string name = ProgramName(profile);
    const std::string& given = line.generationDirectory;
    const std::string quoted = "\"" + given + "\"";
    Platform::Directory directory;
    try {
        directory = Platform::OpenDirectory(HeldPath(given));
    } catch (const Platform::RunTimeError& failure) {
        // Only a path that is not found is worded as "not a database"; other errors go to
        // DiffFromCommandLine.
        if (failure.number != Platform::ErrorPathNotFound) throw;
        PrintTo(stderr, name + ": " + quoted + " is not a database: [" + MessageText(Platform::ErrorPathNotFound) +
                            "]\n");
        return Trouble;
    }
    // A negative size means that the directory has no INDEX.MME.
    if (Platform::FileSizeIn(directory, CurrentIndex) < 0) {
        PrintTo(stderr, name + ": " + quoted + " is not a database: [INDEX.MME not found in this path]\n");
        return Trouble;
    }
    Platform::DirectoryLock lock;
    // The handle moves into the call, so from here on the directory is reached through
    // lock.directory. The lock lasts until Diff returns and so covers both the listing and the
    // comparison.
    if (Platform::TryLockDirectory(std::move(directory), Platform::LockKind::Shared, lock) ==
        Platform::LockResult::InUse) {
        PrintTo(stderr, name + ": " + quoted + " is in use by another program; try again later\n");
        return DiffInUseStatus;
    }
    const std::vector<DbFiles::KeptGeneration> kept = DbFiles::ListGenerations(lock.directory);
    // No index given compares 1 with INDEX.MME, "3" compares 3 with INDEX.MME, and "3 1" compares
    // 3 with 1.
    const std::vector<std::string> asked = {line.diffIndexes.size() > 0 ? line.diffIndexes[0] : "1",
                                            line.diffIndexes.size() > 1 ? line.diffIndexes[1] : CurrentIndex};
    std::vector<Chosen> sides;
    // Both sides are settled before any output is gathered, so an unknown second index leaves
    // standard output empty.
    for (const std::string& index : asked) {
        std::optional<Chosen> chosen = Choose(kept, index);
        if (!chosen) {
            PrintTo(stderr, name + ": " + quoted + " has no kept index " + index + "; " + name + " --history " +
                                given + " lists them\n");
            return Trouble;
        }
        sides.push_back(*chosen);
    }

    Output out;
    out.utf8 = line.utf8Reports;
    const char* signs[] = {"--- ", "+++ "};
    for (std::size_t i = 0; i < sides.size(); ++i) {
        out.Add(signs[i] + ShownPath(given, sides[i].fileName));
        if (!sides[i].label.empty()) out.Add("  " + sides[i].label);
        out.EndLine();
    }
    DbFiles::IndexDifferenceSink sink;
    // The callbacks hold a reference to `out`, which therefore has to outlive the CompareIndexes
    // call.
    sink.changed = [&out](const DbFiles::RecipeSide& before, const DbFiles::RecipeSide& after) {
        AddChanged(out, before, after);
    };
    sink.onlyBefore = [&out](const DbFiles::RecipeSide& recipe) { AddOneSided(out, "-", recipe); };
    sink.onlyAfter = [&out](const DbFiles::RecipeSide& recipe) { AddOneSided(out, "+", recipe); };
    const DbFiles::IndexDifferenceCounts counts =
        DbFiles::CompareIndexes(lock.directory, sides[0].fileName, sides[1].fileName, sink);
    // CountsLine brings its own line end, so no EndLine follows.
    out.Add(CountsLine(counts));
    out.Flush();
    // Both tests are needed: fflush reports the last bytes, ferror a piece that failed earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Trouble;
    // Renumbered recipes are left out: 1200 new numbers and nothing else still return 0.
    return counts.changed + counts.onlyBefore + counts.onlyAfter > 0 ? 1 : 0;
}

}  // namespace

int DiffFromCommandLine(const ProgramProfile& profile, const CommandLine& line) {
    try {
        // Stands inside the try, so that a RunTimeError from it is reported like one from Diff.
        CheckMessageTable();
        return Diff(profile, line);
    } catch (const Platform::RunTimeError& failure) {
        // Lines already written come out before the error message when both streams go to one
        // place.
        std::fflush(stdout);
        PrintTo(stderr, GenerationErrorText(profile, failure.number, failure.path) + "\n");
        return Trouble;
    }
}

}  // namespace Shell
