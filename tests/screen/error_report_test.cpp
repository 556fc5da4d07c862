/*
 * Checks how a run-time error ends: absorbed, answered with a restart, or shown as a report on the
 * screen. Some tests set the section in a bare state and call the handler directly. Others put a
 * throwing run driver into a copy of a profile and let RunProgram catch the failure, draw the
 * report and return 1. The section set before the throw matters in both, since it is printed and
 * helps to choose the outcome. The screen is shared by the whole process, so text from an earlier
 * step stays until something clears it.
 */
#include "shell/error_handler.h"

#include <gtest/gtest.h>

#include <deque>
#include <new>
#include <string>

#include "checker/pondrel_profile.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/flow.h"
#include "shell/path_table.h"
#include "shell/screen_kit.h"
#include "sorter/velmora_profile.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_keys.h"
#include "zapper/tazorin_profile.h"

namespace {

using Platform::RowText;
using TestSupport::FileExists;
using TestSupport::ScratchDirectory;
using TestSupport::WriteWholeFile;

// Fills the text to the 80 columns of a screen row, so a comparison also notices characters left
// over at the end of the row.
std::string Padded(std::string text) {
    text.resize(80, ' ');
    return text;
}

using TestSupport::ScriptedKeys;

TEST(ErrorReport, RowsOfTheReport) {
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.marks.Section = 3100;
    // Old text on a row the report leaves blank: row 6 must come out empty, which shows that the
    // report does not simply draw over the previous screen.
    Platform::WriteAt(6, 1, "left over");
    EXPECT_EQ(Shell::HandleRunTimeError(state, 71), Shell::ErrorOutcome::Reported);
    EXPECT_EQ(state.marks.LastError, 71);
    EXPECT_EQ(RowText(1), Shell::TitleBarText(*state.settings.profile));
    EXPECT_EQ(RowText(4), Padded(""));
    EXPECT_EQ(RowText(5), Padded("An error has occured:  71 ,in section:  3100 "));
    EXPECT_EQ(RowText(6), Padded(""));
    EXPECT_EQ(RowText(7), Padded("The error reported was: \"disk not ready\""));
    EXPECT_EQ(RowText(8), Padded(""));
    EXPECT_EQ(RowText(23), Shell::ContactNotice);
    // No path was given, so row 9 stays free and the cursor rests there.
    EXPECT_EQ(Platform::TheScreen().cursorRow, 9);
}

TEST(ErrorReport, NumberWithoutTextShowsEmptyQuotes) {
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.marks.Section = 10400;
    // Numbers that have no message text. The report still shows the number and keeps the sentence,
    // with nothing between the quotes.
    for (int number : {1, 8, 66}) {
        Shell::DrawErrorReport(state, number);
        EXPECT_EQ(RowText(5), Padded("An error has occured:  " + std::to_string(number) + " ,in section:  10400 "));
        EXPECT_EQ(RowText(7), Padded("The error reported was: \"\""));
    }
}

TEST(ErrorReport, OutcomeDependsOnSectionAndNumber) {
    // Section 1111 absorbs the error for both numbers tried. In section 1, number 62 removes the
    // parameter file and asks for a restart, while 53 is reported. The same 62 in section 3000 is
    // reported and leaves the file alone.
    const struct {
        int section;
        int number;
        Shell::ErrorOutcome outcome;
        // Whether VELM.PRM must still exist afterwards; only the restart deletes it.
        bool fileLeft;
    } cases[] = {
        {1111, 53, Shell::ErrorOutcome::Absorbed, true},
        {1111, 62, Shell::ErrorOutcome::Absorbed, true},
        {1, 62, Shell::ErrorOutcome::Restart, false},
        {1, 53, Shell::ErrorOutcome::Reported, true},
        {3000, 62, Shell::ErrorOutcome::Reported, true},
        {10000, 5, Shell::ErrorOutcome::Reported, true},
    };
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    for (const auto& c : cases) {
        // A new directory for each case, because the restart case deletes the parameter file.
        ScratchDirectory scratch;
        WriteWholeFile("VELM.PRM", "N\r\n");
        Shell::ProgramState state;
        state.settings.profile = &profile;
        state.marks.Section = c.section;
        Platform::SetColour(7, 0);
        Platform::ClearScreen();
        // A marker on row 10, which a report wipes. If it survives, nothing was drawn, as must be
        // so for the absorbed and restart outcomes.
        Platform::WriteAt(10, 1, "screen before");
        EXPECT_EQ(Shell::HandleRunTimeError(state, c.number), c.outcome) << c.section << "/" << c.number;
        EXPECT_EQ(state.marks.LastError, c.number);
        EXPECT_EQ(FileExists("VELM.PRM"), c.fileLeft) << c.section << "/" << c.number;
        bool reported = c.outcome == Shell::ErrorOutcome::Reported;
        EXPECT_EQ(RowText(10) == Padded("screen before"), !reported) << c.section << "/" << c.number;
    }
}

TEST(ErrorReport, AbsorbRecordsTheNumberAndGoesOn) {
    Shell::ProgramState state;
    // A step that ends normally gives true and leaves the last error at 0. One that throws gives
    // false with its number stored, and the exception goes no further. No profile is needed
    // because nothing is drawn.
    EXPECT_TRUE(Shell::Absorb(state.marks, [] {}));
    EXPECT_EQ(state.marks.LastError, 0);
    EXPECT_FALSE(Shell::Absorb(state.marks, [] { throw Platform::RunTimeError(76); }));
    EXPECT_EQ(state.marks.LastError, 76);
}

// Run drivers for the flow tests: they fail in a section of their choosing.
Shell::RunSummary DriverFailingInPass(Shell::ProgramState& state) {
    state.marks.Section = 3200;
    throw Platform::RunTimeError(61);
}

Shell::RunSummary DriverWithUnabsorbedFailure(Shell::ProgramState& state) {
    // The handler alone would answer Absorbed for 53 in section 1111. Here the error has already
    // left the driver, so there is no step to go on with and the program must end with the report.
    state.marks.Section = 1111;
    throw Platform::RunTimeError(53);
}

Shell::RunSummary DriverOutOfMemoryWhileAbsorbing(Shell::ProgramState& state) {
    // Running out of memory arrives as a standard exception without a number. The report must show
    // it as error 7, and section 1111 must not swallow it.
    state.marks.Section = 1111;
    throw std::bad_alloc();
}

TEST(ErrorReport, FailureInTheRunDriverEndsTheProgramWithTheReport) {
    const struct {
        Shell::RunSummary (*driver)(Shell::ProgramState&);
        const char* row5;
    } cases[] = {
        {DriverFailingInPass, "An error has occured:  61 ,in section:  3200 "},
        {DriverWithUnabsorbedFailure, "An error has occured:  53 ,in section:  1111 "},
        {DriverOutOfMemoryWhileAbsorbing, "An error has occured:  7 ,in section:  1111 "},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        Shell::ProgramProfile profile = Zapper::TazorinProfile();
        // Only the local copy of the profile gets the failing driver; everything else in the
        // program runs as usual.
        profile.runDriver = c.driver;
        // The script holds a single Esc, and the program has to reach the driver and end with its
        // report on that alone.
        ScriptedKeys keys({"\x1B"});
        EXPECT_EQ(Shell::RunProgram(profile), 1);
        EXPECT_EQ(RowText(5), Padded(c.row5));
        EXPECT_TRUE(FileExists("TAZO.PRM"));  // written at start-up, before the failure
    }
}

// Row 9 of the report names the file or directory the failing step worked
// on, as the user named it; the rows above stay as they are.
TEST(ErrorReport, RowNineNamesThePathConcerned) {
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.marks.Section = 3200;
    // 9 + 60 + 10 = 79 characters, too long for the row. The lead with its opening quote takes 25
    // columns, the dots 3 and the closing quote 1, which leaves 51 of the 80 for the end of the
    // path.
    const std::string longPath = "\\RECIPES\\" + std::string(60, 'X') + "\\INDEX.NEW";
    const struct {
        std::string path;
        std::string row9;
    } cases[] = {
        {"C:\\MM\\INDEX.NEW", "The path concerned was: \"C:\\MM\\INDEX.NEW\""},
        {longPath, "The path concerned was: \"..." + longPath.substr(longPath.size() - 51) + "\""},
        {"", ""},
    };
    // The empty path comes last on purpose of order: row 9 still holds the long path from the case
    // before, so a blank row shows that it was cleared.
    for (const auto& c : cases) {
        EXPECT_EQ(Shell::HandleRunTimeError(state, 61, c.path), Shell::ErrorOutcome::Reported);
        EXPECT_EQ(RowText(5), Padded("An error has occured:  61 ,in section:  3200 "));
        EXPECT_EQ(RowText(7), Padded("The error reported was: \"Disk full\""));
        EXPECT_EQ(RowText(8), Padded(""));
        EXPECT_EQ(RowText(9), Padded(c.row9)) << c.path;
        EXPECT_EQ(RowText(10), Padded(""));
    }
    EXPECT_EQ(RowText(9).size(), 80u);
}

// Run drivers that fail in a file call, and in a database without naming a
// file.
Shell::RunSummary DriverFailingToOpen(Shell::ProgramState& state) {
    state.marks.Section = 3100;
    // The directory does not exist, so the open fails with 76. The report must repeat the name
    // exactly as passed here, small letters included.
    Platform::OpenFile("NOWHERE\\db\\INDEX.MME", Platform::OpenMode::Read);
    return {};
}

Shell::RunSummary DriverFailingInTheSecondDatabase(Shell::ProgramState& state) {
    state.marks.Section = 3200;
    // Two databases on different pages. The walk passes the first and fails at the second, so a
    // report that named the first entry would be noticed.
    Shell::PathAt(state.settings.paths, 1, 1) = "FIRST\\";
    Shell::PathAt(state.settings.paths, 2, 4) = "2024\\main\\";
    Shell::WalkPathTable(state.settings.paths, [](int page, int, const std::string&) {
        // The error carries no path of its own, so the name in the report has to come from the
        // database the walk had reached.
        if (page == 2) throw Platform::RunTimeError(62);
    });
    return {};
}

TEST(ErrorReport, TheReportOfARunNamesTheFileOrTheDatabase) {
    const struct {
        Shell::RunSummary (*driver)(Shell::ProgramState&);
        const char* row5;
        const char* row9;
    } cases[] = {
        {DriverFailingToOpen, "An error has occured:  76 ,in section:  3100 ",
         "The path concerned was: \"NOWHERE\\db\\INDEX.MME\""},
        {DriverFailingInTheSecondDatabase, "An error has occured:  62 ,in section:  3200 ",
         "The path concerned was: \"2024\\main\\\""},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        Shell::ProgramProfile profile = Zapper::TazorinProfile();
        profile.runDriver = c.driver;
        ScriptedKeys keys({"\x1B"});
        // Number 62 is reported here, not answered with a restart, because the driver set section
        // 3200 before it failed.
        EXPECT_EQ(Shell::RunProgram(profile), 1);
        EXPECT_EQ(RowText(5), Padded(c.row5));
        EXPECT_EQ(RowText(9), Padded(c.row9));
    }
}

}  // namespace
