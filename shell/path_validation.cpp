#include "shell/path_validation.h"

#include <cstdint>
#include <string>

#include "platform/same_directory.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "shell/database_locks.h"
#include "shell/error_handler.h"
#include "shell/message_table.h"
#include "shell/program_profile.h"
#include "shell/screen_kit.h"
#include "shell/section_scope.h"

namespace Shell {

namespace {

constexpr int OutputRow = 6;
constexpr int DatabaseFieldStart = 24;
constexpr int DuplicateColumn = 60;
constexpr int NotFoundColumn = 42;

const std::string CurrentDirectory = ".\\";
const std::string IndexFileName = "INDEX.MME";
const std::string InUseText = "In use by another program";

// The length of the file, found without creating or changing anything (it
// is opened for reading only); -1 when it cannot be read, state.LastError
// then holding the error number.
std::int64_t ProbeLength(ProgramState& state, const std::string& dosPath) {
    state.LastError = 0;
    std::int64_t length = -1;
    if (!Absorb(state, [&] { length = Platform::ReadableFileLength(dosPath); })) return -1;
    return length;
}

// velmora and tazorin write INDEX.NEW beside INDEX.MME and rename it over
// the index; pondrel only reads a database.
bool RewritesDatabases(const ProgramState& state) { return state.profile->rewritesDatabases; }

// A failure of the entry: PathError set, the message kept in PathMessage
// and, with messages on, written on the screen at (screenRow, column).
void Fail(ProgramState& state, int screenRow, int column, const std::string& message) {
    state.PathError = true;
    state.PathMessage = message;
    if (state.ShowMessages) WriteBlinking(state, screenRow, column, message);
}

// "[" + text + "]" (pondrel: " [" ...) ending in the last column of the
// error texts.
void FailWithBracketedText(ProgramState& state, int screenRow, const std::string& text) {
    Fail(state, screenRow, ErrorTextColumn(static_cast<int>(text.size())), state.profile->pathErrorLead + text + "]");
    // The message as shown, without the blank some programs put before it.
    state.PathMessage.erase(0, state.PathMessage.find('['));
}

void FailWithErrorText(ProgramState& state, int screenRow) {
    FailWithBracketedText(state, screenRow, MessageText(state.LastError));
}

// Another entry names the same directory, in whatever spelling.
bool HasDuplicate(const PathTable& table, int page, int row) {
    const std::string& path = PathAt(table, page, row);
    for (int p = 1; p <= PathPages; ++p)
        for (int r = 1; r <= PathRows; ++r) {
            const std::string& other = PathAt(table, p, r);
            if ((p != page || r != row) && !other.empty() && Platform::SameDirectory(other, path)) return true;
        }
    return false;
}

void ValidateOutputPath(ProgramState& state) {
    state.PathError = false;
    std::string& output = state.paths.OutputPath;
    if (output.empty()) output = CurrentDirectory;
    if (output == CurrentDirectory && state.ShowMessages)
        WriteNormal(state, OutputRow, state.profile->outputFieldStart, state.profile->outputInCurrentDirectory);
    state.LastError = 0;
    if (!Absorb(state, [&] { Platform::CheckFileCanBeWritten(output + state.profile->reportFileName); }))
        FailWithErrorText(state, OutputRow);
}

void ValidateDatabasePath(ProgramState& state, int page, int row) {
    const int screenRow = 8 + row;
    state.PathError = false;
    const std::string path = PathAt(state.paths, page, row);
    if (HasDuplicate(state.paths, page, row)) Fail(state, screenRow, DuplicateColumn, "[Duplicate Path]");
    std::int64_t length = ProbeLength(state, path + IndexFileName);
    if (length <= 0) {
        const bool missing = length < 0 && state.LastError == Platform::ErrorFileNotFound;
        if (length < 0 && !missing)
            FailWithErrorText(state, screenRow);
        else if (!state.PathError)  // a duplicate's message is the one shown
            Fail(state, screenRow, NotFoundColumn,
                 missing ? "[INDEX.MME not found in this path]" : "[INDEX.MME holds no recipes]");
        return;
    }
    if (RewritesDatabases(state) && !Absorb(state, [&] { Platform::CheckDirectoryTakesNewFile(path); })) {
        FailWithErrorText(state, screenRow);
        return;
    }
    // Last, a shared lock on the directory, held from now on: another
    // program that rewrites it, or works in it, has it in use.
    bool free = true;
    if (!state.PathError && !Absorb(state, [&] { free = LockCheckedDatabase(state, path); })) {
        FailWithErrorText(state, screenRow);
        return;
    }
    if (!free) {
        FailWithBracketedText(state, screenRow, InUseText);
        return;
    }
    if (!state.PathError && state.ShowMessages && path == CurrentDirectory)
        WriteNormal(state, screenRow, DatabaseFieldStart, "   [INDEX.MME in current directory]");
}

void ValidateEmptyDatabaseEntry(ProgramState& state, int page, int row) {
    state.PathError = false;
    if (page != 1 || row != 1) return;
    if (ProbeLength(state, CurrentDirectory + IndexFileName) > 0) return;
    if (state.ShowMessages) {
        WriteNormal(state, 9, DatabaseFieldStart, " [Please enter at least one database location]");
        return;
    }
    PathAt(state.paths, 1, 1) = CurrentDirectory;
    ValidateDatabasePath(state, 1, 1);
}

}  // namespace

int ErrorTextColumn(int textLength) { return 74 - textLength; }

void ValidateEntry(ProgramState& state, int page, int row) {
    // The path checks lie in the section whose failures are absorbed.
    SectionScope section(state, SectionAbsorbing);
    if (state.ActiveWindow == Window::Output) {
        ValidateOutputPath(state);
        return;
    }
    if (PathAt(state.paths, page, row).empty())
        ValidateEmptyDatabaseEntry(state, page, row);
    else
        ValidateDatabasePath(state, page, row);
}

bool ValidateAll(ProgramState& state) {
    state.ShowMessages = false;
    state.PathError = false;
    const Window remembered = state.ActiveWindow;
    state.ActiveWindow = Window::Output;
    ValidateEntry(state, 1, 1);
    if (state.PathError) return false;
    state.ActiveWindow = Window::Databases;
    for (int page = 1; page <= PathPages; ++page)
        for (int row = 1; row <= PathRows; ++row) {
            if (PathAt(state.paths, page, row).empty() && !(page == 1 && row == 1)) continue;
            ValidateEntry(state, page, row);
            if (state.PathError) {
                state.CurrentPage = page;
                state.CurrentRow = row;
                return false;
            }
        }
    state.ActiveWindow = remembered;
    state.ShowMessages = true;
    return true;
}

}  // namespace Shell
