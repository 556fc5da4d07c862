/*
 * Turns code page 437 bytes into UTF-8 through two separate tables, each built on first use and
 * kept afterwards. Cp437Glyph looks up one byte for display and takes its upper half from iconv;
 * AppendCp437AsUtf8 converts running text and takes its upper half from the constant array. They
 * differ below 32 and at 127: byte 10 is a picture glyph in the first but stays a line feed in the
 * second.
 */
#include "platform/cp437.h"

#include <iconv.h>

#include <array>
#include <string>

namespace Platform {

namespace {

// The picture glyphs of the control codes 0-31 (0 is shown blank).
constexpr char32_t ControlPictures[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t HousePicture = 0x2302;  // byte 127

// The characters of bytes 128-255.
constexpr char32_t UpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Encodes in one, two or three bytes, which covers codes up to U+FFFF and so every entry of the
// tables here. U+00E9 gives C3 A9, and U+2302 gives E2 8C 82.
std::string Utf8(char32_t code) {
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

// One byte of the code page through iconv; "?" when it cannot be converted
// or would come out as a control code.
std::string Converted(iconv_t converter, unsigned char byte) {
    char input[1] = {static_cast<char>(byte)};
    char output[8] = {};
    char* in = input;
    char* out = output;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof output;
    // Puts the shared converter back in its initial state, so a byte that failed before cannot
    // affect this one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
        return "?";
    // iconv has moved out past the last byte it wrote, so the two pointers bound the result.
    std::string text(output, out);
    if (text.empty() || static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F) return "?";
    return text;
}

std::array<std::string, 256> BuildTable() {
    std::array<std::string, 256> table;
    for (int byte = 0; byte < 32; ++byte) table[byte] = Utf8(ControlPictures[byte]);
    for (int byte = 32; byte < 127; ++byte) table[byte] = std::string(1, static_cast<char>(byte));
    table[127] = Utf8(HousePicture);
    // iconv_open reports failure as -1 cast to a pointer, not as null; the loop then fills in "?"
    // and there is nothing to close.
    iconv_t converter = iconv_open("UTF-8", "CP437");
    for (int byte = 128; byte < 256; ++byte)
        table[byte] = converter == reinterpret_cast<iconv_t>(-1)
                          ? std::string("?")
                          : Converted(converter, static_cast<unsigned char>(byte));
    if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    return table;
}

}  // namespace

std::string_view Cp437Glyph(std::uint8_t byte) {
    // The table lives until the program ends, so the returned view stays valid and callers need
    // not copy it.
    static const std::array<std::string, 256> table = BuildTable();
    return table[byte];
}

void AppendCp437AsUtf8(std::string& out, std::string_view bytes) {
    static const std::array<std::string, 128> upper = [] {
        std::array<std::string, 128> table;
        for (int i = 0; i < 128; ++i) table[i] = Utf8(UpperHalf[i]);
        return table;
    }();
    for (char byte : bytes) {
        // char may be signed, which would make bytes from 128 up negative and send them down the
        // ASCII branch. As unsigned, byte 130 picks entry 2, U+00E9.
        const auto code = static_cast<unsigned char>(byte);
        if (code < 128)
            out += byte;
        else
            out += upper[code - 128];
    }
}

}  // namespace Platform
