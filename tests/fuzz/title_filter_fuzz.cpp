// Sorter::FilterTitle on any stored title and any option values: the filtered
// title of a 0-60 byte title is 1-61 bytes, the two forms agree, and what each
// step promises holds of the result (nothing to search for is left over,
// nothing filtered is left, no option on changes nothing but the added blank).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sorter/title_filter.h"
#include "tests/fuzz/fuzz_require.h"

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string Switch(FuzzedDataProvider& input) {
    static const char* const values[] = {"Y", "N", "y", "", "YY"};
    return values[input.ConsumeIntegralInRange<int>(0, 4)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The option lines as a parameter file may hold them.
    const std::vector<std::string> values = {"N", "Y", Switch(input), Switch(input), Switch(input), Switch(input),
                                             input.ConsumeRandomLengthString(20)};
    const Sorter::SorterOptions options = Sorter::SorterOptionsFrom(values);
    const std::string title = input.ConsumeRemainingBytesAsString();

    const std::string filtered = Sorter::FilterTitle(title, options);
    std::vector<char> buffer(std::max(title.size() + 1, Sorter::FilteredTitleLimit));
    FUZZ_REQUIRE(std::string(buffer.data(), Sorter::FilterTitle(title, options, buffer.data())) == filtered);
    if (title.size() > 60) return 0;  // not a stored title: only memory safety counts

    FUZZ_REQUIRE(!filtered.empty() && filtered.size() <= Sorter::FilteredTitleLimit);
    const bool expand = values[2] == "Y", compress = values[3] == "Y";
    const bool tildes = values[4] == "Y", squeeze = values[5] == "Y";
    std::string deleted;
    for (char c : values[6].substr(0, 15))
        if (c != ' ') deleted += c;

    for (char c : deleted) FUZZ_REQUIRE(filtered.find(c) == std::string::npos);
    if (tildes) FUZZ_REQUIRE(filtered.find('~') == std::string::npos);
    if (deleted.empty()) {
        // Deleting nothing, the later steps bring no pattern back together.
        if (squeeze) FUZZ_REQUIRE(filtered.find("  ") == std::string::npos);
        if (compress) FUZZ_REQUIRE(Upper(filtered).find(" AND ") == std::string::npos);
        if (expand && !compress && !tildes && !squeeze) {
            // Each " & " grows by two bytes; all of them, or none past 61.
            const std::string spaced = title + " ";
            std::size_t ampersands = 0;
            for (std::size_t i = 1; i + 1 < spaced.size(); ++i)
                if (spaced[i] == '&' && spaced[i - 1] == ' ' && spaced[i + 1] == ' ') ++ampersands;
            const std::size_t expanded = spaced.size() + 2 * ampersands;
            if (expanded <= Sorter::FilteredTitleLimit)
                FUZZ_REQUIRE(filtered.size() == expanded && filtered.find(" & ") == std::string::npos);
            else
                FUZZ_REQUIRE(filtered == spaced);
        }
        if (!expand && !compress && !tildes && !squeeze) FUZZ_REQUIRE(filtered == title + " ");
    }
    return 0;
}
