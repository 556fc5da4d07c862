// The cell grid (write-and-advance, the 80th column, no scrolling, colours)
// and the bytes the backend derives from it (difference, colour numbers,
// code page 437 glyphs).
#include "platform/cp437.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/screen_diff.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Platform;

void FreshScreen() {
    SetColour(7, 0);
    ClearScreen();
}

TEST(Screen, TextAdvancesTheCursorAndLineEndGoesToColumnOne) {
    FreshScreen();
    WriteAt(4, 10, "abc");
    EXPECT_EQ(TheScreen().cursorRow, 4);
    EXPECT_EQ(TheScreen().cursorColumn, 13);
    EndLine();
    WriteText("x");
    EXPECT_EQ(RowText(4).substr(9, 3), "abc");
    EXPECT_EQ(RowText(5)[0], 'x');
}

// A text of exactly 80 columns followed by a line end moves down one row
// only; a further character wraps to the next row.
TEST(Screen, EightyColumnsThenLineEndMovesDownOneRowOnly) {
    FreshScreen();
    WriteAt(3, 1, std::string(80, '='));
    EXPECT_EQ(TheScreen().cursorRow, 3);
    EXPECT_EQ(TheScreen().cursorColumn, 81);
    EndLine();
    WriteText("y");
    EXPECT_EQ(RowText(4)[0], 'y');
    EXPECT_EQ(RowText(5), std::string(80, ' '));

    WriteAt(7, 79, "abc");
    EXPECT_EQ(RowText(7).substr(78), "ab");
    EXPECT_EQ(RowText(8)[0], 'c');
}

TEST(Screen, NothingScrollsPastRowTwentyFive) {
    FreshScreen();
    WriteAt(1, 1, "top");
    WriteAt(25, 78, "abcdef");
    EXPECT_EQ(RowText(25).substr(77), "abc");
    EndLine();
    WriteText("z");
    EXPECT_EQ(RowText(1).substr(0, 3), "top");
    EXPECT_EQ(RowText(25)[0], 'z');
}

TEST(Screen, ColoursAndBlinkGoIntoTheCells) {
    FreshScreen();
    SetColour(16 + 14, 1);
    WriteAt(2, 2, "B");
    SetColour(14, 1);
    WriteText("S");
    EXPECT_EQ(CellAt(2, 2), (Cell{'B', 14, 1, true}));
    EXPECT_EQ(CellAt(2, 3), (Cell{'S', 14, 1, false}));
    const int badColours[][2] = {{32, 0}, {-1, 0}, {7, 16}, {7, -1}};
    for (const auto& colours : badColours) {
        try {
            SetColour(colours[0], colours[1]);
            ADD_FAILURE() << colours[0] << "," << colours[1] << " accepted";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number, ErrorIllegalFunction);
        }
    }
}

TEST(Screen, ClearFillsWithTheBackgroundAndHomesTheCursor) {
    SetColour(15, 1);
    ClearScreen();
    EXPECT_EQ(CellAt(25, 80), (Cell{' ', 15, 1, false}));
    EXPECT_EQ(TheScreen().cursorRow, 1);
    EXPECT_EQ(TheScreen().cursorColumn, 1);
    FreshScreen();
}

TEST(ScreenDifference, SendsOnlyWhatChanged) {
    FreshScreen();
    TerminalView view;
    std::string out;
    AppendScreenDifference(TheScreen(), view, out);
    EXPECT_EQ(out.rfind("\x1B[0m\x1B[H\x1B[2J", 0), 0u) << "a new view is cleared and drawn in full";
    EXPECT_GE(out.size(), 2000u);

    out.clear();
    AppendScreenDifference(TheScreen(), view, out);
    EXPECT_EQ(out, "") << "nothing changed, nothing sent";

    WriteAt(10, 20, "ab");
    out.clear();
    AppendScreenDifference(TheScreen(), view, out);
    EXPECT_EQ(out, "\x1B[10;20Hab");

    // The same text written again is no change.
    WriteAt(10, 20, "ab");
    out.clear();
    AppendScreenDifference(TheScreen(), view, out);
    EXPECT_EQ(out, "");

    // A colour change sends only the parts that differ.
    SetColour(16 + 15, 0);
    WriteAt(10, 20, "a");
    out.clear();
    AppendScreenDifference(TheScreen(), view, out);
    EXPECT_EQ(out, "\x1B[10;20H\x1B[97;5ma");

    // After column 80 the position is not assumed: the next cell is placed.
    SetColour(7, 0);
    WriteAt(11, 80, "x");
    WriteAt(12, 1, "y");
    out.clear();
    AppendScreenDifference(TheScreen(), view, out);
    EXPECT_EQ(out, "\x1B[11;80H\x1B[37;25mx\x1B[12;1Hy");
    FreshScreen();
}

TEST(ScreenDifference, DosColoursMapToAnsiColoursOfTheSameMeaning) {
    // black, blue, green, cyan, red, magenta, brown, light grey, then bright
    const int foregrounds[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(AnsiForeground(colour), foregrounds[colour]) << colour;
        EXPECT_EQ(AnsiBackground(colour), foregrounds[colour] + 10) << colour;
    }
}

// A decoded UTF-8 glyph has exactly one character and it is no control code.
char32_t OnlyCharacter(std::string_view glyph) {
    unsigned char lead = static_cast<unsigned char>(glyph[0]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (glyph.size() != length) return 0;
    if (length == 1) return lead;
    char32_t code = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(glyph[i]) & 0x3F);
    return code;
}

TEST(Cp437Glyphs, EveryByteIsOneVisibleCharacter) {
    for (int byte = 0; byte < 256; ++byte) {
        char32_t character = OnlyCharacter(Cp437Glyph(static_cast<std::uint8_t>(byte)));
        EXPECT_GE(character, 0x20u) << "byte " << byte;
        EXPECT_FALSE(character >= 0x7F && character < 0xA0) << "byte " << byte;
        if (byte >= 32 && byte < 127) {
            EXPECT_EQ(character, static_cast<char32_t>(byte));
        }
    }
}

TEST(Cp437Glyphs, PicturesFramesAndLetters) {
    const std::pair<int, const char*> cases[] = {
        {1, "\u263A"},   {7, "\u2022"},   {13, "\u266A"},  {27, "\u2190"},  {31, "\u25BC"},
        {127, "\u2302"}, {128, "\u00C7"}, {130, "\u00E9"}, {179, "\u2502"}, {186, "\u2551"},
        {187, "\u2557"}, {188, "\u255D"}, {191, "\u2510"}, {192, "\u2514"}, {196, "\u2500"},
        {200, "\u255A"}, {201, "\u2554"}, {205, "\u2550"}, {217, "\u2518"}, {218, "\u250C"},
        {225, "\u00DF"}, {0, " "},
    };
    for (const auto& [byte, glyph] : cases)
        EXPECT_EQ(Cp437Glyph(static_cast<std::uint8_t>(byte)), glyph) << "byte " << byte;
}

// A title holding ESC must not reach the terminal as an escape sequence.
TEST(ScreenDifference, ControlBytesInTheGridNeverReachTheTerminal) {
    FreshScreen();
    TerminalView view;
    std::string out;
    AppendScreenDifference(TheScreen(), view, out);
    WriteAt(5, 1, std::string("\x1B[2J\x07\x08\r\n\x00\x7F", 10));
    out.clear();
    AppendScreenDifference(TheScreen(), view, out);
    std::string expected = "\x1B[5;1H\u2190[2J\u2022\u25D8\u266A\u25D9 \u2302";
    EXPECT_EQ(out, expected);
    FreshScreen();
}

}  // namespace
