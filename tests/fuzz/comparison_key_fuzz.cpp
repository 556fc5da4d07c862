// Checker::MakeComparisonKey on any title and option values against its
// steps done the plain way: every " AND " (any case) replaced by " & " with
// the search restarted from the very start each time, then the character
// classes kept or dropped, then upper case.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/comparison_key.h"
#include "tests/fuzz/fuzz_require.h"

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperText(std::string text) {
    for (char& c : text) c = Upper(c);
    return text;
}

std::string PlainKey(std::string text, const std::string& ignoreSpecial, const std::string& ignoreNumerics) {
    for (std::size_t at; (at = UpperText(text).find(" AND ")) != std::string::npos;) text.replace(at, 5, " & ");
    const bool special = ignoreSpecial == "Y", numerics = ignoreNumerics == "Y";
    std::string key;
    for (char c : UpperText(text)) {
        bool letter = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
        if (special || numerics) {
            if (digit && numerics) continue;
            if (!letter && !digit && special) continue;
        }
        key += c;
    }
    return key;
}

std::string Switch(FuzzedDataProvider& input) {
    static const char* const values[] = {"Y", "N", "y", ""};
    return values[input.ConsumeIntegralInRange<int>(0, 3)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The option lines as a parameter file may hold them.
    const std::vector<std::string> values = {"N", "Y", Switch(input), Switch(input), "N", "N"};
    const Checker::CheckerOptions options = Checker::CheckerOptionsFrom(values);
    // Titles are at most 60 bytes; a few hundred is plenty for the search.
    const std::string title = input.ConsumeBytesAsString(300);

    const std::string key = Checker::MakeComparisonKey(title, options);
    FUZZ_REQUIRE(key == PlainKey(title, values[2], values[3]));
    FUZZ_REQUIRE(key.size() <= title.size());
    return 0;
}
