// Helpers of the path screen and options screen tests: a program state with
// colours that tell every role apart, scripted keys, the key texts, cell
// checks, and database directories in a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/abort.h"
#include "shell/flow.h"
#include "shell/program_state.h"
#include "tests/support/program_kind.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_keys.h"

namespace ShellTest {

// Keys in the DOS form.
inline const std::string Esc = "\x1B";
inline const std::string Backspace = "\x08";
inline const std::string Tab = "\x09";
inline const std::string Enter = "\x0D";
inline std::string Ext(int scan) { return Platform::ExtendedKey(scan); }
inline std::string F(int n) { return Ext(Platform::ScanF1 + n - 1); }
inline const std::string Up = Platform::ExtendedKey(Platform::ScanUp);
inline const std::string Down = Platform::ExtendedKey(Platform::ScanDown);
inline const std::string Left = Platform::ExtendedKey(Platform::ScanLeft);
inline const std::string Right = Platform::ExtendedKey(Platform::ScanRight);
inline const std::string Home = Platform::ExtendedKey(Platform::ScanHome);
inline const std::string End = Platform::ExtendedKey(Platform::ScanEnd);
inline const std::string PageUp = Platform::ExtendedKey(Platform::ScanPageUp);
inline const std::string PageDown = Platform::ExtendedKey(Platform::ScanPageDown);
inline const std::string Insert = Platform::ExtendedKey(Platform::ScanInsert);
inline const std::string Delete = Platform::ExtendedKey(Platform::ScanDelete);
inline const std::string ShiftTab = Platform::ExtendedKey(Platform::ScanShiftTab);

// The characters of a text as one key each.
inline std::deque<std::string> Typed(const std::string& text) {
    std::deque<std::string> keys;
    for (char c : text) keys.push_back(std::string(1, c));
    return keys;
}

inline std::deque<std::string> Keys(std::initializer_list<std::deque<std::string>> parts) {
    std::deque<std::string> keys;
    for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

using TestSupport::ScriptedKeys;

// Distinct colours for every role, so each cell tells which role drew it.
inline Shell::ColourScheme TellingColours() {
    Shell::ColourScheme c;
    c.NormalFg = 14;
    c.NormalBg = 1;
    c.HighlightFg = 11;
    c.HighlightBg = 4;
    c.BarFg = 1;
    c.BarBg = 3;
    return c;
}

enum class Role { Normal, Highlight, Blinking };

using TestSupport::ProgramKind;

using TestSupport::ProfileOf;

// A state as start-up leaves it: output path ".\", no database paths, the
// default option values.
inline Shell::ProgramState FreshState(ProgramKind kind) {
    Shell::ProgramState state;
    state.settings.profile = &ProfileOf(kind);
    state.colours = TellingColours();
    state.settings.optionValues = state.settings.profile->defaultOptionValues;
    state.settings.paths.OutputPath = ".\\";
    Platform::SetColour(7, 0);
    Platform::ClearScreen();
    return state;
}

// The text of a row from a column on, length characters (to the end of the
// row when length is 0).
inline std::string TextAt(int row, int column, std::size_t length = 0) {
    std::string text = Platform::RowText(row).substr(column - 1);
    return length ? text.substr(0, length) : text;
}

inline std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Checks text and colours of the cells from (row, column) on.
inline void ExpectText(const Shell::ProgramState& state, int row, int column, const std::string& text, Role role) {
    EXPECT_EQ(TextAt(row, column, text.size()), text) << "row " << row << " column " << column;
    int fg = role == Role::Normal ? state.colours.NormalFg : state.colours.HighlightFg;
    int bg = role == Role::Normal ? state.colours.NormalBg : state.colours.HighlightBg;
    for (std::size_t i = 0; i < text.size(); ++i) {
        Platform::Cell cell = Platform::CellAt(row, column + static_cast<int>(i));
        EXPECT_EQ(cell.foreground, fg) << "row " << row << " column " << column + i;
        EXPECT_EQ(cell.background, bg) << "row " << row << " column " << column + i;
        EXPECT_EQ(cell.blink, role == Role::Blinking) << "row " << row << " column " << column + i;
    }
}

// A database directory (relative to the scratch directory) with a non-empty
// INDEX.MME; the DOS path is the name + "\".
inline void MakeDatabase(const std::string& name) {
    std::filesystem::create_directories(name);
    TestSupport::WriteWholeFile(name + "/INDEX.MME", std::string(634 * 2, 'x'));
}

// Every file and directory under the current directory, relative.
inline std::set<std::string> Listing() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        names.insert(std::filesystem::relative(entry.path(), ".").string());
    return names;
}

// Runs the path screen until it leaves or the keys run out; an abort counts
// as leaving to the run driver.
template <typename ScreenFunction>
std::optional<Shell::NextScreen> RunScreen(ScreenFunction screen, Shell::ProgramState& state,
                                           std::deque<std::string> keys) {
    ScriptedKeys script(std::move(keys));
    try {
        return screen(state);
    } catch (const Platform::ScriptEnded&) {
        return std::nullopt;
    } catch (const Shell::AbortUnwind&) {
        return Shell::NextScreen::RunDriver;
    }
}

inline std::string ProgramName(ProgramKind kind) {
    return kind == ProgramKind::Velmora ? "Velmora" : kind == ProgramKind::Tazorin ? "Tazorin" : "Pondrel";
}

inline const ProgramKind AllPrograms[] = {ProgramKind::Velmora, ProgramKind::Tazorin, ProgramKind::Pondrel};

}  // namespace ShellTest
