/*
 * Measures, draws and prints the same summary lines. NextSummaryRow and SummaryText repeat by
 * calculation the wrapping that DrawRunSummary leaves to the screen, so the three must keep to the
 * same column width.
 */
#include "shell/run_summary.h"

#include <algorithm>

#include "platform/screen.h"
#include "shell/program_profile.h"
#include "shell/screen_kit.h"

namespace Shell {

namespace {

std::string Trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

int NextSummaryRow(const RunSummary& summary) {
    int row = FirstSummaryRow;
    // With 80 columns, a line of 80 characters adds (80 - 1) / 80 = 0 rows and one of 81 adds 1:
    // from row 4 they lead to rows 5 and 6. An empty line skips the division, since its size minus
    // 1 would wrap around.
    for (const std::string& line : summary.lines) {
        // As the screen writes it: on to the next row after every 80
        // characters while there is one, then to the start of the next.
        if (!line.empty())
            row = std::min(Platform::ScreenRows, row + static_cast<int>((line.size() - 1) / Platform::ScreenColumns));
        if (row < Platform::ScreenRows) ++row;
    }
    return row;
}

void DrawRunSummary(const ProgramProfile& profile, const ColourScheme& colours, const RunSummary& summary) {
    DrawPlainHeader(profile, colours);
    for (const std::string& line : summary.lines) {
        Platform::WriteText(line);
        Platform::EndLine();
    }
}

std::string SummaryText(const RunSummary& summary) {
    std::string text;
    for (const std::string& line : summary.lines)
        for (std::size_t start = 0; start < line.size(); start += Platform::ScreenColumns) {
            const std::string piece = Trimmed(std::string_view(line).substr(start, Platform::ScreenColumns));
            if (!piece.empty()) text += piece + "\n";
        }
    return text;
}

}  // namespace Shell
