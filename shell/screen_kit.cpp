/*
 * Draws the shared parts of the screens by setting a colour and then writing at 1-based positions;
 * a colour stays in force for later writes until it is changed. The write shortcuts and both
 * headers therefore finish in the normal colours, while the frames use whatever the caller has
 * set. The cursor keeps its glyphs, position and last swap time in ProgramState, so it blinks only
 * while a caller keeps calling it.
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
    // The edge between the corners: columns 4 to 77 give 72 characters. The guard stops a negative
    // width from turning into a huge unsigned count.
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

void UseNormal(const ProgramState& state) { Platform::SetColour(state.colours.NormalFg, state.colours.NormalBg); }

void UseHighlight(const ProgramState& state) {
    Platform::SetColour(state.colours.HighlightFg, state.colours.HighlightBg);
}

void UseBlinkingHighlight(const ProgramState& state) {
    // The offset goes on the foreground number only: the default highlight 15 becomes 31.
    Platform::SetColour(state.colours.HighlightFg + BlinkOffset, state.colours.HighlightBg);
}

void UseBar(const ProgramState& state) { Platform::SetColour(state.colours.BarFg, state.colours.BarBg); }

void WriteNormal(const ProgramState& state, int row, int column, std::string_view text) {
    UseNormal(state);
    Platform::WriteAt(row, column, text);
}

void WriteHighlight(const ProgramState& state, int row, int column, std::string_view text) {
    UseHighlight(state);
    Platform::WriteAt(row, column, text);
    UseNormal(state);
}

void WriteBlinking(const ProgramState& state, int row, int column, std::string_view text) {
    UseBlinkingHighlight(state);
    Platform::WriteAt(row, column, text);
    UseNormal(state);
}

// Needs state.profile to be set, as it is dereferenced without a test; BlinkCursor, in contrast,
// accepts a null profile.
std::string TitleBarText(const ProgramState& state) {
    const ProgramProfile& profile = *state.profile;
    std::string text = profile.titleBarLead + VersionString + " - " + profile.displayName +
                       " for Meal-Master (tm) 8.0x";
    // Pads a short title and cuts a long one, so the bar covers row 1 exactly and never runs into
    // row 2.
    text.resize(80, ' ');
    return text;
}

void DrawScreenHeader(ProgramState& state) {
    Platform::ClearScreen();
    // Drawn before any colour is chosen here, so the inner frame takes the colours in force,
    // unlike the highlighted outer one.
    DrawSingleBox(8, 4, 19, 77);
    UseHighlight(state);
    DrawDoubleBox(2, 1, 22, 80);
    UseBar(state);
    Platform::WriteAt(1, 1, TitleBarText(state));
    Platform::WriteAt(23, 1, TrademarkNotice);
    UseNormal(state);
    Platform::Locate(4, 1);
}

void DrawPlainHeader(ProgramState& state) {
    Platform::ClearScreen();
    UseBar(state);
    Platform::WriteAt(1, 1, TitleBarText(state));
    Platform::WriteAt(23, 1, ContactNotice);
    UseNormal(state);
    Platform::Locate(4, 1);
}

void DrawKeyLegend(ProgramState& state) {
    // F3 is labelled with the window it leads to, which is the one not active now.
    const std::string windowWord = state.ActiveWindow == Window::Output ? "Database" : "Output";
    const std::pair<std::string, std::string> legend[] = {
        {"<ESC>", "=Abort  "},
        {"<F1>", "=Help  "},
        {"<F3>", "=" + windowWord + " Window  "},
        {"<F5>", "=Parameters  "},
        {"<F9>", "=Defaults  "},
    };
    // With "Database" the legend fills all 80 columns, with "Output" only 78. The longer one ends
    // in two blanks, so drawing the shorter over it leaves no stray letters and the row needs no
    // clearing.
    Platform::WriteAt(25, 1, "  ");
    for (const auto& [key, meaning] : legend) {
        UseHighlight(state);
        Platform::WriteText(key);
        UseNormal(state);
        Platform::WriteText(meaning);
    }
}

void WaitAnyKey(ProgramState& state) {
    WriteHighlight(state, 24, 18, "Press any key to continue or <ESCAPE> to abort . . .");
    UseNormal(state);
    Platform::Locate(1, 1);
    for (;;) {
        std::optional<std::string> key = Platform::PollKey(3600);
        // A poll that ends without a key is not an answer, so the wait starts again; this test
        // also protects back() from an empty string.
        if (!key || key->empty()) continue;
        // 27 is the Esc code. RequestAbort unwinds from here, so the return below serves the other
        // keys.
        if (static_cast<unsigned char>(key->back()) == 27) RequestAbort(state);
        return;
    }
}

void BlinkCursor(ProgramState& state) {
    double now = Platform::NowSeconds();
    // Returns at once when it is too early, so an input loop can call this on every turn without
    // being held up.
    if (now - state.LastBlink <= 0.15) return;
    // The cursor on a character list blinks in the list's highlight colours;
    // a program that has such a list puts the normal colours back after
    // every blink (CurrentOption keeps its field on the path screen too).
    const int listField = state.profile ? CharacterListField(state.profile->optionTable) : 0;
    if (listField != 0 && state.CurrentOption == listField) UseHighlight(state);
    state.LastBlink = now;
    // The two glyphs change places, so each swap shows the other one: from the initial state first
    // the blank, then the underscore. CursorGlyph is what stands on the screen afterwards.
    std::swap(state.CursorGlyph, state.GlyphPartner);
    Platform::WriteAt(state.CursorRow, state.CursorCol, state.CursorGlyph);
    // Without a character list no colour is set in this function, and the glyph takes the one the
    // caller left in force.
    if (listField != 0) UseNormal(state);
}

}  // namespace Shell
