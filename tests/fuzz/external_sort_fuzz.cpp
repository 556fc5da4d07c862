// The external sort on files of many lines made from fuzzed fragments, with
// the smallest memory budget and fan-ins of 2 to 8, so that inputs spill into
// several runs and merge in more than one level: the output holds every line
// of the input once, in byte order, each ending in CR LF; the count is right;
// the input is untouched and no run file is left beside it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbfiles/external_sort.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

// The lines as the sort reads them: LF ends a line, one CR before it is
// dropped; a last piece without LF is a line when it is not empty.
std::vector<std::string> PlainLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    DbFiles::SortLimits limits;
    limits.memoryBudget = input.ConsumeIntegralInRange<std::size_t>(1 << 16, 3 << 16);
    limits.maxFanIn = input.ConsumeIntegralInRange<int>(2, 8);
    const int lineCount = input.ConsumeIntegralInRange<int>(0, 3000);
    const bool lastLineEnded = input.ConsumeBool();
    std::uint32_t random = input.ConsumeIntegral<std::uint32_t>();

    // Fragments of at most 80 bytes: a merge input gets budget / fan-in
    // bytes, and every line must fit it.
    std::vector<std::string> fragments;
    while (fragments.size() < 32 && input.remaining_bytes() > 0) fragments.push_back(input.ConsumeRandomLengthString(80));
    if (fragments.empty()) fragments.push_back("Apple Pie");

    std::string text;
    for (int i = 0; i < lineCount; ++i) {
        random = random * 1103515245u + 12345u;
        std::uint32_t pick = random >> 8;
        text += fragments[pick % fragments.size()];
        if ((pick >> 10) % 3 == 0) text += fragments[(pick >> 12) % fragments.size()];
        if (i + 1 < lineCount || lastLineEnded) text += (pick >> 20) % 4 == 0 ? "\n" : "\r\n";
    }
    const std::string inputName = "TMP001.TXT", outputName = "TMP001.SRT";
    const std::string directory = Fuzz::ScratchHostPath();
    std::filesystem::remove(directory + "/" + outputName);
    Fuzz::WriteScratchFile(inputName, text);

    std::vector<std::string> lines = PlainLines(text);
    std::sort(lines.begin(), lines.end());
    std::string expected;
    for (const std::string& line : lines) expected += line + "\r\n";

    const std::int64_t sorted = DbFiles::SortTextFile(Platform::OpenDirectory(Fuzz::ScratchDosPath()), inputName,
                                                      outputName, limits);
    FUZZ_REQUIRE(sorted == static_cast<std::int64_t>(lines.size()));
    FUZZ_REQUIRE(ReadHostFile(directory + "/" + outputName) == expected);
    FUZZ_REQUIRE(ReadHostFile(directory + "/" + inputName) == text);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        (void)entry;
        ++files;
    }
    FUZZ_REQUIRE(files == 2);
    return 0;
}
