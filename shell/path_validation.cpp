#include "shell/path_validation.h"

#include <cstdint>
#include <string>

#include "platform/host_files.h"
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

// Opens the file for reading and writing (creating it when missing), takes
// its length and closes it. Returns the length, or -1 when the file could not
// be opened or measured (state.LastError then holds the error number).
std::int64_t TestOpen(ProgramState& state, const std::string& dosPath) {
    state.LastError = 0;
    Platform::File file;
    if (!Absorb(state, [&] { file = Platform::OpenFile(dosPath, Platform::OpenMode::ReadWriteCreate); })) return -1;
    std::int64_t length = -1;
    if (!Absorb(state, [&] { length = Platform::FileLength(file); })) return -1;
    int lengthError = state.LastError;
    Absorb(state, [&] { Platform::CloseFile(file); });
    state.LastError = lengthError;
    return length;
}

// Only a file measured empty is deleted: a file that could not be measured
// may hold data.
void DeleteIfMeasuredEmpty(ProgramState& state, const std::string& dosPath, std::int64_t length) {
    if (length == 0) Absorb(state, [&] { Platform::DeleteFile(dosPath); });
}

// A failure of the entry: PathError set, the message kept in PathMessage
// and, with messages on, written on the screen at (screenRow, column).
void Fail(ProgramState& state, int screenRow, int column, const std::string& message) {
    state.PathError = true;
    state.PathMessage = message;
    if (state.ShowMessages) WriteBlinking(state, screenRow, column, message);
}

void FailWithErrorText(ProgramState& state, int screenRow) {
    const std::string& text = MessageText(state.LastError);
    bool pondrel = state.profile->kind == ProgramKind::Pondrel;
    Fail(state, screenRow, ErrorTextColumn(static_cast<int>(text.size())), (pondrel ? " [" : "[") + text + "]");
    if (pondrel) state.PathMessage.erase(0, 1);
}

bool HasDuplicate(const PathTable& table, int page, int row) {
    const std::string& path = PathAt(table, page, row);
    for (int p = 1; p <= PathPages; ++p)
        for (int r = 1; r <= PathRows; ++r)
            if ((p != page || r != row) && PathAt(table, p, r) == path) return true;
    return false;
}

void ValidateOutputPath(ProgramState& state) {
    state.PathError = false;
    std::string& output = state.paths.OutputPath;
    if (output.empty()) output = CurrentDirectory;
    if (output == CurrentDirectory && state.ShowMessages)
        WriteNormal(state, OutputRow, state.profile->outputFieldStart, state.profile->outputInCurrentDirectory);
    const std::string testFile = output + state.profile->reportFileName;
    std::int64_t length = TestOpen(state, testFile);
    if (length < 0) {
        FailWithErrorText(state, OutputRow);
        return;
    }
    DeleteIfMeasuredEmpty(state, testFile, length);
}

void ValidateDatabasePath(ProgramState& state, int page, int row) {
    const int screenRow = 8 + row;
    state.PathError = false;
    const std::string path = PathAt(state.paths, page, row);
    if (HasDuplicate(state.paths, page, row)) Fail(state, screenRow, DuplicateColumn, "[Duplicate Path]");
    const std::string testFile = path + IndexFileName;
    std::int64_t length = TestOpen(state, testFile);
    if (length < 0) {
        FailWithErrorText(state, screenRow);
        return;
    }
    if (length == 0) {
        DeleteIfMeasuredEmpty(state, testFile, length);
        if (!state.PathError) Fail(state, screenRow, NotFoundColumn, "[INDEX.MME not found in this path]");
    }
    if (!state.PathError && state.ShowMessages && path == CurrentDirectory)
        WriteNormal(state, screenRow, DatabaseFieldStart, "   [INDEX.MME in current directory]");
}

void ValidateEmptyDatabaseEntry(ProgramState& state, int page, int row) {
    state.PathError = false;
    if (page != 1 || row != 1) return;
    const std::string testFile = CurrentDirectory + IndexFileName;
    std::int64_t length = TestOpen(state, testFile);
    if (length > 0) return;
    if (state.ShowMessages) {
        WriteNormal(state, 9, DatabaseFieldStart, " [Please enter at least one database location]");
        DeleteIfMeasuredEmpty(state, testFile, length);
        return;
    }
    DeleteIfMeasuredEmpty(state, testFile, length);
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
