/*
 * Draws the box and labels of a progress panel once, then overwrites only its two figures as a
 * pass goes on. DrawProgressPanel has to come first, since ShowProgress writes no labels, and both
 * need the same countRow. PanelProgress ties them to a running pass by handing over a callback
 * that calls ShowProgress.
 */
#include "zapper/progress_panel.h"

#include <string>

#include "platform/screen.h"
#include "shell/batch_progress.h"
#include "shell/number_picture.h"
#include "shell/screen_kit.h"

namespace Zapper {

void DrawProgressPanel(const Shell::ColourScheme& colours, const Shell::PathTable& paths, int countRow) {
    Shell::WriteNormal(colours, countRow, 15, "Recipes processed         :              ");
    const std::string& second = Shell::PathAt(paths, 1, 2);
    // The empty test comes first so that second[0] is read only when there is a character; the
    // cast makes bytes above 127 count as above "A". The lone colon at column 41 lines up with the
    // one on the row above.
    if (second.empty() || static_cast<unsigned char>(second[0]) < 'A')
        Shell::WriteNormal(colours, countRow + 1, 41, ":");
    else
        Shell::WriteNormal(colours, countRow + 1, 15, "(% for this database only):              ");
    Shell::UseNormal(colours);
    Shell::DrawDoubleBox(countRow - 2, 13, countRow + 3, 56);
}

void ShowProgress(const Shell::ColourScheme& colours, int countRow, std::int64_t processed, double percent) {
    Shell::WriteNormal(colours, countRow, 45, Shell::FormatPicture("#,###,###", static_cast<double>(processed)));
    Shell::WriteNormal(colours, countRow + 1, 48, Shell::FormatPicture("###.##%", percent));
}

Platform::Progress PanelProgress(const Shell::ProgramState& state, int countRow) {
    // The callback runs after this function has returned, so countRow is captured by value while
    // the colours are a reference into state.
    return Shell::PassProgress(
        state.settings,
        [&colours = state.colours, countRow](const Platform::ProgressCounts& counts) {
            ShowProgress(colours, countRow, counts.running, Shell::DonePercent(counts));
        },
        "recipes processed");
}

void ClearRow(const Shell::ColourScheme& colours, int row) {
    Shell::WriteNormal(colours, row, 1, std::string(Platform::ScreenColumns, ' '));
}

}  // namespace Zapper
