/*
 * Checks how the settings of three programs are written to a text file, read back, and kept whole
 * when a write fails. StateFor builds a state with default options; EnsureParameterFile writes the
 * defaults where the file is absent or empty, SaveParameterFile replaces the file by way of a .NEW
 * temporary, and LoadParameterFile fills a state again. The file has one value on each line: the
 * options, the output path, then 90 database paths. Failures come from a fault hook that answers
 * file calls with an error number and stays set until it is cleared. The last tests run the same
 * save through BeginRunDriver.
 */
#include "shell/parameter_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "checker/pondrel_profile.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"
#include "shell/run_driver_start.h"
#include "sorter/velmora_profile.h"
#include "tests/support/scratch_directory.h"
#include "zapper/tazorin_profile.h"

namespace {

using TestSupport::FileExists;
using TestSupport::ReadWholeFile;
using TestSupport::ScratchDirectory;
using TestSupport::WriteWholeFile;

// Requires a CR LF after the last line too, so a file that ends without one fails the test. Empty
// input gives no lines, and an empty line gives an empty string.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "line without CR LF at byte " << start;
        // Without this break the search result npos plus 2 would wrap round to 1, and the loop
        // would start over from the second byte without end.
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Works in both directions: a short list is filled up with empty lines, and a long one loses its
// tail. The list is taken by value, so the caller's own stays as it was.
std::vector<std::string> Resized(std::vector<std::string> lines, std::size_t count) {
    lines.resize(count);
    return lines;
}

// The reverse of SplitCrLf. No lines at all give an empty file, not a file with one empty line.
std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// The state keeps a pointer to the profile, so the profile must outlive it. That is why the tests
// hold profiles in named variables or in their case tables and do not pass a temporary here.
Shell::ProgramState StateFor(const Shell::ProgramProfile& profile) {
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.settings.optionValues = profile.defaultOptionValues;
    return state;
}

struct ProgramCase {
    Shell::ProgramProfile profile;
    std::size_t lines;
};

// The totals are options plus 1 output path plus 90 database paths: 7 + 1 + 90 = 98 for the first
// program, and 6 + 1 + 90 = 97 for the other two.
std::vector<ProgramCase> AllPrograms() {
    return {{Sorter::VelmoraProfile(), 98}, {Zapper::TazorinProfile(), 97}, {Checker::PondrelProfile(), 97}};
}

// Clears the hook even when a test leaves early, since the hooks often refer to local variables of
// the test. It is declared after the scratch directory and so is destroyed before it, which means
// that no injected error can meet the directory's removal.
struct FaultHookReset {
    ~FaultHookReset() { Platform::SetFaultHook(nullptr); }
};

TEST(ParameterFile, DefaultsWithoutIndexHaveEmptyPathsAndCreateNoIndex) {
    for (const ProgramCase& program : AllPrograms()) {
        ScratchDirectory scratch;
        Shell::ProgramState state = StateFor(program.profile);
        Shell::EnsureParameterFile(state.settings);
        std::vector<std::string> lines = SplitCrLf(ReadWholeFile(program.profile.parameterFileName));
        ASSERT_EQ(lines.size(), program.lines) << program.profile.parameterFileName;
        std::size_t options = program.profile.defaultOptionValues.size();
        for (std::size_t i = 0; i < options; ++i) EXPECT_EQ(lines[i], program.profile.defaultOptionValues[i]);
        // The output path comes straight after the options and defaults to the current directory
        // whether or not there is an index. The database paths after it stay empty here because no
        // INDEX.MME exists.
        EXPECT_EQ(lines[options], ".\\");
        for (std::size_t i = options + 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << "line " << i + 1;
        EXPECT_FALSE(FileExists("INDEX.MME"));
        EXPECT_FALSE(FileExists(program.profile.parameterFileName + ".NEW"));
    }
}

TEST(ParameterFile, VelmoraDefaultsSpellEveryOptionLine) {
    ScratchDirectory scratch;
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    Shell::ProgramState state = StateFor(profile);
    Shell::EnsureParameterFile(state.settings);
    // Six yes/no lines, the character list as 15 spaces, and the output path make 8 lines; the 90
    // empty path lines added below bring the file to 98.
    std::string expected = "N\r\nY\r\nN\r\nN\r\nN\r\nN\r\n" + std::string(15, ' ') + "\r\n.\\\r\n";
    for (int i = 0; i < 90; ++i) expected += "\r\n";
    EXPECT_EQ(ReadWholeFile("VELM.PRM"), expected);
}

// An index of no bytes counts as no index. Looking for it must not create it or change it, which
// the checks at the end of the loop confirm.
TEST(ParameterFile, FirstDefaultPathIsCurrentDirectoryOnlyWithNonEmptyIndex) {
    const struct {
        const char* index;  // nullptr: no INDEX.MME
        const char* firstPath;
    } cases[] = {{nullptr, ""}, {"", ""}, {"x", ".\\"}};
    Shell::ProgramProfile profile = Zapper::TazorinProfile();
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        if (c.index) WriteWholeFile("INDEX.MME", c.index);
        Shell::ProgramState state = StateFor(profile);
        Shell::EnsureParameterFile(state.settings);
        std::vector<std::string> lines = SplitCrLf(ReadWholeFile("TAZO.PRM"));
        ASSERT_EQ(lines.size(), 97u);
        EXPECT_EQ(lines[7], c.firstPath);
        EXPECT_EQ(FileExists("INDEX.MME"), c.index != nullptr);
        if (c.index) {
            EXPECT_EQ(ReadWholeFile("INDEX.MME"), c.index);
        }
    }
}

// What counts is whether the file holds any byte, not whether it is complete: a file with a single
// option line is left as it is and not filled up.
TEST(ParameterFile, EmptyFileIsRewrittenAndNonEmptyFileKept) {
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    {
        ScratchDirectory scratch;
        WriteWholeFile("PONR.PRM", "");
        Shell::EnsureParameterFile(StateFor(profile).settings);
        EXPECT_EQ(SplitCrLf(ReadWholeFile("PONR.PRM")).size(), 97u);
    }
    {
        ScratchDirectory scratch;
        WriteWholeFile("PONR.PRM", "Y\r\n");
        Shell::EnsureParameterFile(StateFor(profile).settings);
        EXPECT_EQ(ReadWholeFile("PONR.PRM"), "Y\r\n");
    }
}

// The values include commas, quotes, a zero byte, an escape byte and a line of 5001 characters,
// all of which have to come back unchanged. The letters in the paths are already capitals, because
// loading would otherwise change them and the comparison would fail.
TEST(ParameterFile, RoundTripKeepsEveryValueInItsPlace) {
    ScratchDirectory scratch;
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    Shell::ProgramState saved = StateFor(profile);
    // Each yes/no value is the opposite of its default or sits next to one that is, so values that
    // moved by a line would show up. The character list is given at its full 15 characters because
    // loading pads a shorter one.
    saved.settings.optionValues = {"Y", "N", "Y", "N", "Y", "N", ",&\"" + std::string(12, ' ')};
    saved.settings.paths.OutputPath = "C:\\OUT\\";
    Shell::PathAt(saved.settings.paths, 1, 1) = ".\\";
    Shell::PathAt(saved.settings.paths, 1, 10) = "C:\\MM,1\\";
    Shell::PathAt(saved.settings.paths, 5, 3) = "\"QUOTED\"\\";
    Shell::PathAt(saved.settings.paths, 9, 10) = "\\LAST\\";
    // Bytes a hand-edited file may hold, and a line far longer than any field.
    Shell::PathAt(saved.settings.paths, 2, 1) = std::string("\x01\x00\x1B[31M\xE9\xFF\\", 10);
    Shell::PathAt(saved.settings.paths, 2, 2) = std::string(5000, 'Q') + "\\";
    Shell::SaveParameterFile(saved.settings);

    std::vector<std::string> lines = SplitCrLf(ReadWholeFile("VELM.PRM"));
    ASSERT_EQ(lines.size(), 98u);
    EXPECT_EQ(lines[6], ",&\"" + std::string(12, ' '));
    EXPECT_EQ(lines[7], "C:\\OUT\\");
    EXPECT_EQ(lines[8], ".\\");
    EXPECT_EQ(lines[17], "C:\\MM,1\\");
    EXPECT_EQ(lines[8 + 42], "\"QUOTED\"\\");
    EXPECT_EQ(lines[97], "\\LAST\\");

    // Loads into a fresh state that holds only defaults, so equal values can have come only from
    // the file.
    Shell::ProgramState loaded = StateFor(profile);
    Shell::LoadParameterFile(loaded.settings);
    EXPECT_EQ(loaded.settings.optionValues, saved.settings.optionValues);
    EXPECT_EQ(loaded.settings.paths.OutputPath, saved.settings.paths.OutputPath);
    for (int page = 1; page <= Shell::PathPages; ++page)
        for (int row = 1; row <= Shell::PathRows; ++row)
            EXPECT_EQ(Shell::PathAt(loaded.settings.paths, page, row), Shell::PathAt(saved.settings.paths, page, row));
    EXPECT_FALSE(FileExists("VELM.PRM.NEW"));
}

// Paths are brought to one form on loading, capitals with backslashes, so a file edited by hand
// may use either slash and either case. The list is then filled with empty lines to the full 97.
TEST(ParameterFile, LoadUpperCasesPathsAndReadsSlashAsBackslash) {
    ScratchDirectory scratch;
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    std::vector<std::string> lines = {"y", "N", "N", "N", "N", "N", "c:/out/"};
    lines.push_back(".\\recipes\\");
    lines.push_back("/home/ann/mm/");
    lines.resize(97);
    WriteWholeFile("PONR.PRM", JoinCrLf(lines));
    Shell::ProgramState state = StateFor(profile);
    Shell::LoadParameterFile(state.settings);
    EXPECT_EQ(state.settings.optionValues[0], "Y");  // a lower-case y is read as Y
    EXPECT_EQ(state.settings.paths.OutputPath, "C:\\OUT\\");
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 1), ".\\RECIPES\\");
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 2), "\\HOME\\ANN\\MM\\");
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 3), "");
}

// The list is padded to 15 characters but not cut to 15: the last case has 17 letters and keeps
// them all.
TEST(ParameterFile, FilterCharactersArePaddedToFifteen) {
    const struct {
        std::string line;
        std::string loaded;
    } cases[] = {
        {"", std::string(15, ' ')},
        {"&", "&" + std::string(14, ' ')},
        {",&", ",&" + std::string(13, ' ')},
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ"},  // longer stays as it is
    };
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        std::vector<std::string> lines = {"N", "Y", "N", "N", "N", "N", c.line, ".\\"};
        lines.resize(98);
        WriteWholeFile("VELM.PRM", JoinCrLf(lines));
        Shell::ProgramState state = StateFor(profile);
        Shell::LoadParameterFile(state.settings);
        EXPECT_EQ(state.settings.optionValues[6], c.loaded) << "line \"" << c.line << "\"";
        // The output path is on the next line, so this also shows that an empty or overlong
        // character list does not shift the lines after it.
        EXPECT_EQ(state.settings.paths.OutputPath, ".\\");
    }
}

TEST(ParameterFile, ExtraLinesAreIgnoredAndDisappearAtTheNextSave) {
    ScratchDirectory scratch;
    Shell::ProgramProfile profile = Zapper::TazorinProfile();
    std::vector<std::string> lines = {"N", "Y", "N", "N", "Y", "N", ".\\"};
    lines.resize(97);
    lines[96] = "C:\\NINETY\\";
    lines.push_back("EXTRA ONE");
    lines.push_back("EXTRA TWO");
    WriteWholeFile("TAZO.PRM", JoinCrLf(lines));
    Shell::ProgramState state = StateFor(profile);
    Shell::LoadParameterFile(state.settings);
    EXPECT_EQ(Shell::PathAt(state.settings.paths, 9, 10), "C:\\NINETY\\");
    Shell::SaveParameterFile(state.settings);
    // Takes the two extra lines off again, which gives the file that the save should write. The
    // values are already in the form that loading produces, so nothing else differs.
    lines.resize(97);
    EXPECT_EQ(ReadWholeFile("TAZO.PRM"), JoinCrLf(lines));
}

// A file edited by hand that ends early keeps what it holds: missing path
// lines are empty, a missing option takes its default.
TEST(ParameterFile, FileThatEndsEarlyKeepsTheLinesItHas) {
    const std::vector<std::string> velmoraDefaults = Sorter::VelmoraProfile().defaultOptionValues;
    const std::string blanks(15, ' ');
    const struct {
        const char* name;
        std::vector<std::string> lines;    // the file
        std::vector<std::string> options;  // loaded option values
        std::string output;                // loaded output path
        // The four places are the first two paths, the one just after the twenty-five paths of the
        // fourth case, and the very last. Path 26 is page 3, row 6, since 2 * 10 + 6 = 26.
        std::vector<std::string> paths;    // loaded paths 1, 2, 26 and 90
    } cases[] = {
        {"no line at all", {}, velmoraDefaults, "", {"", "", "", ""}},
        {"five options", {"Y", "N", "Y", "Y", "Y"}, {"Y", "N", "Y", "Y", "Y", "N", blanks}, "", {"", "", "", ""}},
        {"options and output path",
         {"Y", "Y", "N", "N", "N", "Y", "&", "c:\\out\\"},
         {"Y", "Y", "N", "N", "N", "Y", "&" + std::string(14, ' ')},
         "C:\\OUT\\",
         {"", "", "", ""}},
        {"twenty-five paths without the 65 empty lines",
         {"N", "Y", "N", "N", "N", "N", "", ".\\", "a\\", "b\\", "c\\", "d\\", "e\\", "f\\", "g\\", "h\\", "i\\",
          "j\\", "k\\", "l\\", "m\\", "n\\", "o\\", "p\\", "q\\", "r\\", "s\\", "t\\", "u\\", "v\\", "w\\", "x\\",
          "y\\"},
         velmoraDefaults,
         ".\\",
         {"A\\", "B\\", "", ""}},
        {"bad yes/no values take their defaults",
         {"yes", "", "Y", "N ", "X", "N", "abc", ".\\", "main\\"},
         {"N", "Y", "Y", "N", "N", "N", "abc" + std::string(12, ' ')},
         ".\\",
         {"MAIN\\", "", "", ""}},
        {"one line short of full length",
         Resized({"N", "Y", "N", "N", "N", "N", "", ".\\", "MAIN\\"}, 97),
         velmoraDefaults,
         ".\\",
         {"MAIN\\", "", "", ""}},
    };
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        const std::vector<std::string>& lines = c.lines;
        WriteWholeFile("VELM.PRM", JoinCrLf(lines));
        Shell::ProgramState state = StateFor(profile);
        Shell::LoadParameterFile(state.settings);
        EXPECT_EQ(state.settings.optionValues, c.options);
        EXPECT_EQ(state.settings.paths.OutputPath, c.output);
        EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 1), c.paths[0]);
        EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 2), c.paths[1]);
        EXPECT_EQ(Shell::PathAt(state.settings.paths, 3, 6), c.paths[2]);
        EXPECT_EQ(Shell::PathAt(state.settings.paths, 9, 10), c.paths[3]);
        // The start-up leaves such a file alone (an empty one it fills with
        // the defaults).
        if (lines.empty()) continue;
        // The loaded state now has values for the missing lines, but the start-up does not write
        // them back. The file keeps its short form until something saves it.
        Shell::EnsureParameterFile(state.settings);
        EXPECT_EQ(ReadWholeFile("VELM.PRM"), JoinCrLf(lines));
    }
    // The twenty-five paths all come through.
    ScratchDirectory scratch;
    std::vector<std::string> lines = {"N", "Y", "N", "N", "N", "N", "", ".\\"};
    for (int n = 1; n <= 25; ++n) lines.push_back("DB" + std::to_string(n) + "\\");
    WriteWholeFile("VELM.PRM", JoinCrLf(lines));
    Shell::ProgramState state = StateFor(profile);
    Shell::LoadParameterFile(state.settings);
    // Entry n is turned into a page and a row, both counted from 1: entry 25 is page 3, row 5, and
    // entry 26, the first empty one, is page 3, row 6.
    for (int n = 1; n <= 90; ++n)
        EXPECT_EQ(Shell::PathAt(state.settings.paths, (n - 1) / 10 + 1, (n - 1) % 10 + 1),
                  n <= 25 ? "DB" + std::to_string(n) + "\\" : "")
            << "entry " << n;
}

// A yes/no line written by hand in lower case is read as the capital: only
// "y" and "n" themselves; any other text still takes the default, and the
// character list keeps its case.
TEST(ParameterFile, YesNoLinesAreReadInEitherCase) {
    const std::string blanks(14, ' ');
    const struct {
        const char* name;
        // Each case holds its own profile, because the state built from it keeps a pointer and the
        // three programs differ in their option lines.
        Shell::ProgramProfile profile;
        std::vector<std::string> lines;
        std::vector<std::string> options;
    } cases[] = {
        {"pondrel, a hand-written n on line 2", Checker::PondrelProfile(), {"N", "n", "N", "N", "N", "N"},
         {"N", "N", "N", "N", "N", "N"}},
        {"tazorin, every line in lower case", Zapper::TazorinProfile(), {"y", "n", "y", "y", "n", "y"},
         {"Y", "N", "Y", "Y", "N", "Y"}},
        {"velmora, the character list keeps its case", Sorter::VelmoraProfile(), {"y", "n", "y", "N", "Y", "y", "y"},
         {"Y", "N", "Y", "N", "Y", "Y", "y" + blanks}},
        {"other texts take the default", Sorter::VelmoraProfile(), {" y", "n ", "yes", "no", "\ty", "Yy", "n"},
         {"N", "Y", "N", "N", "N", "N", "n" + blanks}},
    };
    // In the last case " y" gives N and "n " gives Y, the defaults of those lines. A reader that
    // trimmed blanks first would give the opposite for both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        std::vector<std::string> lines = c.lines;
        lines.push_back(".\\");
        WriteWholeFile(c.profile.parameterFileName, JoinCrLf(lines));
        Shell::ProgramState state = StateFor(c.profile);
        Shell::LoadParameterFile(state.settings);
        EXPECT_EQ(state.settings.optionValues, c.options);
        // Saved, the file holds the capitals.
        Shell::SaveParameterFile(state.settings);
        // The saved file has all of its lines, so it is cut to the option lines before the
        // comparison.
        EXPECT_EQ(Resized(SplitCrLf(ReadWholeFile(c.profile.parameterFileName)), c.options.size()), c.options);
    }
}

// A parameter file that is a symbolic link: the save writes nothing through
// it and leaves the link as it is, and throws error 75 naming the parameter
// file, with the cause that says the settings were not saved. The start-up
// reads through a link to a file that holds the settings; one that leads
// nowhere, or to an empty file, it does not replace with the defaults.
TEST(ParameterFile, ASymbolicLinkIsNeverWrittenThrough) {
    // A complete file of 98 lines. The first option is Y where the default is N, which lets the
    // test tell values read through the link from defaults.
    const std::string saved = JoinCrLf(Resized({"Y", "Y", "N", "N", "N", "N", "", ".\\", "MAIN\\"}, 98));
    const struct {
        const char* name;
        bool targetThere;  // the link leads to a file
        std::string bytes;  // what that file holds
    } cases[] = {
        {"a link to a file of settings", true, saved},
        {"a link to an empty file", true, ""},
        {"a link that leads nowhere", false, ""},
    };
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        std::filesystem::create_directory("ELSEWHERE");
        const std::string target = "ELSEWHERE/SETTINGS";
        if (c.targetThere) WriteWholeFile(target, c.bytes);
        // The target is a relative path, which the system resolves from the directory that holds
        // the link, here the scratch directory.
        ASSERT_EQ(::symlink(target.c_str(), "VELM.PRM"), 0);
        // Checks that the link is still a link with the same target, and that the target has its
        // old bytes. Where the link leads nowhere, the target must not have appeared, since
        // opening such a link for creation would make the file it names.
        auto expectUntouched = [&] {
            EXPECT_TRUE(std::filesystem::is_symlink("VELM.PRM"));
            EXPECT_EQ(std::filesystem::read_symlink("VELM.PRM").string(), target);
            if (c.targetThere) {
                EXPECT_EQ(ReadWholeFile(target), c.bytes);
            } else {
                EXPECT_FALSE(std::filesystem::exists(target));
            }
            EXPECT_FALSE(FileExists("VELM.PRM.NEW"));
        };
        // Runs one write that has to fail, checks the error, and then checks that nothing on disk
        // has changed. A write that returns normally counts as a test failure.
        auto expectRefused = [&](const std::function<void()>& write) {
            try {
                write();
                ADD_FAILURE() << "written";
            } catch (const Platform::RunTimeError& error) {
                EXPECT_EQ(error.number, Platform::ErrorPathFileAccess);
                EXPECT_EQ(error.path, "VELM.PRM");
                EXPECT_EQ(error.cause, Platform::FailureCause::SymbolicLink);
            }
            expectUntouched();
        };
        Shell::ProgramState state = StateFor(profile);
        // Both the empty target and the missing one have no bytes here, and in both the start-up
        // finds no settings and tries to write the defaults. A target with settings gives it
        // nothing to write, so the link is simply read.
        if (c.bytes.empty()) {
            // The start-up would write the defaults.
            expectRefused([&] { Shell::EnsureParameterFile(state.settings); });
        } else {
            Shell::EnsureParameterFile(state.settings);
            expectUntouched();
            Shell::LoadParameterFile(state.settings);
            EXPECT_EQ(state.settings.optionValues[0], "Y");
            EXPECT_EQ(Shell::PathAt(state.settings.paths, 1, 1), "MAIN\\");
        }
        // Changes a path so that a save through the link would show in the target's bytes. This
        // save is refused in all three cases, also where the start-up was content with the link.
        Shell::PathAt(state.settings.paths, 1, 2) = "C:\\CHANGED\\";
        expectRefused([&] { Shell::SaveParameterFile(state.settings); });
    }
}

// Whichever step of the save fails, the failure names the parameter file,
// not its temporary: the error report shows that name on row 9.
TEST(ParameterFile, AFailedSaveNamesTheParameterFile) {
    // The rename is reported to the hook under its destination, so it is listed with PONR.PRM,
    // while the calls that prepare the new file carry the name of the temporary.
    const struct {
        Platform::FileCall call;
        const char* hostPath;
        int errorNumber;
    } cases[] = {
        {Platform::FileCall::Open, "PONR.PRM.NEW", EACCES},
        {Platform::FileCall::Write, "PONR.PRM.NEW", ENOSPC},
        {Platform::FileCall::Sync, "PONR.PRM.NEW", EIO},
        {Platform::FileCall::Close, "PONR.PRM.NEW", EIO},
        {Platform::FileCall::Rename, "PONR.PRM", EACCES},
        {Platform::FileCall::Open, "PONR.PRM", EACCES},
    };
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    // Runs the six failures twice: once with a save over an existing file, and once with the
    // start-up writing the first file, which goes through the same steps.
    for (bool fileThere : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.hostPath) + (fileThere ? ", over a file" : ", the first one"));
            ScratchDirectory scratch;
            FaultHookReset reset;
            Shell::ProgramState state = StateFor(profile);
            // The file is created before the hook is set, so that the injected error meets the
            // second write and not this one.
            if (fileThere) Shell::EnsureParameterFile(state.settings);
            Platform::SetFaultHook([&](Platform::FileCall call, const std::string& hostPath) {
                return call == c.call && hostPath == c.hostPath ? c.errorNumber : 0;
            });
            try {
                if (fileThere)
                    Shell::SaveParameterFile(state.settings);
                else
                    Shell::EnsureParameterFile(state.settings);
                // Only a file that is there is opened before the temporary.
                EXPECT_TRUE(!fileThere && std::string(c.hostPath) == "PONR.PRM" && c.call == Platform::FileCall::Open);
            } catch (const Platform::RunTimeError& error) {
                EXPECT_EQ(error.path, "PONR.PRM");
            }
            Platform::SetFaultHook(nullptr);
            // Holds for each step, from an open that never made the temporary to a rename that
            // failed with the temporary complete.
            EXPECT_FALSE(FileExists("PONR.PRM.NEW"));
        }
}

// Only the start-up creates a missing file. Loading reports it as an error and does not fall back
// to defaults, as it does for a file that is there but ends early.
TEST(ParameterFile, MissingFileOnLoadIsFileNotFound) {
    ScratchDirectory scratch;
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    Shell::ProgramState state = StateFor(profile);
    try {
        Shell::LoadParameterFile(state.settings);
        ADD_FAILURE();
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, Platform::ErrorFileNotFound);
    }
}

// Each case pairs a system error with the run-time error it has to become: ENOSPC with disk full,
// EIO with device I/O and EACCES with permission denied.
TEST(ParameterFile, FailedSaveLeavesThePreviousFileWhole) {
    const struct {
        Platform::FileCall call;
        int errorNumber;
        int expected;
    } cases[] = {
        {Platform::FileCall::Write, ENOSPC, Platform::ErrorDiskFull},
        {Platform::FileCall::Sync, EIO, Platform::ErrorDeviceIo},
        {Platform::FileCall::Rename, EACCES, Platform::ErrorPermissionDenied},
    };
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        FaultHookReset reset;
        Shell::ProgramState state = StateFor(profile);
        Shell::EnsureParameterFile(state.settings);
        const std::string before = ReadWholeFile("PONR.PRM");
        Shell::PathAt(state.settings.paths, 1, 1) = "C:\\CHANGED\\";
        // The path is ignored, so the first call of the given kind fails. For Sync that is the one
        // on the temporary, before the rename, which is why the previous file must still be whole.
        Platform::SetFaultHook([&](Platform::FileCall call, const std::string&) {
            return call == c.call ? c.errorNumber : 0;
        });
        try {
            Shell::SaveParameterFile(state.settings);
            ADD_FAILURE() << "save succeeded";
        } catch (const Platform::RunTimeError& error) {
            EXPECT_EQ(error.number, c.expected);
        }
        Platform::SetFaultHook(nullptr);
        EXPECT_EQ(ReadWholeFile("PONR.PRM"), before);
        EXPECT_FALSE(FileExists("PONR.PRM.NEW"));
    }
}

// The save's calls in order: the temporary written, synced, closed and
// renamed over the file, and then the directory synced (asked about with
// the file's own name, as the rename is).
TEST(ParameterFile, SaveSyncsTheDirectoryAfterTheRename) {
    ScratchDirectory scratch;
    FaultHookReset reset;
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    Shell::ProgramState state = StateFor(profile);
    Shell::EnsureParameterFile(state.settings);
    std::vector<std::string> calls;
    Platform::SetFaultHook([&](Platform::FileCall call, const std::string& hostPath) {
        // The names are picked by the number of the call, so their order has to match the order of
        // the FileCall values. A value added in the middle would shift the names after it.
        static const char* const names[] = {"Open", "Read", "Write", "Sync", "Close",
                                            "Delete", "Rename", "Link", "Stat", "Access"};
        // Stat calls are left out, so the expected sequence does not depend on how often the save
        // asks about a file.
        if (call != Platform::FileCall::Stat) calls.push_back(std::string(names[static_cast<int>(call)]) + " " + hostPath);
        return 0;
    });
    Shell::SaveParameterFile(state.settings);
    Platform::SetFaultHook(nullptr);
    // The existing file is opened and closed first because a rename needs rights only on the
    // directory and would replace even a read-only file. The temporary is synced before the
    // rename, so that the name never moves to data that has not been written out.
    EXPECT_EQ(calls, (std::vector<std::string>{"Open VELM.PRM", "Close VELM.PRM", "Open VELM.PRM.NEW",
                                               "Write VELM.PRM.NEW", "Sync VELM.PRM.NEW", "Close VELM.PRM.NEW",
                                               "Rename VELM.PRM", "Sync VELM.PRM"}));
    EXPECT_FALSE(FileExists("VELM.PRM.NEW"));
}

// Whichever call of the save fails, no temporary is left and the file is
// whole: the previous one, or the new one when only the directory's sync
// after the rename failed. An ending on a signal while the temporary
// exists removes it too (what the handler does, done where the write is).
TEST(ParameterFile, NoTemporaryIsLeftWhateverTheEnding) {
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    // The numbers 1 to 8 stand for the eight calls of a save over an existing file: open and close
    // of the file, open, write, sync and close of the temporary, the rename, and the sync of the
    // directory.
    for (int failing = 1; failing <= 8; ++failing) {
        SCOPED_TRACE("call " + std::to_string(failing));
        ScratchDirectory scratch;
        FaultHookReset reset;
        Shell::ProgramState state = StateFor(profile);
        Shell::EnsureParameterFile(state.settings);
        const std::string before = ReadWholeFile("PONR.PRM");
        Shell::PathAt(state.settings.paths, 1, 1) = "C:\\CHANGED\\";
        int calls = 0;
        // Stat serves as "nothing has failed yet", since the hook below never lets a Stat call
        // fail.
        Platform::FileCall failed = Platform::FileCall::Stat;
        Platform::SetFaultHook([&](Platform::FileCall call, const std::string&) {
            // The order of the two tests matters: a Stat call returns before the counter is
            // raised, so only the other calls are numbered.
            if (call == Platform::FileCall::Stat || ++calls != failing) return 0;
            failed = call;
            return EIO;
        });
        EXPECT_THROW(Shell::SaveParameterFile(state.settings), Platform::RunTimeError);
        Platform::SetFaultHook(nullptr);
        EXPECT_FALSE(FileExists("PONR.PRM.NEW"));
        // Call 8 comes after the rename, so the save still throws but the new path is already in
        // the file. For calls 1 to 7 the old bytes must be there.
        if (failing == 8) {
            EXPECT_EQ(failed, Platform::FileCall::Sync);
            EXPECT_NE(ReadWholeFile("PONR.PRM").find("C:\\CHANGED\\"), std::string::npos);
        } else {
            EXPECT_EQ(ReadWholeFile("PONR.PRM"), before);
        }
    }
    ScratchDirectory scratch;
    FaultHookReset reset;
    Shell::ProgramState state = StateFor(profile);
    // Both start with the value that fails the test, so a hook that never reaches the write cannot
    // let it pass.
    bool existed = false, left = true;
    Platform::SetFaultHook([&](Platform::FileCall call, const std::string& hostPath) {
        if (call != Platform::FileCall::Write || hostPath != "PONR.PRM.NEW") return 0;
        existed = FileExists("PONR.PRM.NEW");
        // Runs the cleanup in the middle of the write, while the temporary is still registered,
        // and looks for the file directly before and after. The EIO returned below then ends the
        // save in the ordinary way, which must cope with a temporary that is already gone.
        Platform::RunCleanupEntries();
        left = FileExists("PONR.PRM.NEW");
        return EIO;
    });
    EXPECT_THROW(Shell::EnsureParameterFile(state.settings), Platform::RunTimeError);
    EXPECT_TRUE(existed);
    EXPECT_FALSE(left);
    // This was the first save in an empty directory and the rename was never reached, so no
    // parameter file may exist.
    EXPECT_FALSE(FileExists("PONR.PRM"));
}

TEST(ParameterFile, ReadOnlyFileStaysUnchanged) {
    ScratchDirectory scratch;
    FaultHookReset reset;
    Shell::ProgramProfile profile = Zapper::TazorinProfile();
    Shell::ProgramState state = StateFor(profile);
    Shell::EnsureParameterFile(state.settings);
    const std::string before = ReadWholeFile("TAZO.PRM");
    state.settings.optionValues[0] = "Y";
    // The file itself refuses writing (as a read-only file does, even for root).
    Platform::SetFaultHook([](Platform::FileCall call, const std::string& hostPath) {
        // Compares only the last 8 characters, which matches the file under any directory but not
        // TAZO.PRM.NEW. The size test comes first because size() - 8 would wrap round for a
        // shorter path.
        bool parameterFile = hostPath.size() >= 8 && hostPath.compare(hostPath.size() - 8, 8, "TAZO.PRM") == 0;
        return call == Platform::FileCall::Open && parameterFile ? EACCES : 0;
    });
    // The refused open has to stop the save before the temporary takes the file's place, because
    // the hook lets all other calls through.
    EXPECT_THROW(Shell::SaveParameterFile(state.settings), Platform::RunTimeError);
    Platform::SetFaultHook(nullptr);
    EXPECT_EQ(ReadWholeFile("TAZO.PRM"), before);
}

// The name is looked up without regard to case, and the save goes to the name found on disk.
// Writing to VELM.PRM instead would leave two parameter files side by side on a case-sensitive
// file system.
TEST(ParameterFile, ExistingFileOfOtherCaseIsReplacedNotDoubled) {
    ScratchDirectory scratch;
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    std::vector<std::string> lines = {"Y", "Y", "N", "N", "N", "N", "", ".\\"};
    lines.resize(98);
    WriteWholeFile("velm.prm", JoinCrLf(lines));
    Shell::ProgramState state = StateFor(profile);
    Shell::EnsureParameterFile(state.settings);
    Shell::LoadParameterFile(state.settings);
    EXPECT_EQ(state.settings.optionValues[0], "Y");
    state.settings.optionValues[0] = "N";
    Shell::SaveParameterFile(state.settings);
    EXPECT_FALSE(FileExists("VELM.PRM"));
    EXPECT_EQ(SplitCrLf(ReadWholeFile("velm.prm"))[0], "N");
}

// The settings are saved and section 3000 is reached in both runs; a requested abort changes only
// the return value to false.
TEST(RunDriverStart, SavesAndReportsWhetherToGoOn) {
    Shell::ProgramProfile profile = Checker::PondrelProfile();
    for (bool abort : {false, true}) {
        ScratchDirectory scratch;
        Shell::ProgramState state = StateFor(profile);
        Shell::PathAt(state.settings.paths, 2, 1) = "C:\\MM\\";
        state.marks.AbortRequested = abort;
        EXPECT_EQ(Shell::BeginRunDriver(state), !abort);
        EXPECT_EQ(state.marks.Section, 3000);
        EXPECT_EQ(SplitCrLf(ReadWholeFile("PONR.PRM"))[6 + 1 + 10], "C:\\MM\\");
    }
}

// A parameter file that is a symbolic link is not saved, and the failure
// goes on from the run driver's start, in section 1111, to the error report.
TEST(RunDriverStart, ASymbolicLinkIsNotAbsorbed) {
    ScratchDirectory scratch;
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    WriteWholeFile("SETTINGS", "kept");
    ASSERT_EQ(::symlink("SETTINGS", "VELM.PRM"), 0);
    Shell::ProgramState state = StateFor(profile);
    try {
        Shell::BeginRunDriver(state);
        ADD_FAILURE() << "the run went on";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.cause, Platform::FailureCause::SymbolicLink);
    }
    EXPECT_EQ(state.marks.Section, 1111);
    EXPECT_EQ(ReadWholeFile("SETTINGS"), "kept");
}

// A full disk does not stop the run: the error number is kept in LastError, the function still
// returns true and the section moves on to 3000. The settings stay in memory only, and neither the
// file nor its temporary is left on disk.
TEST(RunDriverStart, SaveFailureIsAbsorbed) {
    ScratchDirectory scratch;
    FaultHookReset reset;
    Shell::ProgramProfile profile = Sorter::VelmoraProfile();
    Shell::ProgramState state = StateFor(profile);
    Platform::SetFaultHook([](Platform::FileCall call, const std::string&) {
        return call == Platform::FileCall::Write ? ENOSPC : 0;
    });
    EXPECT_TRUE(Shell::BeginRunDriver(state));
    EXPECT_EQ(state.marks.LastError, Platform::ErrorDiskFull);
    EXPECT_EQ(state.marks.Section, 3000);
    Platform::SetFaultHook(nullptr);
    EXPECT_FALSE(FileExists("VELM.PRM"));
    EXPECT_FALSE(FileExists("VELM.PRM.NEW"));
}

}  // namespace
