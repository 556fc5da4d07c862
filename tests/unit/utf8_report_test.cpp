// Reports in UTF-8: the conversion of code page 437 text (and the screen's
// glyphs of its upper half), checked against glibc's own CP437 converter in
// both directions, and the writers that use it (only reports, never the other
// files).
#include <iconv.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/buffered_io.h"
#include "platform/cp437.h"
#include "shell/report_file.h"
#include "sorter/velmora_profile.h"
#include "tests/support/scratch_directory.h"

namespace {

// The text through iconv; "" when the conversion failed.
std::string Iconv(const std::string& text, const char* to, const char* from) {
    iconv_t converter = iconv_open(to, from);
    // iconv_open signals failure with -1 cast to its handle type, not with a null pointer.
    if (converter == reinterpret_cast<iconv_t>(-1)) return "";
    // UTF-8 needs at most four bytes for a character, so this size is enough in both directions.
    std::string out(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    char* put = out.data();
    std::size_t inLeft = text.size();
    std::size_t outLeft = out.size();
    std::size_t done = iconv(converter, &in, &inLeft, &put, &outLeft);
    iconv_close(converter);
    // Input left over counts as a failure too, so a partial conversion can't pass for a full one.
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) return "";
    // outLeft is the unused room, so the difference is the length written.
    out.resize(out.size() - outLeft);
    return out;
}

std::string EveryByte() {
    std::string bytes;
    // The counter is an int because a byte-sized one would wrap before reaching 256.
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    return bytes;
}

TEST(Utf8Reports, EveryByteConvertsAsIconvDoesAndBack) {
    const std::string bytes = EveryByte();
    std::string utf8;
    Platform::AppendCp437AsUtf8(utf8, bytes);
    EXPECT_EQ(utf8, Iconv(bytes, "UTF-8", "CP437"));
    EXPECT_EQ(Iconv(utf8, "CP437", "UTF-8"), bytes);
    // The screen's glyphs of bytes 128-255 are the same characters.
    for (int byte = 128; byte < 256; ++byte)
        EXPECT_EQ(Platform::Cp437Glyph(static_cast<std::uint8_t>(byte)),
                  Iconv(std::string(1, static_cast<char>(byte)), "UTF-8", "CP437"))
            << "byte " << byte;
    // Control bytes and ASCII stay as they are.
    std::string plain;
    Platform::AppendCp437AsUtf8(plain, std::string("a\x1B\r\n\x7F", 5));
    EXPECT_EQ(plain, std::string("a\x1B\r\n\x7F", 5));
}

TEST(Utf8Reports, OnlyAReportOfAUtf8RunIsConverted) {
    TestSupport::ScratchDirectory scratch;
    const std::string line = "Caf\x82 \xAE\xAB\xAF \xC9\xCD\xBB";  // "Café «½» ╔═╗"
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    for (bool utf8 : {false, true}) {
        state.settings.Utf8Reports = utf8;
        Platform::BufferedWriter report = Shell::CreateReportFile(state.settings, "REPORT.TXT");
        Platform::WriteLine(report, line);
        Platform::Write(report, std::string(300000, '\xB0'));  // more than the buffer
        Platform::Finish(report);
        Platform::BufferedWriter other = Platform::CreateTextFileIn(Platform::OpenCurrentDirectory(), "OTHER.TXT");
        Platform::WriteLine(other, line);
        Platform::Finish(other);
        const std::string written = TestSupport::ReadWholeFile("REPORT.TXT");
        const std::string expected = line + "\r\n" + std::string(300000, '\xB0');
        if (utf8) {
            EXPECT_EQ(written.substr(0, 24), "Caf\xC3\xA9 \xC2\xAB\xC2\xBD\xC2\xBB \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r\n");
            EXPECT_EQ(Iconv(written, "CP437", "UTF-8"), expected);
        } else {
            EXPECT_EQ(written, expected);
        }
        EXPECT_EQ(TestSupport::ReadWholeFile("OTHER.TXT"), line + "\r\n");
    }
}

}  // namespace
