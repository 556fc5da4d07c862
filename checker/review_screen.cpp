/*
 * Lets the user page through groups of titles and mark them as not duplicates. RunReview loops: it
 * moves top until the current group is in view, redraws the screen, waits for a key and changes
 * current, top or a mark in the caller's Review. Drawing and paging down both take the extent of a
 * page from ShownEnd, so PgDn goes on where the drawn page stops. No file is written here; the
 * marks are left in review.
 */
#include "checker/review_screen.h"

#include <optional>
#include <string>

#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/abort.h"
#include "shell/key_input.h"
#include "shell/number_picture.h"
#include "shell/screen_kit.h"

namespace Checker {

namespace {

constexpr int FirstRow = 9;
constexpr int Rows = 10;  // rows 9-18, inside the box of rows 8-19

int RowsOf(const ReviewGroup& group) { return static_cast<int>(group.titles.size()); }

// One past the last group shown from top: whole groups only, at least one.
std::size_t ShownEnd(const Review& review, std::size_t top) {
    std::size_t end = top;
    int used = 0;
    // Groups of 4, 5 and 3 titles: 4 + 5 = 9 rows fit, 9 + 3 = 12 do not, so from top 0 the end is
    // 2. The test end == top takes the first group whatever its size; without it a group of 12
    // titles would give an empty page and KeepCurrentShown would move top past it.
    while (end < review.groups.size() && (end == top || used + RowsOf(review.groups[end]) <= Rows)) {
        used += RowsOf(review.groups[end]);
        ++end;
    }
    return end;
}

// The top of the page that ends just before `end`.
std::size_t PageBefore(const Review& review, std::size_t end) {
    std::size_t top = end;
    int used = 0;
    // Fills the page upwards by the rule of ShownEnd. With groups of 3, 4, 5 and 2 titles and end
    // 3, it takes 5, then 4 (9 rows), but not 3 (12 rows), so top is 1.
    while (top > 0 && (top == end || used + RowsOf(review.groups[top - 1]) <= Rows)) {
        used += RowsOf(review.groups[top - 1]);
        --top;
    }
    return top;
}

// Must run before each drawing, which starts at top. Going down may take several steps: with
// groups of 1, 1, 8 and 9 titles, moving to the last takes top from 0 to 3. The loop stops at the
// latest when top reaches current, as a page holds at least its first group.
void KeepCurrentShown(Review& review) {
    if (review.current < review.top) review.top = review.current;
    while (review.current >= ShownEnd(review, review.top)) ++review.top;
}

std::string Right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

void WritePieces(const Shell::ColourScheme& colours, int row, int column,
                 std::initializer_list<std::pair<std::string, bool>> pieces) {
    Platform::Locate(row, column);
    for (const auto& [text, highlight] : pieces) {
        if (highlight)
            Shell::UseHighlight(colours);
        else
            Shell::UseNormal(colours);
        Platform::WriteText(text);
    }
    Shell::UseNormal(colours);
}

void ShowHelp(Shell::ProgramState& state) {
    Shell::DrawPlainHeader(*state.settings.profile, state.colours);
    Shell::WriteHighlight(state.colours, 4, 8, "Reviewing the groups of DUPES.TXT");
    const char* const lines[] = {
        "   Each group of the last report is listed with its titles. Mark the",
        "   groups that are not duplicates: later runs leave them out of the",
        "   report, until a new title joins one of them.",
        "",
        "   Up and Down move from group to group, PgUp and PgDn a page at a time,",
        "   Home and End to the first and the last group.",
        "   Space marks or unmarks the group; Y marks it, N unmarks it.",
        "",
        "   Esc saves the marks in NOTDUPES.TXT and ends.",
    };
    int row = 6;
    for (const char* line : lines) Shell::WriteNormal(state.colours, row++, 1, line);
    Shell::WaitAnyKey(state.colours, state.marks);
}

// Polls again when no key or an empty one comes back, so the caller gets at least one byte.
std::string WaitForKey() {
    for (;;) {
        std::optional<std::string> key = Platform::PollKey(3600);
        if (key && !key->empty()) return *key;
    }
}

}  // namespace

void DrawReview(Shell::ProgramState& state, const Review& review) {
    const Shell::ColourScheme& colours = state.colours;
    Shell::DrawScreenHeader(*state.settings.profile, colours);
    Shell::WriteNormal(colours, 4, 8, "Groups of the last DUPES.TXT: mark those that are not duplicates.");
    WritePieces(colours, 5, 8,
                {{"(use ", false}, {"arrows/PgUp/PgDn/Home/End", true}, {" to move, ", false}, {"Space", true},
                 {" to mark or unmark)", false}});
    int row = FirstRow;
    const std::size_t end = ShownEnd(review, review.top);
    std::size_t marked = 0;
    for (const ReviewGroup& group : review.groups) marked += group.marked ? 1 : 0;
    for (std::size_t i = review.top; i < end; ++i) {
        const ReviewGroup& group = review.groups[i];
        const bool current = i == review.current;
        // The test on row cuts a group taller than the box: of 12 titles, 10 are drawn.
        for (std::size_t t = 0; t < group.titles.size() && row < FirstRow + Rows; ++t, ++row) {
            // Both prefixes are nine characters wide up to group 9999, so the titles line up at
            // column 14.
            std::string text = t == 0 ? Right(std::to_string(i + 1), 4) + (group.marked ? " <X> " : " < > ")
                                      : std::string(9, ' ');
            text += group.titles[t].substr(0, 60);
            if (current)
                Shell::WriteHighlight(colours, row, 5, text);
            else
                Shell::WriteNormal(colours, row, 5, text);
        }
    }
    Shell::WriteNormal(colours, 21, 8,
                       review.groups.empty()
                           ? std::string("The report holds no group.")
                           : "Group " + Shell::GroupDigits(static_cast<long long>(review.current + 1)) + " of " +
                                 Shell::GroupDigits(static_cast<long long>(review.groups.size())) + ", " +
                                 Shell::GroupDigits(static_cast<long long>(marked)) +
                                 " marked not duplicates <X>");
    WritePieces(colours, 25, 1,
                {{"       ", false}, {"<ESC>", true}, {"=Save and End  ", false}, {"<F1>", true},
                 {"=Help  ", false}, {"<SPACE>", true}, {"=Mark/Unmark  ", false}, {"<PGUP>/<PGDN>", true},
                 {"=Page", false}});
}

void RunReview(Shell::ProgramState& state, Review& review) {
    for (;;) {
        KeepCurrentShown(review);
        DrawReview(state, review);
        std::string key = WaitForKey();
        // Made a capital so that y and Y give the same key code.
        if (key == "y" || key == "n") key[0] = static_cast<char>(key[0] - 'a' + 'A');
        const int index = Shell::KeyIndexOf(Shell::KeyCodeOf(key));
        if (key == " " && !review.groups.empty()) {
            review.groups[review.current].marked = !review.groups[review.current].marked;
            continue;
        }
        if (index == Shell::KeyEsc) return;
        if (index == Shell::KeyF1) {
            // An abort from the help ends the review as Esc does, and the marks made so far stay
            // in review.
            try {
                ShowHelp(state);
            } catch (const Shell::AbortUnwind&) {
                return;
            }
            continue;
        }
        // Esc and F1 are handled above, so they work with no groups too; past this line size() - 1
        // would wrap round to a huge number.
        if (review.groups.empty()) continue;
        const std::size_t last = review.groups.size() - 1;
        if (index == Shell::KeyYes || index == Shell::KeyNo) {
            // Y and N set the mark outright, so a second Y changes nothing, while Space reverses
            // it.
            review.groups[review.current].marked = index == Shell::KeyYes;
        } else if (Shell::IsBackwardKey(index) || index == Shell::KeyShiftTab) {
            if (review.current > 0) --review.current;
        } else if (Shell::IsForwardKey(index)) {
            if (review.current < last) ++review.current;
        } else if (index == Shell::KeyPageDown) {
            // On the last page end equals groups.size(), so the last group is taken instead.
            // Setting top as well starts the new page there; KeepCurrentShown alone would scroll
            // only until the group came into view.
            const std::size_t end = ShownEnd(review, review.top);
            review.current = end <= last ? end : last;
            review.top = review.current;
        } else if (index == Shell::KeyPageUp) {
            review.top = PageBefore(review, review.top);
            review.current = review.top;
        } else if (index == Shell::KeyHome) {
            // Here and for End, top is left to KeepCurrentShown on the next round.
            review.current = 0;
        } else if (index == Shell::KeyEnd) {
            review.current = last;
        }
    }
}

}  // namespace Checker
