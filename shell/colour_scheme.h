// The colours a program draws in: colour numbers with fixed roles, loaded
// from colors.mmf at start-up (colour_file.h) and read by every drawing
// procedure; nothing else of the program's state is needed to draw.
#pragma once

namespace Shell {

struct ColourScheme {
    int NormalFg = 7;
    int NormalBg = 0;
    int SpareFg = 7;
    int SpareBg = 0;
    int HighlightFg = 15;
    int HighlightBg = 0;
    int BarFg = 0;
    int BarBg = 7;
};

// Added to a foreground colour number for the blinking variant.
inline constexpr int BlinkOffset = 16;

}  // namespace Shell
