/*
 * Draws the shared parts of the screens into the cell grid and reads the grid back: row text shows
 * what was drawn, cell colours show which role drew it, and the cursor and current colour show
 * what is left for the next writer. The fixture starts from a cleared grid in 7 on 0, a pair none
 * of its colour roles uses, so a cell that was missed stands out. Keys come from a script and
 * blink timing from a LastBlink set into the past, so the tests need neither a user nor a pause.
 */
#include "shell/screen_kit.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "checker/pondrel_profile.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/abort.h"
#include "sorter/velmora_profile.h"
#include "tests/support/scripted_keys.h"
#include "zapper/tazorin_profile.h"

namespace {

using Platform::CellAt;
using Platform::RowText;

// RowText gives whole 80-column rows, so expected texts are brought to that length; resize would
// also cut a longer text.
std::string Padded(std::string text) {
    text.resize(80, ' ');
    return text;
}

using TestSupport::ScriptedKeys;

// Distinct colours for every role, so each cell tells which role drew it.
Shell::ColourScheme TellingColours() {
    // Normal is 14 on 1, highlight 15 on 4 and bar 1 on 3. The pairs differ in both halves, so a
    // foreground or a background alone is enough to tell the roles apart. Keep that when changing
    // a value.
    Shell::ColourScheme c;
    c.NormalFg = 14;
    c.NormalBg = 1;
    c.HighlightFg = 15;
    c.HighlightBg = 4;
    c.BarFg = 1;
    c.BarBg = 3;
    return c;
}

struct KitTest : ::testing::Test {
    Shell::ProgramProfile profile = Zapper::TazorinProfile();
    Shell::ProgramState state;
    void SetUp() override {
        // The state holds a pointer to the profile, not a copy. The profile member is declared
        // before the state and so outlives it.
        state.settings.profile = &profile;
        state.colours = TellingColours();
        Platform::SetColour(7, 0);
        Platform::ClearScreen();
    }
    // The field is looked up through the state's current profile at the call, so a test that
    // points the state at another program's profile blinks by that program's rules.
    void Blink() {
        Shell::BlinkCursor(state.screens, state.colours, Shell::CharacterListField(state.settings.profile->optionTable));
    }
    void ExpectColours(int row, int column, int fg, int bg) {
        Platform::Cell cell = CellAt(row, column);
        EXPECT_EQ(cell.foreground, fg) << "at " << row << "," << column;
        EXPECT_EQ(cell.background, bg) << "at " << row << "," << column;
    }
};

TEST(TitleBar, FillsEightyColumnsWithTheProgramsLead) {
    const struct {
        Shell::ProgramProfile profile;
        const char* text;
    } cases[] = {
        {Sorter::VelmoraProfile(), "           VELM 1.00 - Velmora for Meal-Master (tm) 8.0x"},
        {Zapper::TazorinProfile(), "            TAZO 1.00 - Tazorin for Meal-Master (tm) 8.0x"},
        {Checker::PondrelProfile(), "             PONR 1.00 - Pondrel for Meal-Master (tm) 8.0x"},
    };
    for (const auto& c : cases) {
        Shell::ProgramState state;
        state.settings.profile = &c.profile;
        EXPECT_EQ(Shell::TitleBarText(*state.settings.profile), Padded(c.text));
    }
    // The header tests compare these notices with a whole row without padding them, which works
    // because they are exactly 80 long.
    EXPECT_EQ(Shell::TrademarkNotice.size(), 80u);
    EXPECT_EQ(Shell::ContactNotice.size(), 80u);
}

// The box arguments are top, left, bottom, right, counted from 1: 2, 2, 5, 10 covers rows 2 to 5
// and columns 2 to 10, which is substr(1, 9). The text written first must survive, as a frame
// draws its border and does not clear its inside.
TEST_F(KitTest, FramesOfEveryShapeLeaveTheInsideAlone) {
    Platform::WriteAt(3, 3, "inside");
    Shell::DrawDoubleBox(2, 2, 5, 10);
    EXPECT_EQ(RowText(2).substr(1, 9), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(RowText(3).substr(1, 9), "\xBAinside \xBA");
    EXPECT_EQ(RowText(4).substr(1, 9), "\xBA       \xBA");
    EXPECT_EQ(RowText(5).substr(1, 9), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");

    Shell::DrawSingleBox(10, 5, 13, 6);  // right = left + 1: corners only
    EXPECT_EQ(RowText(10).substr(4, 2), "\xDA\xBF");
    EXPECT_EQ(RowText(11).substr(4, 2), "\xB3\xB3");
    EXPECT_EQ(RowText(13).substr(4, 2), "\xC0\xD9");

    Shell::DrawSingleBox(15, 1, 16, 5);  // bottom = top + 1: no vertical lines
    EXPECT_EQ(RowText(15).substr(0, 6), "\xDA\xC4\xC4\xC4\xBF ");
    EXPECT_EQ(RowText(16).substr(0, 6), "\xC0\xC4\xC4\xC4\xD9 ");
    // The row below the bottom edge stays blank, so the flat box did not spill over.
    EXPECT_EQ(RowText(17), Padded(""));
}

TEST_F(KitTest, ScreenHeaderDrawsBothFramesAndBars) {
    // The inner frame takes whatever colours are current. Without this call it would come out in
    // the fixture's 7 on 0 and the check at row 8, column 4 would fail.
    Shell::UseNormal(state.colours);  // as the screens do before drawing their header
    Shell::DrawScreenHeader(*state.settings.profile, state.colours);
    EXPECT_EQ(RowText(1), Shell::TitleBarText(*state.settings.profile));
    EXPECT_EQ(RowText(23), Shell::TrademarkNotice);
    EXPECT_EQ(RowText(2), "\xC9" + std::string(78, '\xCD') + "\xBB");
    EXPECT_EQ(RowText(22), "\xC8" + std::string(78, '\xCD') + "\xBC");
    // The pieces add up to 4 + 72 + 3 = 79 columns, and the outer frame's right edge is the 80th.
    // The inner frame thus runs from column 4 to column 77, where row 19 has its last corner.
    EXPECT_EQ(RowText(8), Padded("\xBA  \xDA" + std::string(72, '\xC4') + "\xBF  ").substr(0, 79) + "\xBA");
    EXPECT_EQ(RowText(12).substr(0, 4), "\xBA  \xB3");
    EXPECT_EQ(RowText(19).substr(76, 4), "\xD9  \xBA");
    ExpectColours(1, 1, 1, 3);
    ExpectColours(1, 80, 1, 3);
    ExpectColours(23, 40, 1, 3);
    ExpectColours(2, 1, 15, 4);    // double frame in highlight
    ExpectColours(12, 80, 15, 4);
    ExpectColours(8, 4, 14, 1);    // single frame in the colours current at the call
    ExpectColours(10, 40, 14, 1);  // cleared body
    EXPECT_EQ(Platform::TheScreen().cursorRow, 4);
    EXPECT_EQ(Platform::TheScreen().cursorColumn, 1);
    EXPECT_EQ(Platform::TheScreen().foreground, 14);
}

TEST_F(KitTest, PlainHeaderHasBarsAndNoFrame) {
    // Text from an earlier screen; row 10 must be blank afterwards, so the plain header has to
    // clear the body as well as draw its bars.
    Platform::WriteAt(10, 10, "old text");
    Shell::DrawPlainHeader(*state.settings.profile, state.colours);
    EXPECT_EQ(RowText(1), Shell::TitleBarText(*state.settings.profile));
    EXPECT_EQ(RowText(23), Shell::ContactNotice);
    for (int row : {2, 10, 22, 24, 25}) EXPECT_EQ(RowText(row), Padded("")) << "row " << row;
    ExpectColours(1, 1, 1, 3);
    ExpectColours(23, 80, 1, 3);
    EXPECT_EQ(Platform::TheScreen().cursorRow, 4);
    EXPECT_EQ(Platform::TheScreen().foreground, 14);
}

TEST_F(KitTest, KeyLegendNamesTheWindowF3SwitchesTo) {
    const std::string database = "  <ESC>=Abort  <F1>=Help  <F3>=Database Window  <F5>=Parameters  <F9>=Defaults  ";
    ASSERT_EQ(database.size(), 80u);
    state.screens.ActiveWindow = Shell::Window::Output;
    Shell::DrawKeyLegend(state.colours, state.screens.ActiveWindow);
    EXPECT_EQ(RowText(25), database);
    ExpectColours(25, 3, 15, 4);   // "<ESC>"
    ExpectColours(25, 8, 14, 1);   // "=Abort"
    ExpectColours(25, 27, 15, 4);  // "<F3>"

    // "Output Window" is two characters shorter than "Database Window", so this legend is 78 long.
    // The x's beneath show that it writes just its own text and leaves columns 79 and 80 as they
    // were.
    Platform::WriteAt(25, 1, std::string(80, 'x'));
    state.screens.ActiveWindow = Shell::Window::Databases;
    Shell::DrawKeyLegend(state.colours, state.screens.ActiveWindow);
    EXPECT_EQ(RowText(25), "  <ESC>=Abort  <F1>=Help  <F3>=Output Window  <F5>=Parameters  <F9>=Defaults  xx");
}

TEST_F(KitTest, WaitAnyKeyReturnsOnAnyKeyButEsc) {
    // The extended keys contain a zero byte, so they need the explicit length 2; built from a
    // plain literal they would be empty strings.
    for (std::string key : {std::string("a"), std::string("\r"), std::string("\0H", 2), std::string("\0;", 2)}) {
        ScriptedKeys keys({key});
        Shell::WaitAnyKey(state.colours, state.marks);
        EXPECT_TRUE(keys.keys.empty());
        EXPECT_FALSE(state.marks.AbortRequested);
    }
    EXPECT_EQ(RowText(24), Padded(std::string(17, ' ') + "Press any key to continue or <ESCAPE> to abort . . ."));
    ExpectColours(24, 18, 15, 4);
    EXPECT_EQ(Platform::TheScreen().cursorRow, 1);
    EXPECT_EQ(Platform::TheScreen().cursorColumn, 1);
    EXPECT_EQ(Platform::TheScreen().foreground, 14);
}

TEST_F(KitTest, EscAtThePromptAborts) {
    ScriptedKeys keys({"\x1B", "a"});
    EXPECT_THROW(Shell::WaitAnyKey(state.colours, state.marks), Shell::AbortUnwind);
    EXPECT_TRUE(state.marks.AbortRequested);
    // The "a" is still queued: the abort leaves at once on Esc, without reading another key.
    EXPECT_EQ(keys.keys.size(), 1u);
}

TEST_F(KitTest, CursorBlinksOnlyAfterItsInterval) {
    state.screens.CursorGlyph = "_";
    state.screens.GlyphPartner = " ";
    state.screens.CursorRow = 10;
    state.screens.CursorCol = 20;
    // A last blink one second ago makes the next call due at once.
    state.screens.LastBlink = Platform::NowSeconds() - 1;
    Platform::SetColour(2, 0);
    Blink();
    EXPECT_EQ(state.screens.CursorGlyph, " ");
    EXPECT_EQ(state.screens.GlyphPartner, "_");
    // A marker in the cursor's cell: it would be overwritten if the call that comes too soon drew
    // anything.
    Platform::WriteAt(10, 20, "#");
    Blink();  // too soon: nothing changes
    EXPECT_EQ(RowText(10)[19], '#');
    EXPECT_EQ(state.screens.CursorGlyph, " ");
    // Moving the last blink back by 0.2 seconds is enough to make the call due. The two glyphs
    // swap again and the incoming one, "_", is drawn over the marker.
    state.screens.LastBlink -= 0.2;
    Blink();
    EXPECT_EQ(RowText(10)[19], '_');
    ExpectColours(10, 20, 2, 0);  // tazorin: the colours current at the call
}

TEST_F(KitTest, VelmoraBlinksTheFilterFieldInHighlight) {
    Shell::ProgramProfile velmora = Sorter::VelmoraProfile();
    // Blink reads the profile through this pointer, so the fixture's tazorin profile plays no part
    // here.
    state.settings.profile = &velmora;
    state.screens.CurrentOption = 7;
    state.screens.CursorGlyph = "&";
    state.screens.GlyphPartner = "_";
    state.screens.CursorRow = 12;
    state.screens.CursorCol = 30;
    state.screens.LastBlink = Platform::NowSeconds() - 1;
    // Neither normal nor highlight, so the highlighted cell and the foreground 14 afterwards must
    // both come from the blink itself. In the tazorin case the current 2 on 0 is used instead.
    Platform::SetColour(2, 0);
    Blink();
    EXPECT_EQ(RowText(12)[29], '_');
    ExpectColours(12, 30, 15, 4);
    EXPECT_EQ(Platform::TheScreen().foreground, 14);  // back to normal afterwards
}

}  // namespace
