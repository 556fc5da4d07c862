// Screen pictures: the cell grid of platform/screen.h drawn as SVG.
//
//   std::string svg = Pictures::ScreenToSvg(Platform::TheScreen(), "velmora: the path screen");
//
// Every cell is CellWidth x CellHeight pixels. Backgrounds are filled
// rectangles; characters are text at fixed cell positions, code page 437
// turned into Unicode as the terminal backend shows them (Platform::Cp437Glyph),
// in the sixteen colours of the PC text console. The frame characters of the
// screens (single and double lines, their corners) are drawn as lines, so that
// frames join whatever font the viewer has. Blinking cells blink by a CSS
// animation. The output depends on the cells alone: the same grid gives the
// same bytes. Nothing here fails.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen.h"

namespace Pictures {

inline constexpr int CellWidth = 10;
inline constexpr int CellHeight = 20;

// "#RRGGBB" of a console colour 0-15 (others are taken modulo 16).
std::string ConsoleColour(int colour);

// The whole 80 x 25 grid; title is the picture's accessible name.
std::string ScreenToSvg(const Platform::Screen& screen, std::string_view title);

}  // namespace Pictures
