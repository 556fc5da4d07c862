#include "platform/key_decoder.h"

#include <algorithm>

namespace Platform {

namespace {

constexpr unsigned char Escape = 0x1B;

// Sequences longer than this without a final byte are taken as garbage.
constexpr std::size_t LongestSequence = 32;

DecodedKey Key(std::size_t length, std::string key) { return DecodedKey{length, std::move(key)}; }

DecodedKey NeedMore() { return DecodedKey{}; }

// The scan code of ESC [ <number> ~, or 0.
int TildeKey(int number) {
    switch (number) {
    case 1: return ScanHome;
    case 2: return ScanInsert;
    case 3: return ScanDelete;
    case 4: return ScanEnd;
    case 5: return ScanPageUp;
    case 6: return ScanPageDown;
    case 7: return ScanHome;
    case 8: return ScanEnd;
    case 11: case 12: case 13: case 14: case 15: return ScanF1 + number - 11;
    case 17: case 18: case 19: case 20: case 21: return ScanF1 + 5 + number - 17;
    default: return 0;
    }
}

// The scan code of a final letter shared by the CSI and SS3 forms, or 0.
int LetterKey(unsigned char final) {
    switch (final) {
    case 'A': return ScanUp;
    case 'B': return ScanDown;
    case 'C': return ScanRight;
    case 'D': return ScanLeft;
    case 'H': return ScanHome;
    case 'F': return ScanEnd;
    case 'P': case 'Q': case 'R': case 'S': return ScanF1 + (final - 'P');
    case 'Z': return ScanShiftTab;
    default: return 0;
    }
}

DecodedKey ScanOrUnknown(std::size_t length, int scanCode) {
    return Key(length, scanCode ? ExtendedKey(scanCode) : UnknownKey);
}

// The keypad of SS3 in application mode: ESC O j ... ESC O y, ESC O X.
std::string KeypadCharacter(unsigned char final) {
    if (final >= 'j' && final <= 'y') return std::string(1, "*+,-./0123456789"[final - 'j']);
    if (final == 'X') return "=";
    if (final == 'M') return "\r";
    return {};
}

// ESC [ or ESC O followed by parameter bytes (0x30-0x3F), intermediate bytes
// (0x20-0x2F) and one final byte (0x40-0x7E). Returns the length of the
// whole sequence, 0 when it is not complete yet, or the negative length of a
// broken one (a byte outside those ranges ends it before that byte). Only the
// first LongestSequence bytes are looked at, so an endless one is cut off at
// the same byte however its bytes were split into reads.
long SequenceLength(std::string_view pending) {
    const std::size_t end = std::min(pending.size(), LongestSequence);
    std::size_t i = 2;
    while (i < end && pending[i] >= 0x30 && pending[i] <= 0x3F) ++i;
    while (i < end && pending[i] >= 0x20 && pending[i] <= 0x2F) ++i;
    if (i == LongestSequence) return -static_cast<long>(i);
    if (i >= pending.size()) return 0;
    unsigned char final = static_cast<unsigned char>(pending[i]);
    if (final >= 0x40 && final <= 0x7E) return static_cast<long>(i + 1);
    return -static_cast<long>(i);
}

// The first number of the parameters ("1;5" gives 1); -1 when there is none;
// -2 for private parameters ("?", "<", ">", "=").
int FirstParameter(std::string_view parameters) {
    if (parameters.empty()) return -1;
    unsigned char first = static_cast<unsigned char>(parameters[0]);
    if (first >= 0x3C && first <= 0x3F) return -2;
    int number = -1;
    for (char c : parameters) {
        if (c < '0' || c > '9') break;
        number = (number < 0 ? 0 : number * 10) + (c - '0');
        if (number > 9999) return -2;
    }
    return number;
}

DecodedKey DecodeControlSequence(std::string_view pending, bool expired) {
    // The Linux console's F1-F5: ESC [ [ A ... ESC [ [ E.
    if (pending.size() >= 3 && pending[2] == '[') {
        if (pending.size() < 4) return expired ? Key(pending.size(), UnknownKey) : NeedMore();
        unsigned char final = static_cast<unsigned char>(pending[3]);
        if (final >= 'A' && final <= 'E') return Key(4, ExtendedKey(ScanF1 + (final - 'A')));
        return Key(4, UnknownKey);
    }
    long length = SequenceLength(pending);
    if (length == 0) return expired ? Key(pending.size(), UnknownKey) : NeedMore();
    if (length < 0) return Key(static_cast<std::size_t>(-length), UnknownKey);
    std::size_t size = static_cast<std::size_t>(length);
    unsigned char final = static_cast<unsigned char>(pending[size - 1]);
    std::string_view parameters = pending.substr(2, size - 3);
    int number = FirstParameter(parameters);
    if (number == -2) return Key(size, UnknownKey);
    if (final == '~') return ScanOrUnknown(size, number < 0 ? 0 : TildeKey(number));
    // A letter with parameters other than "1;modifier" is something else
    // (a report, a mouse event): only the plain and the modified forms count.
    if (number > 1) return Key(size, UnknownKey);
    return ScanOrUnknown(size, LetterKey(final));
}

DecodedKey DecodeSingleShift(std::string_view pending, bool expired) {
    long length = SequenceLength(pending);
    if (length == 0) return expired ? Key(pending.size(), UnknownKey) : NeedMore();
    if (length < 0) return Key(static_cast<std::size_t>(-length), UnknownKey);
    std::size_t size = static_cast<std::size_t>(length);
    unsigned char final = static_cast<unsigned char>(pending[size - 1]);
    std::string keypad = KeypadCharacter(final);
    if (!keypad.empty()) return Key(size, keypad);
    return ScanOrUnknown(size, final == 'Z' ? 0 : LetterKey(final));
}

DecodedKey DecodeEscape(std::string_view pending, bool expired) {
    if (pending.size() == 1) return expired ? Key(1, "\x1B") : NeedMore();
    unsigned char next = static_cast<unsigned char>(pending[1]);
    if (next == '[') return DecodeControlSequence(pending, expired);
    if (next == 'O') {
        if (pending.size() == 2) return expired ? Key(2, UnknownKey) : NeedMore();
        return DecodeSingleShift(pending, expired);
    }
    // Alt + a printable character.
    if (next >= 0x20 && next <= 0x7E) return Key(2, UnknownKey);
    // Esc followed by another key (a second Esc, a control code, a UTF-8
    // character): the Esc stands alone.
    return Key(1, "\x1B");
}

// A UTF-8 character of two to four bytes, swallowed whole.
DecodedKey DecodeUtf8(std::string_view pending, bool expired) {
    unsigned char lead = static_cast<unsigned char>(pending[0]);
    std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::size_t length = 1;
    while (length < needed && length < pending.size() &&
           (static_cast<unsigned char>(pending[length]) & 0xC0) == 0x80)
        ++length;
    if (length < needed && length == pending.size() && !expired) return NeedMore();
    return Key(length, UnknownKey);
}

}  // namespace

std::string ExtendedKey(int scanCode) {
    std::string key(2, '\0');
    key[1] = static_cast<char>(scanCode);
    return key;
}

DecodedKey DecodeKey(std::string_view pending, bool expired) {
    if (pending.empty()) return NeedMore();
    unsigned char first = static_cast<unsigned char>(pending[0]);
    if (first == Escape) return DecodeEscape(pending, expired);
    if (first == 0) return Key(1, UnknownKey);
    if (first == 127) return Key(1, "\x08");
    if (first < 0x80) return Key(1, std::string(1, static_cast<char>(first)));
    if (first >= 0xC2 && first <= 0xF4) return DecodeUtf8(pending, expired);
    return Key(1, UnknownKey);
}

}  // namespace Platform
