// The start-up sequence driven through RunProgram with scripted keys: the
// title screen, the colour file, the parameter file at start-up and the
// Esc at the first prompt.
#include "shell/title_screen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "checker/pondrel_profile.h"
#include "platform/host_files.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/flow.h"
#include "shell/screen_kit.h"
#include "sorter/velmora_profile.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_keys.h"
#include "zapper/tazorin_profile.h"

namespace {

using Platform::CellAt;
using Platform::RowText;
using TestSupport::FileExists;
using TestSupport::ReadWholeFile;
using TestSupport::ScratchDirectory;
using TestSupport::WriteWholeFile;

using TestSupport::ScriptedKeys;

// Clears the process-wide fault hook when the scope ends, also after a failed ASSERT or an
// exception. A hook that captures a test's locals by reference must not be called once that test
// is over.
struct FaultHookReset {
    ~FaultHookReset() { Platform::SetFaultHook(nullptr); }
};

// Runs the start-up up to the first prompt and leaves the title screen on
// the grid (the script is empty, so the prompt ends the run).
void RunToFirstPrompt(const Shell::ProgramProfile& profile) {
    // With no keys scripted, the first key read throws ScriptEnded. The throw is expected here:
    // had RunProgram returned by itself, the title screen would never have waited for a key.
    ScriptedKeys keys({});
    EXPECT_THROW(Shell::RunProgram(profile), Platform::ScriptEnded);
}

// Counts CR LF pairs, so an unterminated last line is not counted: "N\r\nY\r\n" gives 2 and
// "N\r\nY" gives 1. The search resumes two bytes on, past the pair just found.
int LineCount(const std::string& bytes) {
    int count = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++count;
    return count;
}

// Rows and columns count from 1 as on the screen, while the strings from RowText are indexed from
// 0: column 7 is index 6.
void ExpectColours(int row, int column, int fg, int bg) {
    Platform::Cell cell = CellAt(row, column);
    EXPECT_EQ(cell.foreground, fg) << "at " << row << "," << column;
    EXPECT_EQ(cell.background, bg) << "at " << row << "," << column;
}

// Rows 4-8, columns 8-72 (inside the banner frame), as each program shows them.
const std::vector<std::string> VelmoraBanner = {
    "   V  V EEEE L    M  M  OO  RRR   AA                             ",
    "   V  V E    L    MMMM O  O R  R A  A   VELM Version 1.00        ",
    "   V  V EEE  L    M  M O  O RRR  AAAA                            ",
    "   V  V E    L    M  M O  O R R  A  A   for Meal-Master (tm) 8.0x",
    "    VV  EEEE LLLL M  M  OO  R  R A  A                            ",
};
// Each row has to be exactly 65 characters, trailing blanks included, because it is compared whole
// with a 65-character cut from the screen.
const std::vector<std::string> TazorinBanner = {
    "     TTTT  AA  ZZZZ  OO  RRR  IIII N  N                          ",
    "      TT  A  A    Z O  O R  R  II  NN N TAZO Version 1.00        ",
    "      TT  AAAA   Z  O  O RRR   II  N NN                          ",
    "      TT  A  A  Z   O  O R R   II  N  N for Meal-Master (tm) 8.0x",
    "      TT  A  A ZZZZ  OO  R  R IIII N  N                          ",
};
const std::vector<std::string> PondrelBanner = {
    "     PPP   OO  N  N DDD  RRR  EEEE L                             ",
    "     P  P O  O NN N D  D R  R E    L    PONR Version 1.00        ",
    "     PPP  O  O N NN D  D RRR  EEE  L                             ",
    "     P    O  O N  N D  D R R  E    L    for Meal-Master (tm) 8.0x",
    "     P     OO  N  N DDD  R  R EEEE LLLL                          ",
};

TEST(TitleScreen, BannerFramesAndTextsOfEveryProgram) {
    const std::pair<Shell::ProgramProfile, const std::vector<std::string>*> programs[] = {
        {Sorter::VelmoraProfile(), &VelmoraBanner},
        {Zapper::TazorinProfile(), &TazorinBanner},
        {Checker::PondrelProfile(), &PondrelBanner}};
    for (const auto& [profile, banner] : programs) {
        // A directory for each program, so that no file left by one run can change the colours or
        // settings of the next.
        ScratchDirectory scratch;
        RunToFirstPrompt(profile);
        for (int line = 0; line < 5; ++line)
            EXPECT_EQ(RowText(4 + line).substr(7, 65), (*banner)[line]) << profile.displayName << " row " << 4 + line;
        // Columns 48 to 73: the four-letter short name and 21 characters of text fill 25 columns,
        // and the 26th is the right side of the banner frame.
        EXPECT_EQ(RowText(5).substr(47, 26), profile.shortName + " Version 1.00        \xBA");
        EXPECT_EQ(RowText(7).substr(47, 26), "for Meal-Master (tm) 8.0x\xBA");

        EXPECT_EQ(RowText(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
        EXPECT_EQ(RowText(25), "\xC8" + std::string(78, '\xCD') + "\xBC");
        // One outer side, five blanks, a corner at column 7, 65 line characters and a corner at
        // column 73 add up to the 73 characters compared.
        EXPECT_EQ(RowText(2).substr(0, 73), "\xBA     \xC9" + std::string(65, '\xCD') + "\xBB");
        EXPECT_EQ(RowText(12).substr(6, 67), "\xC8" + std::string(65, '\xCD') + "\xBC");
        for (int row = 3; row <= 11; ++row) {
            EXPECT_EQ(RowText(row)[6], '\xBA') << "row " << row;
            EXPECT_EQ(RowText(row)[72], '\xBA') << "row " << row;
        }
        // The description starts at column 1, but the frame's side takes the place of its first
        // character, so the text is compared from its second character on.
        EXPECT_EQ(RowText(13).substr(0, profile.description[0].size()),
                  "\xBA" + profile.description[0].substr(1));
        EXPECT_EQ(RowText(14).substr(1, profile.description[1].size() - 1), profile.description[1].substr(1));
        // These rows are checked between columns 8 and 72 only, because rows 3, 9 and 10 lie
        // inside the banner frame, whose sides stand at columns 7 and 73.
        for (int row : {3, 9, 10, 15, 17, 20, 23}) EXPECT_EQ(RowText(row).substr(7, 65), std::string(65, ' '));
        for (int row : {11, 16, 18, 19, 21, 22}) EXPECT_NE(RowText(row).substr(1, 78), std::string(78, ' '));
        EXPECT_EQ(RowText(24).substr(17, 52), "Press any key to continue or <ESCAPE> to abort . . .");

        // Default colours: light grey on black, banner and inner frame white.
        ExpectColours(1, 1, 7, 0);
        ExpectColours(13, 10, 7, 0);
        ExpectColours(4, profile.bannerColumn, 15, 0);
        ExpectColours(2, 7, 15, 0);
        ExpectColours(24, 18, 15, 0);
        // Running on the default colours must not create a colour file.
        EXPECT_FALSE(FileExists("colors.mmf"));
    }
}

TEST(TitleScreen, ColourFileSetsEveryRole) {
    ScratchDirectory scratch;
    // The bytes are foreground and background pairs: the first sets normal (14 on 1), the third
    // highlight (15 on 1) and the fourth the bars (1 on 3). The explicit length 8 is needed
    // because a plain C string would end at the first zero byte.
    WriteWholeFile("colors.mmf", std::string("\x0E\x01\x00\x00\x0F\x01\x01\x03", 8));
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    RunToFirstPrompt(profile);
    ExpectColours(1, 1, 14, 1);    // outer frame: normal
    ExpectColours(13, 10, 14, 1);  // description: yellow on blue
    ExpectColours(11, 20, 14, 1);  // credits inside the banner frame: normal
    // Column 11 holds the first V of the banner: the text starts at column 8 and opens with three
    // blanks.
    ExpectColours(4, 11, 15, 1);   // banner: white on blue
    ExpectColours(2, 7, 15, 1);    // inner frame: highlight
    ExpectColours(24, 18, 15, 1);  // prompt: highlight
    EXPECT_TRUE(FileExists("colors.mmf"));

    // Esc: the plain header in the bar colours, blue on cyan.
    ScriptedKeys keys({"\x1B"});
    EXPECT_EQ(Shell::RunProgram(profile), 0);
    ExpectColours(1, 1, 1, 3);
    // Column 80 is the last one, so this shows that the notice bar is coloured up to the edge of
    // the screen.
    ExpectColours(23, 80, 1, 3);
    ExpectColours(10, 10, 14, 1);
}

TEST(TitleScreen, EmptyColourFileIsDeletedAndShortOneKeepsDefaults) {
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    {
        ScratchDirectory scratch;
        WriteWholeFile("colors.mmf", "");
        RunToFirstPrompt(profile);
        EXPECT_FALSE(FileExists("colors.mmf"));
        ExpectColours(13, 10, 7, 0);
    }
    {
        ScratchDirectory scratch;
        // Two bytes cover the normal pair alone, so the banner checked below stays at the default
        // 15 on 0.
        WriteWholeFile("colors.mmf", std::string("\x02\x01", 2));  // green on blue, the rest defaults
        RunToFirstPrompt(profile);
        ExpectColours(13, 10, 2, 1);
        ExpectColours(4, 13, 15, 0);
        // The defaults used for the missing bytes are not written back into the file.
        EXPECT_EQ(ReadWholeFile("colors.mmf"), std::string("\x02\x01", 2));
    }
}

TEST(TitleScreen, ColoursTheConsoleCannotShowStopWithAMessage) {
    // The three files differ from one another only in the first, fifth and last byte, and each
    // spoils one of these, so every rejection has a single cause.
    const std::string files[] = {
        std::string("\x20\x00\x07\x00\x0F\x00\x00\x07", 8),  // normal foreground 32
        std::string("\x07\x00\x07\x00\x10\x00\x00\x07", 8),  // highlight 16, blinking would be 32
        std::string("\x07\x00\x07\x00\x0F\x00\x00\x10", 8),  // bar background 16
    };
    Shell::ProgramProfile profile = Zapper::TazorinProfile();
    for (const std::string& bytes : files) {
        ScratchDirectory scratch;
        WriteWholeFile("colors.mmf", bytes);
        // One key is left waiting so that a run which wrongly got as far as the prompt would show
        // as a consumed key.
        ScriptedKeys keys({"a"});
        EXPECT_EQ(Shell::RunProgram(profile), 1);
        // The message is 41 characters long and 39 blanks fill the row, so remains of another
        // screen would be noticed.
        EXPECT_EQ(RowText(5), "An error has occured:  5 ,in section:  1 " + std::string(39, ' '));
        EXPECT_EQ(RowText(7).substr(0, 42), "The error reported was: \"Illegal function\"");
        ExpectColours(1, 1, 0, 7);  // reported in the default colours
        ExpectColours(5, 1, 7, 0);
        EXPECT_EQ(keys.keys.size(), 1u);  // it stopped before the prompt
        EXPECT_FALSE(FileExists("TAZO.PRM"));
    }
}

TEST(StartUp, EscAtThePromptWritesTheParameterFileAndShowsThePlainHeader) {
    ScratchDirectory scratch;
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    ScriptedKeys keys({"\x1B"});
    EXPECT_EQ(Shell::RunProgram(profile), 0);
    EXPECT_EQ(LineCount(ReadWholeFile("VELM.PRM")), 98);
    Shell::ProgramState state;
    state.settings.profile = &profile;
    EXPECT_EQ(RowText(1), Shell::TitleBarText(*state.settings.profile));
    EXPECT_EQ(RowText(23), Shell::ContactNotice);
    // Row 23 is left out because it carries the contact notice; the other rows must hold nothing
    // of the title screen.
    for (int row = 2; row <= 25; ++row)
        if (row != 23) {
            EXPECT_EQ(RowText(row), std::string(80, ' ')) << "row " << row;
        }
    EXPECT_FALSE(FileExists("INDEX.MME"));
    EXPECT_FALSE(FileExists("colors.mmf"));
}

TEST(StartUp, NonEmptyIndexInTheCurrentDirectoryBecomesTheFirstPath) {
    ScratchDirectory scratch;
    // Filler is enough: the run ends at the prompt, and only the presence of a non-empty file is
    // meant to matter.
    WriteWholeFile("INDEX.MME", std::string(634, 'x'));
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    ScriptedKeys keys({"\x1B"});
    EXPECT_EQ(Shell::RunProgram(profile), 0);
    std::string bytes = ReadWholeFile("PONR.PRM");
    // Six option lines of three bytes make 18, and two path lines of four bytes make 8, together
    // the 26 bytes compared.
    EXPECT_EQ(bytes.substr(0, 26), "N\r\nY\r\nN\r\nN\r\nN\r\nN\r\n.\\\r\n.\\\r\n");
}

// A file that ends early is read as far as it goes, once, and kept: the
// values it holds are those the run driver saves again.
TEST(StartUp, ParameterFileThatEndsEarlyKeepsItsValues) {
    ScratchDirectory scratch;
    FaultHookReset reset;
    WriteWholeFile("TAZO.PRM", "Y\r\nY\r\nY\r\nY\r\nY\r\n");
    int titleScreens = 0;  // start-up looks for colors.mmf once per title screen
    bool deleted = false;
    // The hook only watches: returning 0 lets each call go ahead as usual.
    Platform::SetFaultHook([&](Platform::FileCall call, const std::string& hostPath) {
        if (call == Platform::FileCall::Stat && hostPath.find("colors.mmf") != std::string::npos) ++titleScreens;
        if (call == Platform::FileCall::Delete) deleted = true;
        return 0;
    });
    Shell::ProgramProfile profile = Zapper::TazorinProfile();
    ScriptedKeys keys({"\x1B"});
    EXPECT_EQ(Shell::RunProgram(profile), 0);
    // A second look for the colour file would mean that start-up had begun again after the short
    // read.
    EXPECT_EQ(titleScreens, 1);
    EXPECT_FALSE(deleted);
    std::string bytes = ReadWholeFile("TAZO.PRM");
    // The five lines read come back as a complete file of 97, with defaults filling the rest.
    EXPECT_EQ(LineCount(bytes), 97);
    EXPECT_EQ(bytes.substr(0, 18), "Y\r\nY\r\nY\r\nY\r\nY\r\nN\r\n");  // the sixth option missing: its default
    EXPECT_EQ(RowText(5), std::string(80, ' '));  // no report
}

}  // namespace
