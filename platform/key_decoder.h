// The key decoder: terminal input bytes to keys in the DOS form.
//
// Calling sequence: the backend keeps the bytes read from the terminal and not
// yet delivered, and calls DecodeKey(pending, expired) while pending is not
// empty. The answer is either "need more bytes" (length 0: the bytes are the
// start of a sequence; wait a short time for the rest, then call again with
// expired = true) or one key and the number of bytes it used up. DecodeKey
// never fails and never uses up more bytes than it was given.
//
// The keys it delivers:
// - a character or control code as one byte; the terminal's erase key (127)
//   as Backspace 8; a lone Esc as 27;
// - an extended key as a zero byte followed by the scan code: Up 72, Down 80,
//   Left 75, Right 77, Home 71, End 79, Page Up 73, Page Down 81, Insert 82,
//   Delete 83, F1-F10 59-68, Shift+Tab 15. The CSI (ESC [) and SS3 (ESC O)
//   forms of xterm, tmux, screen and the Linux console are understood, with
//   or without modifier parameters (ESC [ 1 ; 5 A is Up); the modifiers are
//   dropped, as the programs have no use for them;
// - the keypad in application mode (ESC O p ... ESC O y, ESC O M) as the
//   digit or Enter it stands for;
// - everything else that arrives as one unit (an unknown sequence, an Alt
//   combination ESC + character, a multi-byte UTF-8 character, a byte above
//   127 that starts no UTF-8 character, a NUL byte) as UnknownKey: the two
//   bytes zero, zero. Scan code 0 is in no key table and its first byte is no
//   typed character, so such a key does nothing on the screens (and counts as
//   "any key" at a prompt).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

// The key that matches nothing.
inline const std::string UnknownKey("\0\0", 2);

// Scan codes of the extended keys.
inline constexpr int ScanUp = 72;
inline constexpr int ScanDown = 80;
inline constexpr int ScanLeft = 75;
inline constexpr int ScanRight = 77;
inline constexpr int ScanHome = 71;
inline constexpr int ScanEnd = 79;
inline constexpr int ScanPageUp = 73;
inline constexpr int ScanPageDown = 81;
inline constexpr int ScanInsert = 82;
inline constexpr int ScanDelete = 83;
inline constexpr int ScanF1 = 59;  // F1-F10 are 59-68
inline constexpr int ScanShiftTab = 15;

// An extended key: zero byte + scan code.
std::string ExtendedKey(int scanCode);

struct DecodedKey {
    std::size_t length = 0;  // bytes used up; 0: need more bytes
    std::string key;         // the key in DOS form when length > 0
};

// Decodes the first key of pending (not empty). expired: no more bytes came
// within the short wait, so an incomplete sequence is taken as it stands.
DecodedKey DecodeKey(std::string_view pending, bool expired);

}  // namespace Platform
