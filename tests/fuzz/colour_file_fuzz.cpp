// The colour file on any contents: the slots it sets, the defaults it keeps,
// an empty file deleted, and the check that refuses colours no screen can
// show, against the rules written out plainly.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "shell/colour_file.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

// Loads the file from the scratch directory as the current directory, as
// start-up does, and comes back to the previous one.
Shell::ColourScheme LoadInScratch() {
    static const std::string previous = [] {
        char buffer[4096];
        FUZZ_REQUIRE(::getcwd(buffer, sizeof buffer) != nullptr);
        return std::string(buffer);
    }();
    FUZZ_REQUIRE(::chdir(Fuzz::ScratchHostPath().c_str()) == 0);
    Shell::ColourScheme scheme;
    Shell::LoadColourFile(scheme);
    FUZZ_REQUIRE(::chdir(previous.c_str()) == 0);
    return scheme;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Fuzz::WriteScratchFile(Shell::ColourFileName, bytes);
    const std::string hostFile = Fuzz::ScratchHostPath() + "/" + Shell::ColourFileName;

    const Shell::ColourScheme defaults;
    Shell::ColourScheme scheme = LoadInScratch();
    const int expected[8] = {defaults.NormalFg, defaults.NormalBg, defaults.SpareFg, defaults.SpareBg,
                             defaults.HighlightFg, defaults.HighlightBg, defaults.BarFg, defaults.BarBg};
    const int loaded[8] = {scheme.NormalFg, scheme.NormalBg, scheme.SpareFg, scheme.SpareBg,
                           scheme.HighlightFg, scheme.HighlightBg, scheme.BarFg, scheme.BarBg};
    for (std::size_t k = 0; k < 8; ++k)
        FUZZ_REQUIRE(loaded[k] == (k < size ? static_cast<int>(data[k]) : expected[k]));
    // An empty file is deleted; any other stays.
    FUZZ_REQUIRE((::access(hostFile.c_str(), F_OK) == 0) == (size > 0));

    // The check: foregrounds 0-31, backgrounds 0-15, the highlight foreground
    // 0-15 (blinking adds 16); the spare slots are not looked at.
    bool showable = scheme.NormalFg <= 31 && scheme.NormalBg <= 15 && scheme.HighlightFg <= 15 &&
                    scheme.HighlightBg <= 15 && scheme.BarFg <= 31 && scheme.BarBg <= 15;
    bool refused = false;
    try {
        Shell::CheckColourScheme(scheme);
    } catch (const Platform::RunTimeError& error) {
        FUZZ_REQUIRE(error.number == Platform::ErrorIllegalFunction);
        refused = true;
    }
    FUZZ_REQUIRE(refused == !showable);
    return 0;
}
