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
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
        return "?";
    std::string text(output, out);
    if (text.empty() || static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F) return "?";
    return text;
}

std::array<std::string, 256> BuildTable() {
    std::array<std::string, 256> table;
    for (int byte = 0; byte < 32; ++byte) table[byte] = Utf8(ControlPictures[byte]);
    for (int byte = 32; byte < 127; ++byte) table[byte] = std::string(1, static_cast<char>(byte));
    table[127] = Utf8(HousePicture);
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
    static const std::array<std::string, 256> table = BuildTable();
    return table[byte];
}

}  // namespace Platform
