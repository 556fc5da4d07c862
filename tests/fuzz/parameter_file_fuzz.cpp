// The parameter file loader on any file contents, for all three programs:
// a load gives the values a plain split of the lines gives, a missing line
// read as empty, a yes/no line "y" or "n" as "Y" or "N", and a missing or bad
// yes/no option as its default; what it loaded, saved and loaded again comes
// back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/pondrel_profile.h"
#include "shell/parameter_file.h"
#include "shell/program_profile.h"
#include "sorter/velmora_profile.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "zapper/tazorin_profile.h"

namespace {

// The lines as the text reader gives them: LF ends a line, one CR before it
// is dropped; a last piece without LF is a line when anything is left of it.
std::vector<std::string> PlainLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (end == std::string::npos) {
            if (!line.empty()) lines.push_back(line);
            return lines;
        }
        lines.push_back(line);
        start = end + 1;
    }
}

std::string PlainPath(std::string line) {
    for (char& c : line) {
        if (c == '/') c = '\\';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return line;
}

void CheckProgram(Shell::ProgramProfile profile, const std::string& bytes) {
    profile.parameterFileName = Fuzz::ScratchDosPath() + profile.parameterFileName;
    Fuzz::WriteScratchFile(profile.parameterFileName.substr(Fuzz::ScratchDosPath().size()), bytes);
    Shell::ProgramState state;
    state.settings.profile = &profile;

    std::vector<std::string> lines = PlainLines(bytes);
    const std::size_t options = profile.defaultOptionValues.size();
    const std::size_t needed = options + 1 + Shell::PathPages * Shell::PathRows;
    const std::size_t present = lines.size();
    if (lines.size() < needed) lines.resize(needed);
    Shell::LoadParameterFile(state.settings);
    FUZZ_REQUIRE(state.settings.optionValues.size() == options);
    for (std::size_t k = 0; k < options; ++k) {
        const std::string& fallback = profile.defaultOptionValues[k];
        const bool yesNo = fallback == "Y" || fallback == "N";
        std::string line = lines[k];
        if (yesNo && line == "y") line = "Y";
        if (yesNo && line == "n") line = "N";
        std::string expected = k >= present || (yesNo && line != "Y" && line != "N") ? fallback : line;
        if (profile.displayName == "Velmora" && k == 6 && expected.size() < 15) expected.resize(15, ' ');
        FUZZ_REQUIRE(state.settings.optionValues[k] == expected);
    }
    FUZZ_REQUIRE(state.settings.paths.OutputPath == PlainPath(lines[options]));
    for (int page = 1; page <= Shell::PathPages; ++page)
        for (int row = 1; row <= Shell::PathRows; ++row) {
            std::size_t line = options + 1 + static_cast<std::size_t>((page - 1) * Shell::PathRows + row - 1);
            FUZZ_REQUIRE(Shell::PathAt(state.settings.paths, page, row) == PlainPath(lines[line]));
        }

    // Saved and loaded again: the same values.
    Shell::SaveParameterFile(state.settings);
    Shell::ProgramState again;
    again.settings.profile = &profile;
    Shell::LoadParameterFile(again.settings);
    FUZZ_REQUIRE(again.settings.optionValues == state.settings.optionValues);
    FUZZ_REQUIRE(again.settings.paths.OutputPath == state.settings.paths.OutputPath);
    for (int page = 1; page <= Shell::PathPages; ++page)
        for (int row = 1; row <= Shell::PathRows; ++row)
            FUZZ_REQUIRE(Shell::PathAt(again.settings.paths, page, row) == Shell::PathAt(state.settings.paths, page, row));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckProgram(Sorter::VelmoraProfile(), bytes);
    CheckProgram(Zapper::TazorinProfile(), bytes);
    CheckProgram(Checker::PondrelProfile(), bytes);
    return 0;
}
