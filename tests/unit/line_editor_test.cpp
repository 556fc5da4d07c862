/*
 * Drives the path field editor as a sequence of calls on one ProgramState and checks the edit
 * buffer, the stored path and the screen text. EnterField loads the stored path while FreshField
 * is set and places the cursor, typing or erasing then changes EditBuffer, and CommitEntry stores
 * the result and shows any path error. FreshField decides whether the first typed character
 * replaces the old text or adds to it.
 */
#include "shell/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/path_table.h"
#include "tests/screen/shell_screen_helpers.h"

namespace {

using namespace ShellTest;
using TestSupport::ProgramKind;
using Shell::Window;

// The editor on database row 2 of page 1 (screen row 10), or on the output
// field, in a scratch directory holding the database MM.
struct LineEditorTest : ::testing::Test {
    // Members are built before SetUp runs, so the scratch directory is in place when MakeDatabase
    // creates MM.
    TestSupport::ScratchDirectory scratch;
    Shell::ProgramState state = FreshState(ProgramKind::Velmora);

    void SetUp() override { MakeDatabase("MM"); }

    // The path is stored and FreshField set before EnterField, which copies the path into
    // EditBuffer only for a fresh field.
    void OnDatabaseRow(const std::string& stored) {
        state.screens.ActiveWindow = Window::Databases;
        state.screens.CurrentRow = 2;
        Shell::PathAt(state.settings.paths, 1, 2) = stored;
        state.screens.FreshField = true;
        Shell::EnterField(state);
    }

    // EnterField comes before each character, so these tests also show that entering a field
    // already being edited keeps its buffer.
    void Type(const std::string& text) {
        for (char c : text) {
            Shell::EnterField(state);
            Shell::TypeCharacter(state, c);
        }
    }

    void Erase(int times) {
        for (int i = 0; i < times; ++i) {
            Shell::EnterField(state);
            Shell::EraseLastCharacter(state);
        }
    }

    void Commit() {
        Shell::EnterField(state);
        Shell::CommitEntry(state);
    }

    const std::string& Stored() { return Shell::PathAt(state.settings.paths, 1, 2); }
};

TEST_F(LineEditorTest, FirstTypedCharacterReplacesTheText) {
    OnDatabaseRow("C:\\MM\\");
    Type("D");
    EXPECT_EQ(state.screens.EditBuffer, "D");
    EXPECT_EQ(Trimmed(TextAt(10, 24, 53)), "D");
    Commit();
    EXPECT_EQ(Stored(), "D\\");
    EXPECT_TRUE(state.screens.FreshField);
    EXPECT_TRUE(state.screens.EditBuffer.empty());
}

TEST_F(LineEditorTest, BackspaceEditsTheExistingText) {
    OnDatabaseRow("C:\\MM\\");
    Erase(2);
    Type("X");
    EXPECT_EQ(state.screens.EditBuffer, "C:\\MX");
    Commit();
    EXPECT_EQ(Stored(), "C:\\MX\\");
    EXPECT_EQ(TextAt(10, 24, 6), "C:\\MX\\");
}

TEST_F(LineEditorTest, CommittedTextsAndWhatTheRowShows) {
    struct Case {
        std::string typed;
        std::string stored;
        std::string shown;  // row 10 from column 24, trimmed
    };
    // Slashes become backslashes and one is added at the end if absent, but a lone one is stored
    // as an empty path. Messages end at column 75: 13 path characters and 23 blanks from column 24
    // put the 16 of [Path not found] in columns 60 to 75.
    const Case cases[] = {
        {"\\", "", ""},
        {"/", "", ""},
        {"MM", "MM\\", "MM\\"},
        {"MM\\", "MM\\", "MM\\"},
        {"/TMP/NOWHERE", "\\TMP\\NOWHERE\\", "\\TMP\\NOWHERE\\" + std::string(23, ' ') + "[Path not found]"},
        // ".\\" is never shown as text: its message takes its place.
        {".\\", ".\\", std::string(18, ' ') + "[INDEX.MME not found in this path]"},
        {".", ".\\", std::string(18, ' ') + "[INDEX.MME not found in this path]"},
    };
    for (const Case& c : cases) {
        // Starting from another path each time shows that the commit replaced it, even where the
        // expected result is empty.
        OnDatabaseRow("OLD\\");
        Type(c.typed);
        Commit();
        EXPECT_EQ(Stored(), c.stored) << "typed " << c.typed;
        EXPECT_EQ(Trimmed(TextAt(10, 24)), c.shown) << "typed " << c.typed;
    }
}

TEST_F(LineEditorTest, FieldLengthsPerWindowAndProgram) {
    struct Case {
        ProgramKind program;
        Window window;
        std::size_t characters;
    };
    const Case cases[] = {
        {ProgramKind::Velmora, Window::Databases, 51}, {ProgramKind::Tazorin, Window::Databases, 51},
        {ProgramKind::Velmora, Window::Output, 43},    {ProgramKind::Tazorin, Window::Output, 48},
        {ProgramKind::Pondrel, Window::Output, 45},
    };
    for (const Case& c : cases) {
        state = FreshState(c.program);
        state.screens.ActiveWindow = c.window;
        state.screens.CurrentRow = 1;
        state.screens.FreshField = true;
        // Sixty characters overrun every field, so the buffer size shows the limit. Each field
        // ends at the same cursor column: 24 + 51 for a database row and 32 + 43 for Velmora's
        // output path both give 75.
        Type(std::string(60, 'Q'));
        EXPECT_EQ(state.screens.EditBuffer.size(), c.characters) << ProgramName(c.program);
        EXPECT_EQ(state.screens.CursorCol, 75);
        Commit();
        const std::string& stored =
            c.window == Window::Output ? state.settings.paths.OutputPath : Shell::PathAt(state.settings.paths, 1, 1);
        EXPECT_EQ(stored, std::string(c.characters, 'Q') + "\\") << "the commit still adds the backslash";
    }
}

TEST_F(LineEditorTest, EnterFieldPutsTheCursorAfterTheText) {
    OnDatabaseRow("C:\\MM\\");
    EXPECT_EQ(state.screens.EditBuffer, "C:\\MM\\");
    EXPECT_EQ(state.screens.CursorRow, 10);
    EXPECT_EQ(state.screens.CursorCol, 30);
    EXPECT_EQ(state.screens.CursorGlyph, "_");
    EXPECT_EQ(state.screens.GlyphPartner, " ");
    state.screens.ActiveWindow = Window::Output;
    // Without this the buffer would still hold the database path, since a field that is not fresh
    // is not reloaded.
    state.screens.FreshField = true;
    Shell::EnterField(state);
    EXPECT_EQ(state.screens.CursorRow, 6);
    EXPECT_EQ(state.screens.CursorCol, 32 + 2);
}

TEST_F(LineEditorTest, FreshTypingClearsTheFieldAndTheRowThreeMessage) {
    Platform::WriteAt(3, 6, "You can not proceed until all path errors have been corrected!");
    OnDatabaseRow("A-VERY-LONG-OLD-PATH\\");
    // Written after the field is entered, so the old path and its message are still on screen when
    // B is typed.
    Platform::WriteAt(10, 24, "A-VERY-LONG-OLD-PATH\\              [Duplicate Path]");
    Type("B");
    EXPECT_EQ(Trimmed(Platform::RowText(3)), "");
    EXPECT_EQ(Trimmed(TextAt(10, 24, 53)), "B");
}

TEST_F(LineEditorTest, BackspaceOnTheLastCharacterKeepsTheFieldOpen) {
    OnDatabaseRow("AB\\");
    Erase(3);
    EXPECT_TRUE(state.screens.EditBuffer.empty());
    EXPECT_FALSE(state.screens.FreshField);
    Shell::EnterField(state);
    EXPECT_TRUE(state.screens.EditBuffer.empty()) << "a field being edited is not reloaded";
    EXPECT_EQ(state.screens.CursorCol, 24);
}

TEST_F(LineEditorTest, OutputCommitValidatesTheOutputPath) {
    state.screens.ActiveWindow = Window::Output;
    state.screens.FreshField = true;
    Type("MM");
    Commit();
    EXPECT_EQ(state.settings.paths.OutputPath, "MM\\");
    EXPECT_FALSE(state.screens.PathError);
    EXPECT_FALSE(TestSupport::FileExists("MM/TITLES.TXT")) << "the test file is not left behind";
    state.screens.FreshField = true;
    Type("NOWHERE/");
    Commit();
    EXPECT_TRUE(state.screens.PathError);
    // The output row places its message as the database rows do, in columns 60 to 75.
    EXPECT_EQ(TextAt(6, 60, 16), "[Path not found]");
}

}  // namespace
