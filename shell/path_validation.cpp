#include "shell/path_validation.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/same_directory.h"
#include "platform/file_identity.h"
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
// The widest "Two names: ..." text: the message then starts in column 26,
// right of every label.
constexpr int TwoNamesWidth = 48;

// Every entry of the path table, each named once (platform/same_directory.h):
// the directory it names opened, or its text. The duplicate check compares
// these, and a database's checks and its lock go through its handle.
struct NamedEntries {
    std::vector<Platform::NamedDirectory> entries;  // (page - 1) * PathRows + row - 1
};

NamedEntries NameEntries(const PathTable& table) {
    // Paths under one parent list it once between them.
    Platform::KeptListings listings;
    NamedEntries named;
    named.entries.resize(static_cast<std::size_t>(PathPages * PathRows));
    for (int p = 1; p <= PathPages; ++p)
        for (int r = 1; r <= PathRows; ++r) {
            const std::string& path = PathAt(table, p, r);
            if (!path.empty()) {
                const PathLookup lookup = LookupOf(table, path);
                named.entries[static_cast<std::size_t>((p - 1) * PathRows + r - 1)] =
                    Platform::NameDirectory(lookup.path, lookup.match);
            }
        }
    return named;
}

const Platform::NamedDirectory& EntryAt(const NamedEntries& named, int page, int row) {
    return named.entries[static_cast<std::size_t>((page - 1) * PathRows + row - 1)];
}

// The length of the file, found without creating or changing anything (it
// is opened for reading only); -1 when it cannot be read, state.marks.LastError
// then holding the error number.
std::int64_t ProbeLength(ProgramState& state, const std::string& dosPath) {
    state.marks.LastError = 0;
    std::int64_t length = -1;
    if (!Absorb(state.marks, [&] { length = Platform::ReadableFileLength(dosPath); })) return -1;
    return length;
}

// The same for INDEX.MME of an entry: through its handle when the path
// names a directory.
std::int64_t ProbeIndexLength(ProgramState& state, const Platform::NamedDirectory& entry, const std::string& path) {
    if (!entry.directory.IsOpen()) return ProbeLength(state, path + IndexFileName);
    state.marks.LastError = 0;
    std::int64_t length = -1;
    if (!Absorb(state.marks, [&] { length = Platform::ReadableFileLengthIn(entry.directory, IndexFileName); })) return -1;
    return length;
}

// velmora and tazorin replace INDEX.MME (when their options say so);
// pondrel only reads a database.
bool RewritesDatabases(const ProgramState& state) { return state.settings.profile->rewritesDatabases; }

// A failure of the entry: PathError set, the message kept in PathMessage
// and, with messages on, written on the screen at (screenRow, column).
void Fail(ProgramState& state, int screenRow, int column, const std::string& message) {
    state.screens.PathError = true;
    state.screens.PathMessage = message;
    if (state.screens.ShowMessages) WriteBlinking(state.colours, screenRow, column, message);
}

// "[" + text + "]" (pondrel: " [" ...) ending in the last column of the
// error texts.
void FailWithBracketedText(ProgramState& state, int screenRow, const std::string& text) {
    Fail(state, screenRow, ErrorTextColumn(static_cast<int>(text.size())),
         state.settings.profile->pathErrorLead + text + "]");
    // The message as shown, without the blank some programs put before it.
    state.screens.PathMessage.erase(0, state.screens.PathMessage.find('['));
}

// "Two names: db and DB", each name cut to its start and "..." where the
// text would be wider than width (0: any width).
std::string TwoNamesText(const std::vector<std::string>& names, int width) {
    std::string first = names.at(0), second = names.at(1);
    const std::size_t room = width > 0 ? static_cast<std::size_t>(width - 16) / 2 : std::string::npos;
    for (std::string* name : {&first, &second})
        if (name->size() > room) *name = name->substr(0, room - 3) + "...";
    return "Two names: " + first + " and " + second;
}

void FailWithErrorText(ProgramState& state, int screenRow) {
    if (!state.marks.LastNames.empty()) {
        FailWithBracketedText(state, screenRow, TwoNamesText(state.marks.LastNames, TwoNamesWidth));
        state.screens.PathMessage = "[" + TwoNamesText(state.marks.LastNames, 0) + "]";
        return;
    }
    FailWithBracketedText(state, screenRow, MessageText(state.marks.LastError));
}

// Another entry names the same directory, in whatever spelling.
bool HasDuplicate(const PathTable& table, const NamedEntries& named, int page, int row) {
    const Platform::NamedDirectory& entry = EntryAt(named, page, row);
    for (int p = 1; p <= PathPages; ++p)
        for (int r = 1; r <= PathRows; ++r) {
            if ((p != page || r != row) && !PathAt(table, p, r).empty() &&
                Platform::SameDirectory(EntryAt(named, p, r), entry))
                return true;
        }
    return false;
}

void ValidateOutputPath(ProgramState& state) {
    state.screens.PathError = false;
    std::string& output = state.settings.paths.OutputPath;
    if (output.empty()) output = CurrentDirectory;
    if (output == CurrentDirectory && state.screens.ShowMessages)
        WriteNormal(state.colours, OutputRow, state.settings.profile->outputFieldStart,
                    state.settings.profile->outputInCurrentDirectory);
    state.marks.LastError = 0;
    const PathLookup lookup = LookupOf(state.settings.paths, output);
    if (!Absorb(state.marks, [&] {
            Platform::CheckFileCanBeWritten(lookup.path + state.settings.profile->reportFileName, lookup.match);
        }))
        FailWithErrorText(state, OutputRow);
}

void ValidateDatabasePath(ProgramState& state, const NamedEntries& named, int page, int row) {
    const int screenRow = 8 + row;
    state.screens.PathError = false;
    const std::string path = PathAt(state.settings.paths, page, row);
    const Platform::NamedDirectory& entry = EntryAt(named, page, row);
    if (HasDuplicate(state.settings.paths, named, page, row)) Fail(state, screenRow, DuplicateColumn, "[Duplicate Path]");
    std::int64_t length = ProbeIndexLength(state, entry, path);
    if (length <= 0) {
        const bool missing = length < 0 && state.marks.LastError == Platform::ErrorFileNotFound;
        if (length < 0 && !missing)
            FailWithErrorText(state, screenRow);
        else if (!state.screens.PathError)  // a duplicate's message is the one shown
            Fail(state, screenRow, NotFoundColumn,
                 missing ? "[INDEX.MME not found in this path]" : "[INDEX.MME holds no recipes]");
        return;
    }
    // velmora and tazorin replace INDEX.MME by renaming their new index over
    // it, which would put a file in the place of a link: a link is refused
    // here rather than at the end of a whole run. Whether the directory takes
    // a new file is asked at the start of a run that writes there
    // (database_locks.h), as only the options tell.
    if (RewritesDatabases(state) && entry.directory.IsOpen()) {
        bool link = false;
        if (!Absorb(state.marks, [&] {
                link = Platform::IdentityIn(entry.directory, IndexFileName, Platform::Links::DoNotFollow).kind ==
                       Platform::FileKind::SymbolicLink;
            })) {
            FailWithErrorText(state, screenRow);
            return;
        }
        if (link) {
            if (!state.screens.PathError) Fail(state, screenRow, NotFoundColumn, "[INDEX.MME is a symbolic link]");
            return;
        }
    }
    // Last, whether a run holds the directory so that this program could
    // not even read it: only tested, no lock is kept (a run takes its own at
    // its start, database_locks.h). A batch run goes on to its start at
    // once, where a database in use is refused or waited for.
    bool inUse = false;
    if (!state.screens.PathError && !state.settings.Batch && !Absorb(state.marks, [&] {
            if (entry.directory.IsOpen())
                inUse = HeldByARun(state.settings, entry.directory);
            else
                inUse = HeldByARun(state.settings, Platform::OpenDirectoryToLock(path));
        })) {
        FailWithErrorText(state, screenRow);
        return;
    }
    if (inUse) {
        FailWithBracketedText(state, screenRow, InUseText);
        return;
    }
    if (!state.screens.PathError && state.screens.ShowMessages && path == CurrentDirectory)
        WriteNormal(state.colours, screenRow, DatabaseFieldStart, "   [INDEX.MME in current directory]");
}

void ValidateEmptyDatabaseEntry(ProgramState& state, NamedEntries& named, int page, int row) {
    state.screens.PathError = false;
    if (page != 1 || row != 1) return;
    if (ProbeLength(state, CurrentDirectory + IndexFileName) > 0) return;
    if (state.screens.ShowMessages) {
        WriteNormal(state.colours, 9, DatabaseFieldStart, " [Please enter at least one database location]");
        return;
    }
    PathAt(state.settings.paths, 1, 1) = CurrentDirectory;
    named.entries[0] = Platform::NameDirectory(CurrentDirectory);
    ValidateDatabasePath(state, named, 1, 1);
}

void ValidateNamedEntry(ProgramState& state, NamedEntries& named, int page, int row) {
    // The path checks lie in the section whose failures are absorbed.
    SectionScope section(state.marks, SectionAbsorbing);
    if (state.screens.ActiveWindow == Window::Output) {
        ValidateOutputPath(state);
        return;
    }
    if (PathAt(state.settings.paths, page, row).empty())
        ValidateEmptyDatabaseEntry(state, named, page, row);
    else
        ValidateDatabasePath(state, named, page, row);
}

}  // namespace

int ErrorTextColumn(int textLength) { return 74 - textLength; }

void ValidateEntry(ProgramState& state, int page, int row) {
    NamedEntries named;
    if (state.screens.ActiveWindow != Window::Output && (!PathAt(state.settings.paths, page, row).empty() || (page == 1 && row == 1)))
        named = NameEntries(state.settings.paths);
    ValidateNamedEntry(state, named, page, row);
}

bool ValidateAll(ProgramState& state) {
    state.screens.ShowMessages = false;
    state.screens.PathError = false;
    const Window remembered = state.screens.ActiveWindow;
    state.screens.ActiveWindow = Window::Output;
    ValidateEntry(state, 1, 1);
    if (state.screens.PathError) return false;
    state.screens.ActiveWindow = Window::Databases;
    // Each entry named once for the whole sweep.
    NamedEntries named = NameEntries(state.settings.paths);
    for (int page = 1; page <= PathPages; ++page)
        for (int row = 1; row <= PathRows; ++row) {
            if (PathAt(state.settings.paths, page, row).empty() && !(page == 1 && row == 1)) continue;
            ValidateNamedEntry(state, named, page, row);
            if (state.screens.PathError) {
                state.screens.CurrentPage = page;
                state.screens.CurrentRow = row;
                return false;
            }
        }
    state.screens.ActiveWindow = remembered;
    state.screens.ShowMessages = true;
    return true;
}

}  // namespace Shell
