// Values longer than their fields (a damaged parameter file) are kept as
// read and drawn no wider than their fields: an option value at its field's
// width (velmora's filter list at fifteen), a path cut in its field with the
// cursor in the field, never over the box border or the rows below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/line_editor.h"
#include "shell/options_screen.h"
#include "shell/parameter_file.h"
#include "shell/path_screen.h"
#include "shell/path_table.h"
#include "tests/screen/shell_screen_helpers.h"

namespace {

using namespace ShellTest;
using TestSupport::ProgramKind;

const std::string LongList(1000, ',');
const std::string LongPath = "MM\\" + std::string(4996, 'A') + "\\";  // 5000 characters

std::vector<std::string> Screen() {
    std::vector<std::string> rows;
    for (int row = 1; row <= Platform::ScreenRows; ++row) rows.push_back(Platform::RowText(row));
    return rows;
}

// The parameter file's values are read as they are: only their drawing is cut.
TEST(OverlongValues, ReadAsTheyAre) {
    TestSupport::ScratchDirectory scratch;
    std::string file = "Y\r\nY\r\nN\r\nN\r\nN\r\nN\r\n" + LongList + "\r\n" + LongPath + "\r\n" + LongPath + "\r\n";
    for (int i = 1; i < 90; ++i) file += "\r\n";
    TestSupport::WriteWholeFile("VELM.PRM", file);
    Shell::ProgramState state = FreshState(ProgramKind::Velmora);
    Shell::LoadParameterFile(state.settings);
    EXPECT_EQ(state.settings.optionValues[6], LongList);
    EXPECT_EQ(state.settings.paths.OutputPath, LongPath);
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 1), LongPath);
}

// Every option value drawn at its field's width: the screen of the long
// values is the screen of the values cut to their fields.
TEST(OverlongValues, OptionValuesDrawnNoWiderThanTheirFields) {
    for (ProgramKind kind : AllPrograms) {
        SCOPED_TRACE(ProgramName(kind));
        TestSupport::ScratchDirectory scratch;
        Shell::ProgramState state = FreshState(kind);
        std::vector<std::string> cut = state.settings.optionValues;
        for (std::string& value : state.settings.optionValues) {
            const bool list = value.size() == 15;
            value = list ? LongList : std::string(1000, 'Y');
        }
        for (std::size_t i = 0; i < cut.size(); ++i) cut[i] = state.settings.optionValues[i].substr(0, cut[i].size());
        const std::vector<std::string> longValues = state.settings.optionValues;
        // The help screen of the first field shows its value too.
        RunScreen(Shell::ShowOptionsScreen, state, {F(1)});
        const std::vector<std::string> drawnLong = Screen();
        EXPECT_EQ(state.settings.optionValues, longValues) << "drawing changed a value";

        Shell::ProgramState reference = FreshState(kind);
        reference.settings.optionValues = cut;
        RunScreen(Shell::ShowOptionsScreen, reference, {F(1)});
        EXPECT_EQ(drawnLong, Screen());
    }
}

// The output path and database rows of 5000 characters: cut in the field
// with the mark, the validation message in its place, the border and the
// rows below untouched; the cursor stays in the field while the path is
// edited, until it fits.
TEST(OverlongValues, PathsDrawnCutInTheirFields) {
    TestSupport::ScratchDirectory scratch;
    Shell::ProgramState state = FreshState(ProgramKind::Velmora);
    state.settings.paths.OutputPath = LongPath;
    const std::string justOver = "DB\\" + std::string(47, 'B') + "\\X\\";  // 53 characters: 2 past the field
    Shell::PathAt(state.settings.paths, 1, 1) = LongPath;
    Shell::PathAt(state.settings.paths, 1, 2) = justOver;
    Shell::PathAt(state.settings.paths, 1, 3) = LongPath;

    MakeDatabase("DB/" + std::string(47, 'B') + "/X");  // valid: no message covers the row
    RunScreen(Shell::ShowPathScreen, state, {Down, Down});
    // Column 76 blank (or the cursor), the box borders in 77 and 80.
    for (int row : {6, 9, 10, 11}) {
        EXPECT_EQ(TextAt(row, 77), "\xB3  \xBA") << "row " << row;
        EXPECT_NE(std::string(" _").find(TextAt(row, 76, 1)), std::string::npos) << "row " << row;
    }
    EXPECT_EQ(TextAt(10, 24, 51), justOver.substr(0, 50) + Shell::PathCutMark);
    EXPECT_EQ(TextAt(5, 4), "\xDA" + std::string(72, '\xC4') + "\xBF  \xBA");
    EXPECT_EQ(TextAt(19, 4), "\xC0" + std::string(72, '\xC4') + "\xD9  \xBA");
    const std::vector<std::string> drawn = Screen();

    Shell::ProgramState reference = FreshState(ProgramKind::Velmora);
    reference.settings.paths.OutputPath = "MM\\";
    Shell::PathAt(reference.settings.paths, 1, 1) = "MM\\";
    Shell::PathAt(reference.settings.paths, 1, 2) = justOver.substr(0, 50);
    Shell::PathAt(reference.settings.paths, 1, 3) = "MM\\";
    RunScreen(Shell::ShowPathScreen, reference, {Down, Down});
    const std::vector<std::string> plain = Screen();
    for (int row = 12; row <= 25; ++row) EXPECT_EQ(drawn[row - 1], plain[row - 1]) << "row " << row;

    // Backspace on the row just past the field: the cursor stays in column 75
    // while the path is still too long, then follows its end.
    state = FreshState(ProgramKind::Velmora);
    Shell::PathAt(state.settings.paths, 1, 1) = justOver;
    state.screens.ActiveWindow = Shell::Window::Databases;
    state.screens.CurrentRow = 1;
    state.screens.FreshField = true;
    Shell::EnterField(state);
    EXPECT_EQ(state.screens.CursorCol, 75);
    Shell::EraseLastCharacter(state);
    EXPECT_EQ(state.screens.CursorCol, 75);
    EXPECT_EQ(TextAt(9, 24, 51), justOver.substr(0, 50) + Shell::PathCutMark);
    Shell::EraseLastCharacter(state);
    EXPECT_EQ(state.screens.CursorCol, 75);
    EXPECT_EQ(TextAt(9, 24, 53), justOver.substr(0, 51) + "  ");
    // From here on as for any path: the cursor takes the erased cell.
    Shell::EraseLastCharacter(state);
    EXPECT_EQ(state.screens.CursorCol, 74);
    EXPECT_EQ(TextAt(9, 75, 1), " ");
    EXPECT_EQ(state.screens.EditBuffer, justOver.substr(0, 50));
}

}  // namespace
