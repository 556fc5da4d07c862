// Code page 437 as UTF-8, from one fixed table of the code page's characters:
// for the terminal backend and for reports read on Linux.
//
// Cp437Glyph(byte) is the UTF-8 text that shows the byte as the PC text
// console would: 32-126 as ASCII, 128-255 as the characters of the code
// page, 1-31 and 127 as their picture glyphs (U+263A ... U+2302), 0 as a
// blank. It never returns a control code, so no byte of a title can reach the
// terminal as an escape sequence.
//
// AppendCp437AsUtf8(out, bytes) appends the UTF-8 form of code page 437 text:
// bytes 128-255 become the same characters of the code page, bytes 0-127 stay
// as they are, the control bytes included, so that `iconv -f UTF-8 -t CP437`
// gives back the original bytes exactly.
//
// Neither fails nor needs anything of the host (no locale, no converter).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

std::string_view Cp437Glyph(std::uint8_t byte);

void AppendCp437AsUtf8(std::string& out, std::string_view bytes);

}  // namespace Platform
