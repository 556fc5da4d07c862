/*
 * Moves the cursor through the path table and closes or opens gaps in it. The screen moves that
 * return an AfterMove run their body inside Absorbed, which sets the section and turns a run-time
 * error into Continue. Within it they call the helpers ending in Now, so an entry move can become
 * a page move or a compaction without entering the section again. A page move chooses its page
 * from the table as it stands, then compacts, which also puts the cursor right.
 */
#include "shell/path_moves.h"

#include <cstdint>
#include <utility>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "shell/error_handler.h"
#include "shell/line_editor.h"
#include "shell/screen_kit.h"
#include "shell/section_scope.h"

namespace Shell {

namespace {

// Entry n (0-based) of the table order.
std::string& EntryAt(PathTable& table, int n) { return table.Paths[n / PathRows][n % PathRows]; }

constexpr int EntryCount = PathPages * PathRows;

// Runs a move in the absorbing section: an error ends the move and is kept
// in LastError.
template <typename Move>
AfterMove Absorbed(ProgramState& state, Move move) {
    SectionScope section(state.marks, SectionAbsorbing);
    try {
        return move();
    } catch (const Platform::RunTimeError& failure) {
        // Changes made before the error stay in the state; nothing is rolled back.
        state.marks.LastError = failure.number;
        return AfterMove::Continue;
    }
}

AfterMove CompactNow(ProgramState& state) {
    CloseGaps(state.settings.paths);
    // Closing gaps can empty the cursor's entry. With rows 1 to 3 used and the cursor on row 7, it
    // goes to row 3; on a page left empty, LastUsedRow gives 0 and the cursor takes row 1.
    if (PathAt(state.settings.paths, state.screens.CurrentPage, state.screens.CurrentRow).empty()) {
        int last = LastUsedRow(state.settings.paths, state.screens.CurrentPage);
        state.screens.CurrentRow = last > 0 ? last : 1;
    }
    return AfterMove::Redraw;
}

AfterMove PreviousPageNow(ProgramState& state) {
    if (state.screens.PathError) return AfterMove::Continue;
    state.screens.CurrentPage = PageBefore(state.settings.paths, state.screens.CurrentPage);
    return CompactNow(state);
}

AfterMove NextPageNow(ProgramState& state) {
    if (state.screens.PathError) return AfterMove::Continue;
    state.screens.CurrentPage = PageAfter(state.settings.paths, state.screens.CurrentPage);
    return CompactNow(state);
}

}  // namespace

void CloseGaps(PathTable& table) {
    int next = 0;
    for (int n = 0; n < EntryCount; ++n) {
        if (EntryAt(table, n).empty()) continue;
        // Without this test an entry already in place would be moved onto itself and then cleared,
        // losing the path. With entries 0 and 3 used, entry 0 stays and 3 moves to 1.
        if (n != next) {
            EntryAt(table, next) = std::move(EntryAt(table, n));
            // A moved-from string has no guaranteed content, so it is emptied explicitly to count
            // as unused.
            EntryAt(table, n).clear();
        }
        ++next;
    }
}

int LastUsedRow(const PathTable& table, int page) {
    for (int row = PathRows; row >= 1; --row)
        if (!PathAt(table, page, row).empty()) return row;
    return 0;
}

void OpenGap(PathTable& table, int page, int row) {
    int at = (page - 1) * PathRows + (row - 1);
    // Runs from the end down so that each entry is moved on before its place is overwritten. For
    // page 2 row 3, at is 12: entry 88 goes to 89 first, 12 to 13 last.
    for (int n = EntryCount - 1; n > at; --n) EntryAt(table, n) = std::move(EntryAt(table, n - 1));
    EntryAt(table, at).clear();
}

int PageBefore(const PathTable& table, int page) {
    do {
        page = page - 1 == 0 ? PathPages : page - 1;
    } while (page > 1 && PathAt(table, page, 1).empty());
    return page;
}

int PageAfter(const PathTable& table, int page) {
    do {
        page = page == PathPages ? 1 : page + 1;
    } while (page > 1 && PathAt(table, page, 1).empty() && PathAt(table, page - 1, PathRows).empty());
    return page;
}

EntryPosition LastUsedEntry(const PathTable& table) {
    for (int page = PathPages; page >= 1; --page) {
        int row = LastUsedRow(table, page);
        if (row > 0) return {page, row};
    }
    return {1, 1};
}

namespace {

// The first steps of both entry moves: commit the field; an entry in error
// stays, and a move from the output path only goes to the database rows.
// True when the move ends there.
bool CommitAndLeaveOutput(ProgramState& state) {
    // The commit must come first, since PathError is read as it stands afterwards.
    CommitEntry(state);
    if (state.screens.PathError) return true;
    if (state.screens.ActiveWindow == Window::Output) {
        state.screens.ActiveWindow = Window::Databases;
        // Drawn here because the callers return Continue, which brings no redraw.
        DrawKeyLegend(state.colours, state.screens.ActiveWindow);
        return true;
    }
    return false;
}

}  // namespace

AfterMove PreviousEntry(ProgramState& state) {
    return Absorbed(state, [&] {
        if (CommitAndLeaveOutput(state)) return AfterMove::Continue;
        // Compaction itself makes the step back: from empty row 4 below three paths the cursor
        // lands on row 3.
        if (PathAt(state.settings.paths, state.screens.CurrentPage, state.screens.CurrentRow).empty())
            return CompactNow(state);
        if (--state.screens.CurrentRow == 0) {
            // Row 10 is provisional; the compaction in the page move pulls it up to the last used
            // row. With 13 paths, going back from page 1 row 1 wraps to page 2 and ends on row 3.
            state.screens.CurrentRow = PathRows;
            return PreviousPageNow(state);
        }
        return AfterMove::Continue;
    });
}

AfterMove NextEntry(ProgramState& state) {
    return Absorbed(state, [&] {
        if (CommitAndLeaveOutput(state)) return AfterMove::Continue;
        const PathTable& table = state.settings.paths;
        const int page = state.screens.CurrentPage;
        const int row = state.screens.CurrentRow;
        if (!PathAt(table, page, row).empty()) {
            // Leaving a filled row 10 reaches the next page even if it is empty, as PageAfter
            // accepts a page that follows a used row 10. This is how a new page is begun.
            if (++state.screens.CurrentRow == PathRows + 1) {
                state.screens.CurrentRow = 1;
                return NextPageNow(state);
            }
            return AfterMove::Continue;
        }
        // On an empty entry: on to the next page only when nothing follows
        // (the gap opened by Insert keeps the cursor).
        bool nothingFollows = (row < PathRows && PathAt(table, page, row + 1).empty()) ||
                              (row == PathRows && page < PathPages && PathAt(table, page + 1, 1).empty()) ||
                              (row == PathRows && page == PathPages);
        if (!nothingFollows) return AfterMove::Continue;
        // With only rows 1 to 3 of page 1 used and the cursor on row 4, PageAfter passes over the
        // empty pages and wraps, so the cursor returns to page 1 row 1.
        state.screens.CurrentRow = 1;
        return NextPageNow(state);
    });
}

AfterMove PreviousPage(ProgramState& state) {
    return Absorbed(state, [&] { return PreviousPageNow(state); });
}

AfterMove NextPage(ProgramState& state) {
    return Absorbed(state, [&] { return NextPageNow(state); });
}

AfterMove CompactPaths(ProgramState& state) {
    return Absorbed(state, [&] { return CompactNow(state); });
}

AfterMove InsertEntry(ProgramState& state) {
    return Absorbed(state, [&] {
        CommitEntry(state);
        OpenGap(state.settings.paths, state.screens.CurrentPage, state.screens.CurrentRow);
        return AfterMove::Redraw;
    });
}

void SetDefaultPaths(ProgramState& state) {
    SectionScope section(state.marks, SectionAbsorbing);
    for (auto& page : state.settings.paths.Paths)
        for (auto& path : page) path.clear();
    // Stays at -1 if the size test fails, so an error there leaves the first path empty and the
    // remaining defaults are still set.
    std::int64_t currentIndexLength = -1;
    Absorb(state.marks, [&] { currentIndexLength = Platform::FileSizeIfExists(".\\INDEX.MME"); });
    if (currentIndexLength > 0) PathAt(state.settings.paths, 1, 1) = ".\\";
    state.settings.paths.OutputPath = ".\\";
    state.screens.ActiveWindow = Window::Output;
    // Cleared because a page move refuses to leave while it is set, and the entry in error is
    // gone.
    state.screens.PathError = false;
    state.screens.CurrentRow = 1;
    state.screens.CurrentPage = 1;
    state.screens.EditBuffer.clear();
    state.screens.FreshField = true;
}

}  // namespace Shell
