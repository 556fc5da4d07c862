// Key input: the KeyTable and the key-reading loop of the two interactive
// screens.
//
// A key arrives as text in the DOS form: one byte (a character or a control
// code) or two bytes (a zero byte and the scan code of an extended key). The
// screens dispatch on a key's index: the first position 0-34 of KeyTable
// whose code equals the key's last byte, or NoKeyIndex (35) when none does.
// The arrow codes stand twice in the table (2/25, 3/23, 7/26, 8/24); the
// first match wins, so an arrow always yields 2, 3, 7 or 8. A control code
// equal to a table code acts as that key: Ctrl+H is Backspace, Ctrl+I Tab,
// Ctrl+M Enter, Ctrl+[ Esc and Ctrl+O (15) Shift+Tab. Plain characters whose
// code equals a scan code ("H", "K", ";", "?" ...) match too; the path screen
// filters typed characters first (IsTypedCharacter), the options screen
// does not.
//
// Calling sequence: ReadKey(state) waits for a key, blinking the cursor of
// screen_kit.h between short polls, and sets state.screens.KeyCode and
// KeyIndex. It fails only as the terminal does (Platform::ScriptEnded
// when scripted keys run out).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/program_state.h"

namespace Shell {

inline constexpr int KeyTableSize = 35;
inline constexpr int NoKeyIndex = 35;

inline constexpr std::array<int, KeyTableSize> KeyTable = {
    27,                                  // 0 Esc
    8,                                   // 1 Backspace
    75, 72, 52, 56,                      // 2-5 Left, Up, "4", "8": backward group
    9, 77, 80, 54, 50,                   // 6-10 Tab, Right, Down, "6", "2": forward group
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68,  // 11-20 F1-F10
    73, 81,                              // 21 Page Up, 22 Page Down
    72, 80, 75, 77,                      // 23-26 Up, Down, Left, Right (never reached)
    71, 79,                              // 27 Home, 28 End
    89, 78,                              // 29 "Y", 30 "N"
    13,                                  // 31 Enter
    15,                                  // 32 Shift+Tab
    82, 83,                              // 33 Insert, 34 Delete
};

// Key indexes the screens act on by name.
inline constexpr int KeyEsc = 0;
inline constexpr int KeyBackspace = 1;
inline constexpr int KeyTab = 6;
inline constexpr int KeyF1 = 11;
inline constexpr int KeyF3 = 13;
inline constexpr int KeyF5 = 15;
inline constexpr int KeyF9 = 19;
inline constexpr int KeyPageUp = 21;
inline constexpr int KeyPageDown = 22;
// The second table entries of Up, Down, Left and Right. An arrow matches its
// first entry (3, 8, 2, 7) first, so these never come up as a key's index;
// the path screen lists them with its moves all the same.
inline constexpr int KeyUpAgain = 23;
inline constexpr int KeyDownAgain = 24;
inline constexpr int KeyLeftAgain = 25;
inline constexpr int KeyRightAgain = 26;
inline constexpr int KeyHome = 27;
inline constexpr int KeyEnd = 28;
inline constexpr int KeyYes = 29;
inline constexpr int KeyNo = 30;
inline constexpr int KeyEnter = 31;
inline constexpr int KeyShiftTab = 32;
inline constexpr int KeyInsert = 33;
inline constexpr int KeyDelete = 34;

// True for the backward group (2-5) and the forward group (6-10).
bool IsBackwardKey(int keyIndex);
bool IsForwardKey(int keyIndex);

// The first index from firstIndex to 34 whose code is keyCode, else NoKeyIndex.
int KeyIndexOf(int keyCode, int firstIndex = 0);

// The value of the last byte of a key (0 for the empty text).
int KeyCodeOf(std::string_view key);

// Letters a-z upper-cased, every other byte unchanged.
std::string UpperCaseKey(std::string_view key);

// True when the first byte of the key is 32-124 (blank through "|").
bool IsTypedCharacter(std::string_view key);

// Waits for a key, calling BlinkCursor() between polls of about 0.05 s;
// returns it upper-cased and sets state.screens.KeyCode and KeyIndex.
std::string ReadKey(ProgramState& state);

}  // namespace Shell
