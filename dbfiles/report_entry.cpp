/*
 * Rearranges the fixed columns of a work line into a report line and builds a heading to match.
 * The two agree only through their numbers: 60 + 1 columns put the number at 62 and 7 more put the
 * path at 69, just as the heading pads to 61 and 68.
 */
#include "dbfiles/report_entry.h"

namespace DbFiles {

namespace {

// Columns first..first+width-1 (1-based) of line, padded with spaces.
void AppendColumns(std::string& out, std::string_view line, std::size_t first, std::size_t width) {
    std::size_t start = first - 1;
    // The bounds test is needed because substr throws when start lies beyond the end.
    std::string_view piece = start < line.size() ? line.substr(start, width) : std::string_view();
    out += piece;
    out.append(width - piece.size(), ' ');
}

void PadTo(std::string& line, std::size_t width) {
    // Only lengthens: a heading title of 65 characters stays whole and moves the number to column
    // 66.
    if (line.size() < width) line.resize(width, ' ');
}

}  // namespace

void AppendReportEntry(std::string& out, std::string_view workLine) {
    while (!workLine.empty() && (workLine.back() == '\n' || workLine.back() == '\r')) workLine.remove_suffix(1);
    AppendColumns(out, workLine, 61, 60);
    out += ' ';
    AppendColumns(out, workLine, 121, 7);
    if (workLine.size() >= 131) out += workLine.substr(130);
}

std::string ReportEntry(std::string_view workLine) {
    std::string out;
    out.reserve(workLine.size());
    AppendReportEntry(out, workLine);
    return out;
}

std::string ReportHeading(std::string_view title, std::string_view number, std::string_view database) {
    std::string line(title);
    PadTo(line, 61);
    line += number;
    PadTo(line, 68);
    line += database;
    return line;
}

}  // namespace DbFiles
