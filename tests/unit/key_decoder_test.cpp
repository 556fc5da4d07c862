/*
 * Feeds byte strings to DecodeKey and checks how many bytes the first key used up and which DOS
 * key it became. A length of 0 means that more bytes are needed; the second argument says that the
 * wait for them has expired, which forces a decision. Tables cover complete sequences, unfinished
 * ones and several keys in a row, and the last tests cover sequences without an end and the
 * UnknownKey value. Nothing is kept between calls, so a caller has to pass the unused bytes again
 * together with the new ones.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Platform::DecodeKey;
using Platform::ExtendedKey;
using Platform::UnknownKey;

// Makes keys readable in failure messages: printable ASCII stays as it is and other bytes become
// their number, so "\x1B[A" prints as <27>[A.
std::string Printable(const std::string& key) {
    std::string text;
    // Read as unsigned char, so a byte such as 0xE9 prints as <233> and not as a negative number.
    for (unsigned char c : key) text += (c >= 32 && c < 127) ? std::string(1, c) : "<" + std::to_string(c) + ">";
    return text;
}

struct Case {
    const char* name;
    // A std::string and not a C string, because the NUL case needs a zero byte that counts towards
    // the length.
    std::string bytes;
    std::string key;
};

// Complete sequences as the terminals send them; each must be used up whole.
TEST(KeyDecoder, CompleteSequencesGiveTheirDosKey) {
    // Modifiers are dropped: "\x1B[1;5A" gives the same key as "\x1B[A". Function keys count up
    // from 59, so F5 is 63, whichever of its sequences arrives. A complete sequence without a DOS
    // key is still one UnknownKey; if only the Esc of "\x1B[200~" were taken, the rest would come
    // out as typed characters.
    const Case cases[] = {
        {"letter", "a", "a"},
        {"digit", "4", "4"},
        {"enter", "\r", "\r"},
        {"tab", "\t", "\t"},
        {"ctrl+o", "\x0F", "\x0F"},
        {"backspace ctrl+h", "\x08", "\x08"},
        {"erase 127", "\x7F", "\x08"},
        {"tilde", "~", "~"},
        {"xterm up", "\x1B[A", ExtendedKey(72)},
        {"xterm down", "\x1B[B", ExtendedKey(80)},
        {"xterm right", "\x1B[C", ExtendedKey(77)},
        {"xterm left", "\x1B[D", ExtendedKey(75)},
        {"keypad-mode up", "\x1BOA", ExtendedKey(72)},
        {"keypad-mode left", "\x1BOD", ExtendedKey(75)},
        {"ctrl+up", "\x1B[1;5A", ExtendedKey(72)},
        {"shift+right", "\x1B[1;2C", ExtendedKey(77)},
        {"home csi", "\x1B[H", ExtendedKey(71)},
        {"end csi", "\x1B[F", ExtendedKey(79)},
        {"home ss3", "\x1BOH", ExtendedKey(71)},
        {"end ss3", "\x1BOF", ExtendedKey(79)},
        {"home 1~", "\x1B[1~", ExtendedKey(71)},
        {"end 4~", "\x1B[4~", ExtendedKey(79)},
        {"home 7~ rxvt", "\x1B[7~", ExtendedKey(71)},
        {"end 8~ rxvt", "\x1B[8~", ExtendedKey(79)},
        {"insert", "\x1B[2~", ExtendedKey(82)},
        {"delete", "\x1B[3~", ExtendedKey(83)},
        {"ctrl+delete", "\x1B[3;5~", ExtendedKey(83)},
        {"page up", "\x1B[5~", ExtendedKey(73)},
        {"page down", "\x1B[6~", ExtendedKey(81)},
        {"f1 ss3", "\x1BOP", ExtendedKey(59)},
        {"f4 ss3", "\x1BOS", ExtendedKey(62)},
        {"shift+f1 csi", "\x1B[1;2P", ExtendedKey(59)},
        {"f1 11~", "\x1B[11~", ExtendedKey(59)},
        {"f5 15~", "\x1B[15~", ExtendedKey(63)},
        {"f6 17~", "\x1B[17~", ExtendedKey(64)},
        {"f8 19~", "\x1B[19~", ExtendedKey(66)},
        {"f10 21~", "\x1B[21~", ExtendedKey(68)},
        {"linux f1", "\x1B[[A", ExtendedKey(59)},
        {"linux f5", "\x1B[[E", ExtendedKey(63)},
        {"shift+tab", "\x1B[Z", ExtendedKey(15)},
        {"keypad 7 application", "\x1BOw", "7"},
        {"keypad enter application", "\x1BOM", "\r"},
        {"f11 unknown", "\x1B[23~", UnknownKey},
        {"f12 unknown", "\x1B[24~", UnknownKey},
        {"paste start unknown", "\x1B[200~", UnknownKey},
        {"keypad begin unknown", "\x1B[E", UnknownKey},
        {"private report unknown", "\x1B[?1;2c", UnknownKey},
        {"cursor report unknown", "\x1B[12;40R", UnknownKey},
        {"alt+x unknown", "\x1Bx", UnknownKey},
        {"linux console junk", "\x1B[[Z", UnknownKey},
        {"utf-8 two bytes", "\xC3\xA9", UnknownKey},
        {"utf-8 three bytes", "\xE2\x82\xAC", UnknownKey},
        {"utf-8 four bytes", "\xF0\x9F\x98\x80", UnknownKey},
        {"nul", std::string(1, '\0'), UnknownKey},
        {"stray continuation byte", "\x80", UnknownKey},
        {"byte 255", "\xFF", UnknownKey},
    };
    for (const Case& c : cases) {
        // Passes false, so the end of the sequence must be recognised from its bytes alone,
        // without waiting for a timeout.
        Platform::DecodedKey decoded = DecodeKey(c.bytes, false);
        EXPECT_EQ(decoded.length, c.bytes.size()) << c.name;
        EXPECT_EQ(Printable(decoded.key), Printable(c.key)) << c.name;
    }
}

// Every proper prefix of a sequence waits for more bytes, then, once the wait
// expired, is swallowed as one key (only a lone Esc is the Esc key).
TEST(KeyDecoder, IncompleteSequencesWaitThenGiveOneKey) {
    // The third column is the key after the wait has expired; before that, every row must ask for
    // more bytes.
    const Case cases[] = {
        {"lone esc", "\x1B", "\x1B"},
        {"esc [", "\x1B[", UnknownKey},
        {"esc O", "\x1BO", UnknownKey},
        {"esc [ 1 ;", "\x1B[1;", UnknownKey},
        {"esc [ 2 1", "\x1B[21", UnknownKey},
        {"esc [ [", "\x1B[[", UnknownKey},
        {"utf-8 lead only", "\xE2", UnknownKey},
        {"utf-8 half", "\xE2\x82", UnknownKey},
    };
    for (const Case& c : cases) {
        // Length 0 tells the caller to keep the bytes and read on. The key is not looked at in
        // this state.
        EXPECT_EQ(DecodeKey(c.bytes, false).length, 0u) << c.name;
        // The same bytes once more, now with the wait expired. "\xE2\x82" goes from length 0 to
        // length 2, so no half character is left to spoil the next key.
        Platform::DecodedKey decoded = DecodeKey(c.bytes, true);
        EXPECT_EQ(decoded.length, c.bytes.size()) << c.name;
        EXPECT_EQ(Printable(decoded.key), Printable(c.key)) << c.name;
    }
}

// Bytes that follow a key stay for the next call: typing fast, pasting, or a
// terminal sending several keys in one read.
TEST(KeyDecoder, TakesOnlyTheFirstKeyOfSeveral) {
    struct Split {
        const char* name;
        std::string bytes;
        // Bytes used by the first key. What lies behind them must still be there for the next
        // call.
        std::size_t length;
        std::string key;
    };
    // A byte that cannot continue a sequence ends it and is not swallowed: "\x1B[1\r" uses 3 bytes
    // and leaves the Enter. Esc before another Esc, a control code or a UTF-8 character is the Esc
    // key at once, so "\x1B\x1B[A" uses 1 byte and leaves a whole arrow. The literal "\xE2" "a" is
    // split because the a would otherwise be read as a hex digit.
    const Split cases[] = {
        {"two letters", "ab", 1, "a"},
        {"arrow then letter", "\x1B[Ax", 3, ExtendedKey(72)},
        {"esc esc", "\x1B\x1B", 1, "\x1B"},
        {"esc then arrow", "\x1B\x1B[A", 1, "\x1B"},
        {"esc then enter", "\x1B\r", 1, "\x1B"},
        {"esc then utf-8", "\x1B\xC3\xA9", 1, "\x1B"},
        {"csi broken by a control code", "\x1B[1\r", 3, UnknownKey},
        {"utf-8 broken by ascii", "\xE2" "a", 1, UnknownKey},
        {"f5 then f6", "\x1B[15~\x1B[17~", 5, ExtendedKey(63)},
        {"utf-8 then letter", "\xC3\xA9z", 2, UnknownKey},
    };
    for (const Split& c : cases) {
        Platform::DecodedKey decoded = DecodeKey(c.bytes, false);
        EXPECT_EQ(decoded.length, c.length) << c.name;
        EXPECT_EQ(Printable(decoded.key), Printable(c.key)) << c.name;
    }
}

TEST(KeyDecoder, EndlessSequenceIsCutOff) {
    // 102 bytes without a final character. If the decoder waited for one however long the sequence
    // grew, the length would stay 0 and no later key would get through.
    std::string bytes = "\x1B[" + std::string(100, '1');
    Platform::DecodedKey decoded = DecodeKey(bytes, false);
    // The exact place of the cut is left open here: some bytes must go, and no more than were
    // given.
    EXPECT_GT(decoded.length, 0u);
    EXPECT_LE(decoded.length, bytes.size());
    EXPECT_EQ(decoded.key, UnknownKey);
}

// The cut falls at the same byte whether the sequence came in one read or
// in pieces: the keys after it must not depend on how the bytes arrived.
TEST(KeyDecoder, EndlessSequenceIsCutOffAtTheSameByteInAnyRead) {
    const std::string bytes = "\x1B[" + std::string(60, '1') + "~";
    // The cut found with all 63 bytes at hand is the measure for every shorter read.
    const std::size_t whole = DecodeKey(bytes, false).length;
    // Starts at 3 bytes, Esc, [ and one digit, and grows by one byte up to just before the final
    // tilde.
    for (std::size_t arrived = 3; arrived < bytes.size(); ++arrived) {
        Platform::DecodedKey decoded = DecodeKey(std::string_view(bytes).substr(0, arrived), false);
        if (decoded.length == 0) continue;  // waits for more: the next read decides
        EXPECT_EQ(decoded.length, whole) << arrived << " bytes arrived";
        EXPECT_EQ(decoded.key, UnknownKey) << arrived << " bytes arrived";
    }
    // The same rule for sequences that begin with Esc O. A length of 0 is not skipped here, so the
    // cut must already fall within the first 40 bytes.
    const std::string endlessO = "\x1BO" + std::string(60, ';') + "A";
    EXPECT_EQ(DecodeKey(endlessO, false).length, DecodeKey(endlessO.substr(0, 40), false).length);
}

// The swallowed key must do nothing on the screens: its last byte is in no
// key table entry and its first byte is no typed character (32-124).
TEST(KeyDecoder, UnknownKeyMatchesNoKeyTableCode) {
    // Some codes occur twice, such as 72 and 80. That does no harm, as each is only compared for
    // inequality.
    const int keyTableCodes[] = {27, 8, 75, 72, 52, 56, 9, 77, 80, 54, 50, 59, 60, 61, 62, 63, 64, 65,
                                 66, 67, 68, 73, 81, 72, 80, 75, 77, 71, 79, 89, 78, 13, 15, 82, 83};
    // An assertion and not an expectation: front and back are taken below and would be undefined
    // on an empty string.
    ASSERT_EQ(UnknownKey.size(), 2u);
    for (int code : keyTableCodes) EXPECT_NE(static_cast<unsigned char>(UnknownKey.back()), code);
    unsigned char first = static_cast<unsigned char>(UnknownKey.front());
    EXPECT_FALSE(first >= 32 && first <= 124);
}

}  // namespace
