/*
 * Checks how a key string becomes the table index that the screens dispatch on. Scripted keys pass
 * through ReadKey, which returns the key with its letters upper-cased and leaves the code of its
 * last byte and the matching index in state.screens. Extended keys and plain characters can
 * therefore share an index, and IsTypedCharacter tells them apart.
 */
#include "shell/key_input.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/screen/shell_screen_helpers.h"

namespace {

using namespace ShellTest;
using Shell::KeyIndexOf;
using Shell::NoKeyIndex;

struct KeyCase {
    std::string key;  // as the terminal delivers it
    int index;        // what the screens dispatch on
    const char* what;
};

// One row per key the screens know, plus the look-alikes the first-match rule
// and the shared codes bring in.
const KeyCase Cases[] = {
    {Esc, 0, "Esc"},
    {Backspace, 1, "Backspace (Ctrl+H)"},
    {Left, 2, "Left arrow takes its lower index"},
    {"K", 2, "K has the scan code of Left"},
    {"k", 2, "k is upper-cased first"},
    {Up, 3, "Up arrow takes its lower index"},
    {"h", 3, "h has the scan code of Up"},
    {"4", 4, "character 4"},
    {"8", 5, "character 8"},
    {Tab, 6, "Tab (Ctrl+I)"},
    {Right, 7, "Right arrow"},
    {"m", 7, "m has the scan code of Right"},
    {Down, 8, "Down arrow"},
    {"P", 8, "P has the scan code of Down"},
    {"6", 9, "character 6"},
    {"2", 10, "character 2"},
    {F(1), 11, "F1"},
    {";", 11, "; has the scan code of F1"},
    {F(2), 12, "F2"},
    {F(3), 13, "F3"},
    {F(5), 15, "F5"},
    {"?", 15, "? has the scan code of F5"},
    {F(9), 19, "F9"},
    {"c", 19, "c has the scan code of F9"},
    {F(10), 20, "F10"},
    {PageUp, 21, "Page Up"},
    {"i", 21, "i has the scan code of Page Up"},
    {PageDown, 22, "Page Down"},
    {Home, 27, "Home"},
    {"g", 27, "g has the scan code of Home"},
    {End, 28, "End"},
    {"o", 28, "o has the scan code of End"},
    {"y", 29, "y"},
    {"N", 30, "N"},
    {Enter, 31, "Enter (Ctrl+M)"},
    {ShiftTab, 32, "Shift+Tab"},
    {"\x0F", 32, "Ctrl+O acts as Shift+Tab"},
    {Insert, 33, "Insert"},
    {Delete, 34, "Delete"},
    {"}", NoKeyIndex, "} matches nothing"},
    {"~", NoKeyIndex, "~ matches nothing"},
    {"\x7F", NoKeyIndex, "code 127"},
    {"\xE9", NoKeyIndex, "a byte above 127"},
    {Platform::UnknownKey, NoKeyIndex, "an unknown sequence"},
    {Ext(88), NoKeyIndex, "an unassigned extended key (F12)"},
};

TEST(KeyTable, ReadKeyGivesTheFirstMatchingIndex) {
    for (const KeyCase& c : Cases) {
        // A new state for each row keeps an index left by the row before from passing as this
        // row's result.
        Shell::ProgramState state = FreshState(TestSupport::ProgramKind::Velmora);
        ScriptedKeys script({c.key});
        Shell::ReadKey(state);
        EXPECT_EQ(state.screens.KeyIndex, c.index) << c.what;
        // The cast keeps bytes above 127 positive where char is signed: \xE9 counts as 233, not
        // -23. back() needs a non-empty key, so no row may hold an empty string.
        EXPECT_EQ(state.screens.KeyCode, static_cast<unsigned char>(Shell::UpperCaseKey(c.key).back())) << c.what;
    }
}

TEST(KeyTable, ArrowEntriesAfterTheFirstAreNeverReached) {
    for (int code = 0; code < 256; ++code) {
        int index = KeyIndexOf(code);
        // Entries 23 to 26 repeat arrow codes found earlier, so the first match gives 2, 3, 7 or 8
        // instead.
        EXPECT_TRUE(index < 23 || index > 26) << "code " << code;
        if (index != NoKeyIndex) {
            EXPECT_EQ(Shell::KeyTable[index], code);
            for (int earlier = 0; earlier < index; ++earlier) EXPECT_NE(Shell::KeyTable[earlier], code);
        }
    }
}

TEST(KeyTable, LookupFromAPositionSkipsEsc) {
    EXPECT_EQ(KeyIndexOf(27, 1), NoKeyIndex);
    // The start position only skips entries; the result still counts from the table's beginning,
    // so Enter gives 31 here too.
    EXPECT_EQ(KeyIndexOf(13, 1), 31);
    EXPECT_EQ(KeyIndexOf(59, 1), 11);
}

TEST(KeyTable, ReadKeyUpperCasesLettersOnly) {
    Shell::ProgramState state = FreshState(TestSupport::ProgramKind::Tazorin);
    // The explicit length keeps the leading zero byte, at which a plain literal would end. The h
    // after it becomes H, code 72, the scan code of Up, hence index 3 below.
    ScriptedKeys script({"a", "z", "{", "\xE4", std::string("\0h", 2)});
    EXPECT_EQ(Shell::ReadKey(state), "A");
    EXPECT_EQ(Shell::ReadKey(state), "Z");
    EXPECT_EQ(Shell::ReadKey(state), "{");
    EXPECT_EQ(Shell::ReadKey(state), "\xE4");
    EXPECT_EQ(Shell::ReadKey(state), std::string("\0H", 2));
    EXPECT_EQ(state.screens.KeyIndex, 3);
}

TEST(KeyTable, TypedCharactersAreBlankThroughBar) {
    struct Typed {
        std::string key;
        bool typed;
    };
    // Codes 32 to 124 count as typed. Left and F1 end in K and ; which lie in that range, so the
    // last byte alone can't decide.
    const Typed cases[] = {
        {" ", true}, {"A", true}, {"\\", true}, {"|", true}, {"4", true}, {";", true},
        {"}", false}, {"~", false}, {"\x7F", false}, {"\x1F", false}, {Tab, false},
        {Left, false}, {F(1), false}, {"\xC4", false}, {"", false},
    };
    for (const Typed& c : cases) EXPECT_EQ(Shell::IsTypedCharacter(c.key), c.typed) << "key " << c.key;
}

}  // namespace
