// The path screen and the options screen of the real programs under a
// pseudo-terminal, driven with the key sequences of xterm and of the Linux
// console: typing Linux and DOS paths, the validation messages, paging past
// ten entries, insert and delete, help, defaults, the way between the two
// screens and the abort. Afterwards the parameter file holds what the
// screens showed, and the path checks have left no file anywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::PtyTerminal;

constexpr int Rows = 26;  // one more than the screen: the cursor put below it at the end does not scroll

// Key sequences as two kinds of terminal send them.
struct KeyForms {
    const char* name;
    std::string up, home, end, pageUp, pageDown, insert, del, f1, f5, f9, backspace, shiftTab;
};

const KeyForms Xterm{"xterm",   "\x1BOA",   "\x1B[H",   "\x1B[F",   "\x1B[5~", "\x1B[6~", "\x1B[2~",
                     "\x1B[3~", "\x1BOP",   "\x1B[15~", "\x1B[20~", "\x7F",    "\x1B[Z"};
const KeyForms LinuxConsole{"linux",    "\x1B[A",   "\x1B[1~",  "\x1B[4~", "\x1B[5~", "\x1B[6~", "\x1B[2~",
                            "\x1B[3~",  "\x1B[[A",  "\x1B[[E",  "\x1B[20~", "\x08",   "\x1B[Z"};

void PrintTo(const KeyForms& forms, std::ostream* os) { *os << forms.name; }

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The DOS form the table holds for a host directory typed as a Linux path.
std::string DosForm(const std::string& hostPath) {
    std::string text = Upper(hostPath);
    for (char& c : text)
        if (c == '/') c = '\\';
    return text + "\\";
}

std::set<std::string> Listing(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        names.insert(std::filesystem::relative(entry.path(), directory).string());
    return names;
}

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", start)) {
        lines.push_back(bytes.substr(start, at - start));
        start = at + 2;
    }
    return lines;
}

struct Session {
    PtyTerminal terminal;
    // Sends keys and waits until the row shows the text.
    ::testing::AssertionResult Expect(const std::string& keys, int row, const std::string& text) {
        TestSupport::SendKeys(terminal, keys);
        if (TestSupport::WaitForRowText(terminal, row, text)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "row " << row << " never showed \"" << text << "\" after keys\n"
                                             << TestSupport::ScreenText(terminal);
    }
    void Send(const std::string& keys) {
        TestSupport::SendKeys(terminal, keys);
        TestSupport::WaitForQuiet(terminal, 0.05);
    }
    std::string Row(int row) { return TestSupport::RowBytes(terminal, row); }
};

void MakeDatabase(const std::string& hostDirectory) {
    TestSupport::WriteIndex(hostDirectory, {TestSupport::MakeHeader(), TestSupport::MakeRecord("Soup", {"Soups"})});
}

class ScreensEndToEnd : public ::testing::TestWithParam<KeyForms> {};

TEST_P(ScreensEndToEnd, VelmoraPathsAndOptionsAreSavedAsShown) {
    const KeyForms& k = GetParam();
    TestSupport::ScratchDirectory scratch;
    const std::string here = scratch.path;
    MakeDatabase(here + "/mm");
    MakeDatabase(here + "/mm2");
    std::filesystem::create_directories(here + "/empty");
    std::filesystem::create_directories(here + "/out");
    for (int n = 1; n <= 11; ++n) MakeDatabase(here + "/d" + std::to_string(n));
    const std::set<std::string> before = Listing(here);
    const std::string out = DosForm(here + "/out");
    const std::string mm = DosForm(here + "/mm");
    const std::string mm2 = "C:" + DosForm(here + "/mm2");
    ASSERT_LE(out.size(), 43u) << "the scratch path fits the output field";

    Session s;
    ASSERT_TRUE(TestSupport::StartProgram(s.terminal, TestSupport::ProgramPath("velmora"), here, {}, Rows));
    ASSERT_TRUE(TestSupport::WaitForText(s.terminal, "Press any key")) << TestSupport::ScreenText(s.terminal);
    ASSERT_TRUE(s.Expect(" ", 6, "Output from Velmora:         [TITLES.TXT in current directory]"));
    ASSERT_TRUE(s.Expect("", 9, "Database File  1:  [Please enter at least one database location]"));

    // A Linux path for the output, a Linux path and a DOS path for databases.
    ASSERT_TRUE(s.Expect(here + "/out\t", 25, "<F3>=Output Window"));
    ASSERT_EQ(s.Row(6).substr(31, out.size()), out);
    ASSERT_TRUE(s.Expect(here + "/mm\t", 10, "Database File  2:"));
    ASSERT_EQ(s.Row(9).substr(23, mm.size()), mm);
    std::string dosTyped = "C:" + here + "\\mm2";
    for (char& c : dosTyped)
        if (c == '/') c = '\\';
    ASSERT_TRUE(s.Expect(dosTyped + "\t", 11, "Database File  3:"));
    ASSERT_EQ(s.Row(10).substr(23, mm2.size()), mm2);

    // The three messages, each keeping the cursor on its entry.
    ASSERT_TRUE(s.Expect("nowhere\t", 11, "NOWHERE\\"));
    ASSERT_TRUE(TestSupport::WaitForRowText(s.terminal, 11, "[Path not found]"));
    EXPECT_EQ(s.Row(11).substr(59, 16), "[Path not found]");
    std::string erase;
    for (int i = 0; i < 8; ++i) erase += k.backspace;
    ASSERT_TRUE(s.Expect(erase + "empty\t", 11, "[INDEX.MME not found in this path]"));
    EXPECT_EQ(s.Row(11).substr(41, 34), "[INDEX.MME not found in this path]");
    ASSERT_TRUE(s.Expect(here + "/mm\t", 11, "[Duplicate Path]"));
    EXPECT_EQ(s.Row(11).substr(59, 16), "[Duplicate Path]");
    EXPECT_EQ(s.Row(9).substr(59, 16), "[Duplicate Path]") << "not before the row is drawn again";
    ASSERT_TRUE(s.Expect("d1\t", 12, "Database File  4:"));
    EXPECT_EQ(s.Row(11).substr(23, 10), "D1\\       ");

    // Past ten entries onto page 2.
    for (int n = 2; n <= 8; ++n) s.Send("d" + std::to_string(n) + "\t");
    ASSERT_TRUE(TestSupport::WaitForRowText(s.terminal, 9, "Database File 11:")) << TestSupport::ScreenText(s.terminal);
    s.Send("d9\td10\t");
    ASSERT_TRUE(s.Expect("d11\t", 12, "Database File 14:"));
    ASSERT_TRUE(s.Expect(k.pageUp, 9, "Database File  1:"));
    ASSERT_TRUE(s.Expect(k.pageDown, 11, "Database File 13: D11\\"));

    // Delete the last entry, insert a gap before D10 and fill it with D11.
    ASSERT_TRUE(s.Expect(k.del, 10, "Database File 12: D10\\"));
    ASSERT_TRUE(TestSupport::WaitForRowText(s.terminal, 11, "                                "));
    ASSERT_TRUE(s.Expect(k.insert, 11, "Database File 13: D10\\"));
    ASSERT_TRUE(s.Expect("d11\t", 10, "Database File 12: D11\\"));

    // Home, End, help.
    ASSERT_TRUE(s.Expect(k.home, 9, "Database File  1: " + mm));
    ASSERT_TRUE(s.Expect(k.end, 11, "Database File 13: D10\\"));
    ASSERT_TRUE(s.Expect(k.f1, 11, "You can process up to 90 databases."));
    ASSERT_TRUE(s.Expect("x", 6, "Output from Velmora:"));

    // The options screen: Y, help with the value and the output path,
    // defaults, the exclusive pair, back to the paths and again.
    ASSERT_TRUE(s.Expect(k.f5, 4, "Please fill in the following parameters:"));
    ASSERT_TRUE(s.Expect("y", 9, "of recipes ?   : <Y>"));
    ASSERT_TRUE(s.Expect(k.up + k.f1, 9, "Generate and keep a sorted list of recipes ?   : <Y>"));
    EXPECT_NE(s.Row(13).find(out + "TITLES.TXT."), std::string::npos) << TestSupport::ScreenText(s.terminal);
    ASSERT_TRUE(s.Expect(" ", 4, "Please fill in the following parameters:"));
    ASSERT_TRUE(s.Expect(k.f9, 9, "of recipes ?   : <N>"));
    ASSERT_TRUE(s.Expect("y\t", 9, "of recipes ?   : <Y>"));
    ASSERT_TRUE(s.Expect("y", 12, "?" + std::string(34, ' ') + ": <Y>"));
    ASSERT_TRUE(s.Expect("y", 12, "?" + std::string(34, ' ') + ": <N>")) << "Y on field 4 clears field 3 at once";
    ASSERT_TRUE(s.Expect(k.shiftTab + "\t\t\t&~", 18, "<&~_"));
    ASSERT_TRUE(s.Expect("\t", 18, "<&~             >"));
    ASSERT_TRUE(s.Expect(k.f5, 6, "Output from Velmora:"));
    ASSERT_TRUE(s.Expect(k.f5, 4, "Please fill in the following parameters:"));
    TestSupport::SendKeys(s.terminal, "\x1B");
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(s.terminal, 10);
    ASSERT_TRUE(end.exited) << TestSupport::ScreenText(s.terminal);
    EXPECT_EQ(end.code, 0);

    std::vector<std::string> expected = {"Y", "Y", "N", "Y", "N", "N", "&~" + std::string(13, ' '), out, mm, mm2};
    for (const char* path : {"EMPTY\\", "D1\\", "D2\\", "D3\\", "D4\\", "D5\\", "D6\\", "D7\\", "D8\\", "D9\\", "D11\\", "D10\\"})
        expected.push_back(path);
    // "EMPTY\" stayed in error only until the duplicate replaced it.
    expected.erase(expected.begin() + 10);
    expected.resize(98);
    EXPECT_EQ(Lines(TestSupport::ReadWholeFile(here + "/VELM.PRM")), expected);
    std::set<std::string> after = before;
    after.insert("VELM.PRM");
    EXPECT_EQ(Listing(here), after) << "no test file left anywhere";
}

TEST_P(ScreensEndToEnd, FailedF5ShowsTheRowThreeMessageAndF9Repairs) {
    const KeyForms& k = GetParam();
    TestSupport::ScratchDirectory scratch;
    const std::string here = scratch.path;
    Session s;
    ASSERT_TRUE(TestSupport::StartProgram(s.terminal, TestSupport::ProgramPath("pondrel"), here, {}, Rows));
    ASSERT_TRUE(TestSupport::WaitForText(s.terminal, "Press any key")) << TestSupport::ScreenText(s.terminal);
    ASSERT_TRUE(s.Expect(" ", 6, "Output from Pondrel:"));
    ASSERT_TRUE(s.Expect(k.f5, 3, "You can not proceed until all path errors have been corrected!"));
    EXPECT_NE(s.Row(9).find("[INDEX.MME not found in this path]"), std::string::npos);
    // An output path in error stops F5 first; Insert there empties it, which
    // the check turns into ".\".
    ASSERT_TRUE(s.Expect(k.f9, 9, "Database File  1:  [Please enter at least one database location]"));
    ASSERT_TRUE(s.Expect("nowhere" + k.f5, 6, " [Path not found]"));
    EXPECT_EQ(s.Row(6).substr(59, 17), " [Path not found]");
    EXPECT_NE(s.Row(3).find("You can not proceed"), std::string::npos);
    ASSERT_TRUE(s.Expect(k.insert, 6, "Output from Pondrel:       [DUPES.TXT/TITLES.TXT in current directory]"));
    MakeDatabase(here);
    ASSERT_TRUE(s.Expect(k.f9, 9, "Database File  1:    [INDEX.MME in current directory]"));
    ASSERT_TRUE(s.Expect(k.f5, 4, "Please fill in the following parameters:"));
    ASSERT_TRUE(s.Expect(k.f1, 10, "Generate and keep a sorted list of recipes ?     : <N>"));
    TestSupport::SendKeys(s.terminal, "\x1B");
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(s.terminal, 10);
    ASSERT_TRUE(end.exited) << TestSupport::ScreenText(s.terminal);
    std::vector<std::string> lines = Lines(TestSupport::ReadWholeFile(here + "/PONR.PRM"));
    ASSERT_EQ(lines.size(), 97u);
    EXPECT_EQ(lines[6], ".\\");
    EXPECT_EQ(lines[7], ".\\");
    EXPECT_EQ(Listing(here), (std::set<std::string>{"INDEX.MME", "PONR.PRM"}));
}

INSTANTIATE_TEST_SUITE_P(KeyForms, ScreensEndToEnd, ::testing::Values(Xterm, LinuxConsole),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
