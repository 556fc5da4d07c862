// The work-file lines on any key and title bytes, recipe and record numbers
// and database paths: a line is one line (no line feed), every field sits in
// its columns, and the reader gives back what was written (a rewrite line's
// title with its line feeds).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "dbfiles/work_file.h"
#include "platform/run_time_error.h"
#include "tests/support/reference_work_lines.h"
#include "tests/fuzz/fuzz_require.h"

namespace {

// 60 columns: cut, a line feed as a space, padded with blanks.
std::string Column(std::string text) {
    text.resize(60, ' ');
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

std::int64_t Number(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return input.ConsumeIntegralInRange<std::int64_t>(0, 99999);
    case 1: return input.ConsumeIntegralInRange<std::int64_t>(100000, 9999999);
    case 2: return input.ConsumeIntegralInRange<std::int64_t>(0, 120);
    default: return input.ConsumeIntegral<std::int64_t>();
    }
}

void CheckTitleListLine(const std::string& key, const std::string& title, std::int64_t number,
                        const std::string& path) {
    std::string field;
    try {
        field = DbFiles::RecipeNumberField(number);
    } catch (const Platform::RunTimeError& error) {
        FUZZ_REQUIRE(error.number == 6 && (number < 0 || number > 9999999));
        return;
    }
    FUZZ_REQUIRE(number >= 0 && number <= 9999999);
    if (number <= 99999) {
        // "##,###": six columns, the digits with a comma before the last three.
        std::string digits = std::to_string(number);
        if (digits.size() > 3) digits.insert(digits.size() - 3, ",");
        FUZZ_REQUIRE(field == std::string(6 - digits.size(), ' ') + digits);
    } else {
        FUZZ_REQUIRE(field == std::to_string(number));
    }

    const std::string line = DbFiles::TitleListLine(key, title, number, path);
    FUZZ_REQUIRE(line.find('\n') == std::string::npos);
    FUZZ_REQUIRE(line.size() == 130 + path.size());
    FUZZ_REQUIRE(line.compare(0, 60, Column(key)) == 0 && line.compare(60, 60, Column(title)) == 0);
    FUZZ_REQUIRE(line.compare(120, field.size(), field) == 0);
    FUZZ_REQUIRE(line.find_first_not_of(' ', 120 + field.size()) >= 130);
    FUZZ_REQUIRE(line.compare(130, std::string::npos, path) == 0);

    DbFiles::WorkLine read = DbFiles::ParseTitleListLine(line + "\r\n");
    FUZZ_REQUIRE(read.title == Column(title));
    FUZZ_REQUIRE(read.numberText == (field + "       ").substr(0, 7));
    FUZZ_REQUIRE(read.databasePath == path);
}

void CheckRewriteLine(const std::string& key, const std::string& title, std::int64_t number) {
    // A record number is at most the largest file length over the record size.
    if (number < 0 || number > INT64_MAX / DbFiles::RecordSize) return;
    const std::string line = TestSupport::RewriteLine(key, title, number);
    FUZZ_REQUIRE(line.find('\n') == std::string::npos);
    // The columns, then a mark "+cc" for each title column that held a line feed.
    std::string exact = title.substr(0, 60);
    exact.resize(60, ' ');
    std::string marks;
    for (std::size_t i = 0; i < 60; ++i)
        if (exact[i] == '\n') marks += "+" + std::to_string((i + 1) / 10) + std::to_string((i + 1) % 10);
    const std::string digits = std::to_string(number);
    FUZZ_REQUIRE(line == Column(key) + Column(title) + " " + std::string(17 - digits.size(), ' ') + digits + " " + marks);
    DbFiles::WorkLine read = TestSupport::ParseRewriteLine(line + "\r\n");
    FUZZ_REQUIRE(read.title == exact);
    FUZZ_REQUIRE(read.recordNumber == number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::int64_t number = Number(input);
    const std::string key = input.ConsumeRandomLengthString(60);
    const std::string title = input.ConsumeRandomLengthString(60);
    // A path table entry: no line end in it.
    std::string path = input.ConsumeRandomLengthString(80);
    for (char& c : path)
        if (c == '\r' || c == '\n') c = '\\';
    CheckTitleListLine(key, title, number, path);
    CheckRewriteLine(key, title, number);
    return 0;
}
