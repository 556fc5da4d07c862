// The key decoder on any byte stream: every key it gives has the DOS form,
// it never uses up more bytes than it has, with the wait over it always gives
// a key, and the keys do not depend on how the stream was split into reads
// (the stream read at once against the same bytes arriving in pieces, the
// wait running out only after the last piece).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"
#include "tests/fuzz/fuzz_require.h"

namespace {

bool KnownScanCode(unsigned char code) {
    return code == 0 || code == Platform::ScanUp || code == Platform::ScanDown || code == Platform::ScanLeft ||
           code == Platform::ScanRight || code == Platform::ScanHome || code == Platform::ScanEnd ||
           code == Platform::ScanPageUp || code == Platform::ScanPageDown || code == Platform::ScanInsert ||
           code == Platform::ScanDelete || code == Platform::ScanShiftTab ||
           (code >= Platform::ScanF1 && code <= Platform::ScanF1 + 9);
}

Platform::DecodedKey Decode(std::string_view pending, bool expired) {
    Platform::DecodedKey decoded = Platform::DecodeKey(pending, expired);
    FUZZ_REQUIRE(decoded.length <= pending.size());
    if (decoded.length == 0) {
        FUZZ_REQUIRE(!expired);
        return decoded;
    }
    const std::string& key = decoded.key;
    if (key.size() == 1) {
        auto c = static_cast<unsigned char>(key[0]);
        FUZZ_REQUIRE(c != 0 && c < 127);
    } else {
        FUZZ_REQUIRE(key.size() == 2 && key[0] == '\0' && KnownScanCode(static_cast<unsigned char>(key[1])));
    }
    return decoded;
}

// Takes the keys out of pending while they are whole; at the end of the
// stream, with the wait over, the rest too.
void TakeKeys(std::string& pending, bool streamEnded, std::vector<std::string>& keys) {
    while (!pending.empty()) {
        Platform::DecodedKey decoded = Decode(pending, false);
        if (decoded.length == 0) {
            if (!streamEnded) return;
            decoded = Decode(pending, true);
        }
        keys.push_back(decoded.key);
        pending.erase(0, decoded.length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes seed the piece lengths; the rest is the stream.
    std::uint32_t seed = data[0] | (data[1] << 8);
    const std::string stream(reinterpret_cast<const char*>(data + 2), size - 2);

    std::vector<std::string> whole;
    std::string pending = stream;
    TakeKeys(pending, true, whole);

    std::vector<std::string> pieces;
    pending.clear();
    for (std::size_t at = 0; at < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        std::size_t length = 1 + (seed >> 16) % 8;
        pending.append(stream, at, length);
        at += length;
        TakeKeys(pending, at >= stream.size(), pieces);
    }
    TakeKeys(pending, true, pieces);
    FUZZ_REQUIRE(pieces == whole);
    return 0;
}
