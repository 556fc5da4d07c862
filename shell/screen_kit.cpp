/*
 * Draws frames, headers, prompts and the cursor into the platform's screen grid. The colour and
 * the write position are state shared by all drawing: a Use function sets the colours for whatever
 * is written next, so the order of colour calls and writes matters. WriteHighlight, WriteBlinking
 * and the two headers end in the normal colours, and the headers also leave the position at row 4
 * for the text that follows.
 */
#include "shell/screen_kit.h"

#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/abort.h"
#include "shell/program_profile.h"

namespace Shell {

const std::string TrademarkNotice =
    "         Meal-Master (tm) is a trademark of its owners; this is no part of it.  ";
const std::string ContactNotice =
    "        Questions and reports: write to the authors of these recipe tools.      ";

namespace {

void DrawBox(int top, int left, int bottom, int right, char topLeft, char horizontal, char topRight,
             char vertical, char bottomLeft, char bottomRight) {
    // The corners take one column each: columns 4 to 77 need 72 characters between them. A box
    // without an inside gets 0, since a negative count would become a huge string size.
    std::string across(right - left - 1 > 0 ? right - left - 1 : 0, horizontal);
    Platform::WriteAt(top, left, std::string(1, topLeft) + across + topRight);
    for (int row = top + 1; row <= bottom - 1; ++row) {
        Platform::WriteAt(row, left, std::string(1, vertical));
        Platform::WriteAt(row, right, std::string(1, vertical));
    }
    Platform::WriteAt(bottom, left, std::string(1, bottomLeft) + across + bottomRight);
}

}  // namespace

void DrawSingleBox(int top, int left, int bottom, int right) {
    DrawBox(top, left, bottom, right, '\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9');
}

void DrawDoubleBox(int top, int left, int bottom, int right) {
    DrawBox(top, left, bottom, right, '\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC');
}

void UseNormal(const ColourScheme& colours) { Platform::SetColour(colours.NormalFg, colours.NormalBg); }

void UseHighlight(const ColourScheme& colours) { Platform::SetColour(colours.HighlightFg, colours.HighlightBg); }

void UseBlinkingHighlight(const ColourScheme& colours) {
    Platform::SetColour(colours.HighlightFg + BlinkOffset, colours.HighlightBg);
}

void UseBar(const ColourScheme& colours) { Platform::SetColour(colours.BarFg, colours.BarBg); }

void WriteNormal(const ColourScheme& colours, int row, int column, std::string_view text) {
    UseNormal(colours);
    Platform::WriteAt(row, column, text);
}

void WriteHighlight(const ColourScheme& colours, int row, int column, std::string_view text) {
    UseHighlight(colours);
    Platform::WriteAt(row, column, text);
    UseNormal(colours);
}

void WriteBlinking(const ColourScheme& colours, int row, int column, std::string_view text) {
    UseBlinkingHighlight(colours);
    Platform::WriteAt(row, column, text);
    UseNormal(colours);
}

std::string TitleBarText(const ProgramProfile& profile) {
    std::string text = profile.titleBarLead + VersionString + " - " + profile.displayName +
                       " for Meal-Master (tm) 8.0x";
    // Pads with blanks, or cuts a longer text, so that the bar covers exactly one row.
    text.resize(80, ' ');
    return text;
}

void DrawScreenHeader(const ProgramProfile& profile, const ColourScheme& colours) {
    Platform::ClearScreen();
    // Drawn before UseHighlight, so the inner box does not take the highlight colours of the outer
    // one.
    DrawSingleBox(8, 4, 19, 77);
    UseHighlight(colours);
    DrawDoubleBox(2, 1, 22, 80);
    UseBar(colours);
    Platform::WriteAt(1, 1, TitleBarText(profile));
    Platform::WriteAt(23, 1, TrademarkNotice);
    UseNormal(colours);
    Platform::Locate(4, 1);
}

void DrawPlainHeader(const ProgramProfile& profile, const ColourScheme& colours) {
    Platform::ClearScreen();
    UseBar(colours);
    Platform::WriteAt(1, 1, TitleBarText(profile));
    Platform::WriteAt(23, 1, ContactNotice);
    UseNormal(colours);
    // DrawRunSummary relies on this position: it writes its lines from here without giving a row.
    Platform::Locate(4, 1);
}

void DrawKeyLegend(const ColourScheme& colours, Window activeWindow) {
    const std::string windowWord = activeWindow == Window::Output ? "Database" : "Output";
    const std::pair<std::string, std::string> legend[] = {
        {"<ESC>", "=Abort  "},
        {"<F1>", "=Help  "},
        {"<F3>", "=" + windowWord + " Window  "},
        {"<F5>", "=Parameters  "},
        {"<F9>", "=Defaults  "},
    };
    // Sets the position from which the entries follow one another. With "Database" the legend
    // fills columns 1 to 80, with "Output" it ends at 78; the two blanks that end the longer one
    // then remain in 79 and 80, so a switch leaves no stray letters. Longer words would no longer
    // fit the row.
    Platform::WriteAt(25, 1, "  ");
    for (const auto& [key, meaning] : legend) {
        UseHighlight(colours);
        Platform::WriteText(key);
        UseNormal(colours);
        Platform::WriteText(meaning);
    }
}

void WaitAnyKey(const ColourScheme& colours, RunMarks& marks) {
    WriteHighlight(colours, 24, 18, "Press any key to continue or <ESCAPE> to abort . . .");
    UseNormal(colours);
    Platform::Locate(1, 1);
    for (;;) {
        std::optional<std::string> key = Platform::PollKey(3600);
        // A poll that brings no key, or an empty one, is not an answer: the prompt goes on
        // waiting.
        if (!key || key->empty()) continue;
        if (static_cast<unsigned char>(key->back()) == 27) RequestAbort(marks);
        return;
    }
}

void BlinkCursor(ScreenState& screen, const ColourScheme& colours, int listField) {
    double now = Platform::NowSeconds();
    // LastBlink moves only with a swap, so frequent calls add up: after a swap at 10.00, calls at
    // 10.05 and 10.10 return here and one at 10.20 swaps.
    if (now - screen.LastBlink <= 0.15) return;
    // The cursor on a character list blinks in the list's highlight colours;
    // a program that has such a list puts the normal colours back after
    // every blink (CurrentOption keeps its field on the path screen too).
    if (listField != 0 && screen.CurrentOption == listField) UseHighlight(colours);
    screen.LastBlink = now;
    // The two glyphs change places, so CursorGlyph is the one now shown and the next swap brings
    // the other back.
    std::swap(screen.CursorGlyph, screen.GlyphPartner);
    Platform::WriteAt(screen.CursorRow, screen.CursorCol, screen.CursorGlyph);
    // Without a character list the colours are neither set nor restored: the cursor is drawn in
    // the caller's.
    if (listField != 0) UseNormal(colours);
}

}  // namespace Shell
