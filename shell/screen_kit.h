// The console screen kit: frames, the two headers, the path screen's key
// legend, the any-key prompt, the blinking cursor and colour shortcuts.
//
// Everything draws into the grid of platform/screen.h in the colours of the
// program's ColourScheme. WaitAnyKey() never returns on Esc: it calls
// RequestAbort(), which unwinds to the program's loop (see flow.h).
#pragma once

#include <string>
#include <string_view>

#include "shell/program_state.h"

namespace Shell {

// Frames in the current colours; the inside is not cleared.
void DrawSingleBox(int top, int left, int bottom, int right);
void DrawDoubleBox(int top, int left, int bottom, int right);

// The 80-column title bar of the program.
std::string TitleBarText(const ProgramState& state);

void DrawScreenHeader(ProgramState& state);
void DrawPlainHeader(ProgramState& state);
void DrawKeyLegend(ProgramState& state);

// Row 24 prompt; returns on any key but Esc.
void WaitAnyKey(ProgramState& state);

// Swaps the cursor glyph when 0.15 seconds have passed since the last swap.
void BlinkCursor(ProgramState& state);

// Colour shortcuts.
void UseNormal(const ProgramState& state);
void UseHighlight(const ProgramState& state);
void UseBlinkingHighlight(const ProgramState& state);
void UseBar(const ProgramState& state);

// Writes text at (row, column) in normal / highlight / blinking highlight.
void WriteNormal(const ProgramState& state, int row, int column, std::string_view text);
void WriteHighlight(const ProgramState& state, int row, int column, std::string_view text);
void WriteBlinking(const ProgramState& state, int row, int column, std::string_view text);

// Texts of the two notice bars (80 columns each).
extern const std::string TrademarkNotice;
extern const std::string ContactNotice;

}  // namespace Shell
