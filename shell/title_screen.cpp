/*
 * Composes the banner as five strings of text and then paints the whole start screen from them,
 * from fixed texts and from the profile. The drawing calls take no colours, so each group of them
 * follows the UseNormal or UseHighlight call that sets its colours. Texts come before frames,
 * because the rows start in column 1 with blanks that would wipe out the frame edges.
 */
#include "shell/title_screen.h"

#include <map>

#include "platform/screen.h"
#include "shell/program_profile.h"
#include "shell/screen_kit.h"

namespace Shell {

namespace {

constexpr int BannerTop = 4;
// Goes with the right edge of the inner frame, drawn at column 73 in DrawTitleScreen; the two have
// to change together.
constexpr int BannerRightColumn = 72;  // last column inside the banner frame

// Block letters, four columns wide and five rows high, each drawn with its
// own letter.
const std::map<char, std::vector<std::string>>& BlockLetters() {
    // Built once, at the first call. Each shape needs exactly five rows of four characters:
    // BannerLines reads rows 0 to 4 without a check, and a shorter row would shift the letters
    // after it.
    static const std::map<char, std::vector<std::string>> letters = {
        {'A', {" AA ", "A  A", "AAAA", "A  A", "A  A"}},
        {'D', {"DDD ", "D  D", "D  D", "D  D", "DDD "}},
        {'E', {"EEEE", "E   ", "EEE ", "E   ", "EEEE"}},
        {'I', {"IIII", " II ", " II ", " II ", "IIII"}},
        {'L', {"L   ", "L   ", "L   ", "L   ", "LLLL"}},
        {'M', {"M  M", "MMMM", "M  M", "M  M", "M  M"}},
        {'N', {"N  N", "NN N", "N NN", "N  N", "N  N"}},
        {'O', {" OO ", "O  O", "O  O", "O  O", " OO "}},
        {'P', {"PPP ", "P  P", "PPP ", "P   ", "P   "}},
        {'R', {"RRR ", "R  R", "RRR ", "R R ", "R  R"}},
        {'T', {"TTTT", " TT ", " TT ", " TT ", " TT "}},
        {'V', {"V  V", "V  V", "V  V", "V  V", " VV "}},
        {'Z', {"ZZZZ", "   Z", "  Z ", " Z  ", "ZZZZ"}},
    };
    return letters;
}

const std::string CreditsLine = "         Recipe database tools written by cooks, for cooks.";
const std::string DistributionLine = "      This program is free: use it and pass it on, unchanged and complete.";
// DrawTitleScreen reads both entries by number, as it does those of TrademarkLines, so neither
// list may become shorter than two.
const std::vector<std::string> FurtherTerms = {
    "      It may not be sold. It comes with no warranty of any kind: keep a copy",
    "      of your recipe databases before you let any program change them."};
const std::vector<std::string> TrademarkLines = {
    "      Meal-Master (tm) is a trademark of its owners. This program is not a",
    "      part of it and is not made or supported by them."};

void WriteRow(int row, std::string_view text) { Platform::WriteAt(row, 1, text); }

}  // namespace

std::vector<std::string> BannerLines(const ProgramProfile& profile) {
    std::vector<std::string> lines(5);
    for (char letter : profile.displayName) {
        char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
        auto found = BlockLetters().find(upper);
        for (int line = 0; line < 5; ++line) {
            // A blank goes before each letter but the first, so a name of 7 letters is 7 * 4 + 6 =
            // 34 columns wide. A character without a shape takes four blanks, which keeps the five
            // lines aligned.
            if (!lines[line].empty()) lines[line] += ' ';
            lines[line] += found != BlockLetters().end() ? found->second[line] : std::string(4, ' ');
        }
    }
    // Lines 2 and 4 end at the right edge inside the frame with their texts.
    const std::size_t width = static_cast<std::size_t>(BannerRightColumn - profile.bannerColumn + 1);
    // Pads the line so that the text ends at the frame. With a banner column of 10 the width is 72
    // - 10 + 1 = 63; a text of 25 characters then starts after 38 and ends in column 72. Letters
    // that already reach past that point are not cut, and the text follows them directly.
    auto endWith = [&](std::string& line, const std::string& text) {
        std::size_t lead = width > text.size() ? width - text.size() : 0;
        if (line.size() < lead) line.resize(lead, ' ');
        line += text;
    };
    // The eight blanks count as part of the text, so the version number ends eight columns before
    // the right edge.
    endWith(lines[1], profile.shortName + " Version " + VersionString + "        ");
    endWith(lines[3], "for Meal-Master (tm) 8.0x");
    return lines;
}

void DrawTitleScreen(const ProgramProfile& profile, const ColourScheme& colours) {
    UseNormal(colours);
    Platform::ClearScreen();

    UseHighlight(colours);
    std::vector<std::string> banner = BannerLines(profile);
    for (int line = 0; line < 5; ++line) Platform::WriteAt(BannerTop + line, profile.bannerColumn, banner[line]);

    UseNormal(colours);
    WriteRow(11, CreditsLine);
    // Rows 13 and 14 have room for two description lines; further ones are not shown here, and a
    // profile with fewer leaves its rows blank.
    for (int line = 0; line < 2 && line < static_cast<int>(profile.description.size()); ++line)
        WriteRow(13 + line, profile.description[line]);
    WriteRow(16, DistributionLine);
    WriteRow(18, FurtherTerms[0]);
    WriteRow(19, FurtherTerms[1]);
    WriteRow(21, TrademarkLines[0]);
    WriteRow(22, TrademarkLines[1]);

    DrawDoubleBox(1, 1, 25, 80);
    UseHighlight(colours);
    // Drawn after the credits line, whose leading blanks on row 11 cover column 7 and would erase
    // the left edge of this frame.
    DrawDoubleBox(2, 7, 12, 73);
    UseNormal(colours);
}

}  // namespace Shell
