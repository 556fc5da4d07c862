#include "tests/pictures/svg_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Platform::Screen BlankScreen() { return Platform::Screen{}; }

void Put(Platform::Screen& screen, int row, int column, std::string_view text, int fg = 7, int bg = 0,
         bool blink = false) {
    for (std::size_t i = 0; i < text.size(); ++i)
        screen.cells[row - 1][column - 1 + i] = {static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(fg),
                                                 static_cast<std::uint8_t>(bg), blink};
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SvgPicture, CharactersAreEscapedAndShownAsTheConsoleShowsThem) {
    Platform::Screen screen = BlankScreen();
    Put(screen, 1, 1, "<&>\"");
    Put(screen, 2, 1, "\x82\x1B\xDB\x7F");  // e acute, the Esc picture, a full block, the house
    const std::string svg = Pictures::ScreenToSvg(screen, "a <title> & more");
    EXPECT_TRUE(Contains(svg, "<title>a &lt;title&gt; &amp; more</title>"));
    EXPECT_TRUE(Contains(svg, ">&lt;&amp;&gt;&quot;</text>"));
    EXPECT_TRUE(Contains(svg, ">\u00E9\u2190\u2588\u2302</text>"));
    for (char c : svg) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

TEST(SvgPicture, EachGlyphStandsInItsOwnColumnInItsColours) {
    Platform::Screen screen = BlankScreen();
    Put(screen, 3, 5, "ab", 14, 1);
    Put(screen, 3, 8, "c", 14, 0);
    Put(screen, 3, 10, "!", 15, 0, true);
    const std::string svg = Pictures::ScreenToSvg(screen, "t");
    // Row 3 starts at y 40; baseline 15 below. Columns 5, 6 and 8 are x 40,
    // 50 and 70; the blank between them starts a new run.
    EXPECT_TRUE(Contains(svg, "<text x=\"40 50\" y=\"55\" fill=\"#FFFF55\">ab</text>"));
    EXPECT_TRUE(Contains(svg, "<text x=\"70\" y=\"55\" fill=\"#FFFF55\">c</text>"));
    EXPECT_TRUE(Contains(svg, "<text x=\"90\" y=\"55\" fill=\"#FFFFFF\" class=\"blink\">!</text>"));
    EXPECT_TRUE(Contains(svg, "<rect x=\"40\" y=\"40\" width=\"20\" height=\"20\" fill=\"#0000AA\"/>"));
    EXPECT_EQ(Pictures::ConsoleColour(6), "#AA5500");
}

TEST(SvgPicture, FrameCharactersAreDrawnAsLinesNotText) {
    Platform::Screen screen = BlankScreen();
    Put(screen, 1, 1, "\xC9\xCD\xBB", 15);  // double frame top
    Put(screen, 2, 1, "\xDA\xC4\xBF", 7);   // single frame top
    const std::string svg = Pictures::ScreenToSvg(screen, "t");
    EXPECT_FALSE(Contains(svg, "<text"));
    // Double top left corner: outer bend at 3,8, inner at 7,12, both running
    // to the right and bottom edges of the cell.
    EXPECT_TRUE(Contains(svg, "M10 8H3V20M10 12H7V20"));
    EXPECT_TRUE(Contains(svg, "M10 8H20M10 12H20"));       // double horizontal
    EXPECT_TRUE(Contains(svg, "M5 30H10M5 30V40"));          // single top left corner
    EXPECT_TRUE(Contains(svg, "stroke=\"#FFFFFF\""));
    EXPECT_TRUE(Contains(svg, "stroke=\"#AAAAAA\""));
}

TEST(SvgPicture, DependsOnTheCellsAlone) {
    Platform::Screen first = BlankScreen();
    Put(first, 12, 30, "Banana Bread", 7, 0);
    Platform::Screen second = first;
    second.cursorRow = 20;
    second.cursorColumn = 3;
    second.generation = 99;
    second.foreground = 4;
    EXPECT_EQ(Pictures::ScreenToSvg(first, "t"), Pictures::ScreenToSvg(second, "t"));
    Put(second, 12, 30, "b");
    EXPECT_NE(Pictures::ScreenToSvg(first, "t"), Pictures::ScreenToSvg(second, "t"));
}

}  // namespace
