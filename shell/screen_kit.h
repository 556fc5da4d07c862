// The console screen kit: frames, the two headers, the path screen's key
// legend, the any-key prompt, the blinking cursor and colour shortcuts.
//
// Everything draws into the grid of platform/screen.h in the colours of the
// program's ColourScheme. WaitAnyKey() never returns on Esc: it calls
// RequestAbort(), which unwinds to the program's loop (see flow.h).
#pragma once

#include <string>
#include <string_view>

#include "shell/colour_scheme.h"
#include "shell/program_profile.h"
#include "shell/run_marks.h"
#include "shell/screen_state.h"

namespace Shell {

// Frames in the current colours; the inside is not cleared.
void DrawSingleBox(int top, int left, int bottom, int right);
void DrawDoubleBox(int top, int left, int bottom, int right);

// The 80-column title bar of the program.
std::string TitleBarText(const ProgramProfile& profile);

void DrawScreenHeader(const ProgramProfile& profile, const ColourScheme& colours);
void DrawPlainHeader(const ProgramProfile& profile, const ColourScheme& colours);
// The legend names the window F3 switches to from activeWindow.
void DrawKeyLegend(const ColourScheme& colours, Window activeWindow);

// Row 24 prompt; returns on any key but Esc (which sets marks.AbortRequested).
void WaitAnyKey(const ColourScheme& colours, RunMarks& marks);

// Swaps the cursor glyph when 0.15 seconds have passed since the last swap.
// listField: the options-screen field of the program's character list (0:
// none), on which the cursor blinks in the highlight colours.
void BlinkCursor(ScreenState& screen, const ColourScheme& colours, int listField);

// Colour shortcuts.
void UseNormal(const ColourScheme& colours);
void UseHighlight(const ColourScheme& colours);
void UseBlinkingHighlight(const ColourScheme& colours);
void UseBar(const ColourScheme& colours);

// Writes text at (row, column) in normal / highlight / blinking highlight.
void WriteNormal(const ColourScheme& colours, int row, int column, std::string_view text);
void WriteHighlight(const ColourScheme& colours, int row, int column, std::string_view text);
void WriteBlinking(const ColourScheme& colours, int row, int column, std::string_view text);

// Texts of the two notice bars (80 columns each).
extern const std::string TrademarkNotice;
extern const std::string ContactNotice;

}  // namespace Shell
