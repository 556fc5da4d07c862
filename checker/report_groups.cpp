/*
 * Reads a finished duplicates report back into its groups of titles. ReadReportGroups collects the
 * lines and, for a UTF-8 report, converts each to code page 437 before ParseReportGroups sees it;
 * one byte is then one column, which the cut of the title by columns depends on.
 */
#include "checker/report_groups.h"

#include <map>

#include "checker/find_duplicates.h"
#include "platform/buffered_io.h"
#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"

namespace Checker {

namespace {

constexpr std::size_t TitleColumns = 60;

bool IsClosingLine(const std::string& line) {
    const std::string tail = " potential duplicates found";
    // The size is compared first, so the subtraction cannot wrap and line[0] exists.
    return line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0 &&
           line[0] >= '0' && line[0] <= '9';
}

std::string TitleOf(const std::string& entry) {
    std::string title = entry.substr(0, TitleColumns);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    return title;
}

}  // namespace

std::string Cp437FromUtf8(std::string_view text) {
    // Built once, on the first call, by running each byte from 128 up through AppendCp437AsUtf8,
    // so the lookup reverses that same mapping. Bytes below 128 need no entry, as they are copied
    // unchanged.
    static const std::map<std::string, char> bytes = [] {
        std::map<std::string, char> table;
        for (int byte = 128; byte < 256; ++byte) {
            std::string glyph;
            const char one = static_cast<char>(byte);
            Platform::AppendCp437AsUtf8(glyph, std::string_view(&one, 1));
            table.emplace(glyph, one);
        }
        return table;
    }();
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte tells how long the sequence is: 0xC3 gives 2, 0xE2 gives 3. A sequence cut
        // off by the end of the text is not looked up.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length > 1 && at + length <= text.size()) {
            const auto found = bytes.find(std::string(text.substr(at, length)));
            if (found != bytes.end()) {
                out += found->second;
                at += length;
                continue;
            }
        }
        out += text[at++];
    }
    return out;
}

ReportGroups ParseReportGroups(const std::vector<std::string>& lines) {
    ReportGroups report;
    report.found = true;
    std::size_t at = 0;
    // The step runs before the count is tested again, so at is left on the line after the dashes.
    // Without a line of dashes it reaches the end and the report has no groups.
    for (int dashes = 0; at < lines.size() && dashes < 1; ++at)
        if (lines[at].rfind("------", 0) == 0) ++dashes;
    ReportGroup group;
    for (; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (line == " " || IsClosingLine(line)) {
            // A group is stored only when its ending line is met, and an empty one is skipped, so
            // two separators in a row add nothing.
            if (!group.titles.empty()) report.groups.push_back(std::move(group));
            group = ReportGroup();
            if (line != " ") break;
            continue;
        }
        group.titles.push_back(TitleOf(line));
        group.entries.push_back(line);
    }
    return report;
}

ReportGroups ReadReportGroups(const Shell::RunSettings& settings) {
    const std::string path = Platform::DosJoin(settings.paths.OutputPath, DuplicatesReportName);
    Platform::BufferedReader reader;
    try {
        reader = Platform::OpenTextFile(path);
    } catch (const Platform::RunTimeError& failure) {
        // A missing file or directory is an ordinary case and returns found as false, unlike a
        // report without groups, where found is true.
        if (failure.number == Platform::ErrorFileNotFound || failure.number == Platform::ErrorPathNotFound)
            return {};
        throw;
    }
    std::vector<std::string> lines;
    std::string line;
    while (Platform::ReadLine(reader, line)) lines.push_back(settings.Utf8Reports ? Cp437FromUtf8(line) : line);
    Platform::Close(reader);
    return ParseReportGroups(lines);
}

}  // namespace Checker
