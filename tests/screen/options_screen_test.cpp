// The options screen of the three programs: the field lines and values at
// their columns, the keys, velmora's exclusive pair and character list, and
// the help screens.
#include "shell/options_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/screen/shell_screen_helpers.h"

namespace {

using namespace ShellTest;
using Shell::NextScreen;
using TestSupport::ProgramKind;

// Drops the highlight flags and keeps the text, so the size of the result is the number of columns
// the whole line covers on screen.
std::string Joined(const Shell::TextLine& pieces) {
    std::string text;
    for (const auto& piece : pieces) text += piece.text;
    return text;
}

// One state serves a whole test. A second Run picks up the values, the current field and the marks
// that the previous Run left, and several tests below depend on that.
struct OptionsScreen : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    Shell::ProgramState state = FreshState(ProgramKind::Velmora);

    // Plays the keys against the options screen. The result is the screen to show next, or nullopt
    // when the keys run out while the options screen is still waiting for one.
    std::optional<NextScreen> Run(std::deque<std::string> keys) {
        return RunScreen(Shell::ShowOptionsScreen, state, std::move(keys));
    }
    // Replaces the whole state, not just the profile, so values, the current field or paths set
    // before this call are lost. Set them up after it.
    void Use(ProgramKind kind) { state = FreshState(kind); }
    // Numbers count from 1, as CurrentOption does, while the vectors count from 0. A number
    // outside 1 to the field count reads past the table, since nothing checks it.
    const Shell::OptionField& Field(int number) { return state.settings.profile->optionTable.fields[number - 1]; }
    std::string Value(int number) { return state.settings.optionValues[number - 1]; }
    std::vector<std::string> Values() { return state.settings.optionValues; }
};

// Compares the field table with fixed columns first and then the screen with the table, so a
// shifted table and a wrong drawing fail at different lines.
TEST_F(OptionsScreen, FieldLinesPutTheValueBetweenItsBrackets) {
    struct Case {
        ProgramKind program;
        int fields;
        std::vector<int> rows;
        std::vector<int> valueColumns;
        std::vector<int> labelColumns;
    };
    const Case cases[] = {
        {ProgramKind::Velmora, 7, {9, 10, 12, 13, 14, 16, 18}, {58, 58, 65, 65, 65, 65, 51}, {8, 8, 11, 11, 11, 11, 11}},
        {ProgramKind::Tazorin, 6, {11, 12, 14, 15, 16, 17}, {68, 68, 73, 73, 73, 73}, {6, 6, 17, 17, 17, 17}},
        {ProgramKind::Pondrel, 6, {10, 11, 13, 14, 15, 16}, {58, 58, 65, 65, 65, 65}, {8, 8, 11, 11, 11, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ProgramName(c.program));
        Use(c.program);
        // An ASSERT, because the loop below indexes the case's vectors up to this count and must
        // not go on when the table has another size.
        ASSERT_EQ(static_cast<int>(state.settings.profile->optionTable.fields.size()), c.fields);
        Run({});
        for (int n = 1; n <= c.fields; ++n) {
            const Shell::OptionField& field = Field(n);
            EXPECT_EQ(field.row, c.rows[n - 1]);
            EXPECT_EQ(field.valueColumn, c.valueColumns[n - 1]);
            EXPECT_EQ(field.labelColumn, c.labelColumns[n - 1]);
            const std::string value = Value(n);
            // The state is fresh, so this is the width of the default value: 1 for a Y or N, 15
            // for velmora's character list.
            const int width = static_cast<int>(value.size());
            EXPECT_EQ(TextAt(field.row, field.valueColumn - 1, 1), "<") << "field " << n;
            EXPECT_EQ(TextAt(field.row, field.valueColumn, width), value) << "field " << n;
            EXPECT_EQ(TextAt(field.row, field.valueColumn + width, 1), ">") << "field " << n;
            // The label's text already includes room for the value and the closing bracket.
            // Velmora's field 1 starts at column 8 with its value at 58, so the joined label must
            // be 52 characters long and end at column 59. Field 7 starts at 11 with 15 characters
            // at 51, which makes 56 and an end at column 66.
            EXPECT_EQ(field.labelColumn + static_cast<int>(Joined(field.label).size()), field.valueColumn + width + 1)
                << "the line ends with the > after the value, field " << n;
            // Each piece in its colours.
            int column = field.labelColumn;
            for (const auto& piece : field.label) {
                // The last piece ends with the value's place and the closing bracket. They are cut
                // off here, 2 characters for a Y/N field and 16 for the list, because the screen
                // shows the real value there and its colour is checked separately. The address
                // comparison picks out the last piece, so the loop has to go by reference.
                std::string text = piece.text;
                if (&piece == &field.label.back()) text = text.substr(0, text.size() - width - 1);
                ExpectText(state, field.row, column, text, piece.highlight ? Role::Highlight : Role::Normal);
                // Advances by the full piece, not by the shortened text.
                column += static_cast<int>(piece.text.size());
            }
            ExpectText(state, field.row, field.valueColumn, value,
                       field.kind == Shell::FieldKind::CharacterList ? Role::Highlight : Role::Normal);
        }
    }
}

TEST_F(OptionsScreen, FixedTextsAndLegend) {
    for (ProgramKind kind : AllPrograms) {
        SCOPED_TRACE(ProgramName(kind));
        Use(kind);
        Run({});
        ExpectText(state, 4, 8, "Please fill in the following parameters:", Role::Normal);
        ExpectText(state, 5, 8, "(use ", Role::Normal);
        ExpectText(state, 5, 13, "arrows/TAB/Backspace/Home/End", Role::Highlight);
        ExpectText(state, 5, 42, " to navigate)", Role::Normal);
        ExpectText(state, 21, 8, "Once the parameters are correct, Press ", Role::Normal);
        // The columns follow from the text lengths: the opening is 39 characters from column 8, so
        // the key starts at 47. Its 7 characters lead to 54, the 4 of the joining word to 58, and
        // the 16 of the next piece to the full stop at 74. A change of wording moves every column
        // after it.
        ExpectText(state, 21, 47, "<ENTER>", Role::Blinking);
        ExpectText(state, 21, 54, " to ", Role::Normal);
        ExpectText(state, 21, 58, "Begin Processing", Role::Blinking);
        ExpectText(state, 21, 74, ".", Role::Normal);
        // Tazorin's legend starts one column further left than the other two. Trimmed leaves these
        // leading blanks in place, so they are part of the comparison.
        int lead = kind == ProgramKind::Tazorin ? 1 : 2;
        EXPECT_EQ(Trimmed(Platform::RowText(25)),
                  std::string(lead, ' ') + "<ESC>=Abort  <F1>=Field Help  <F5>=File Specs  <F9>=Defaults  <ENTER>=Start");
        ExpectText(state, 25, lead + 1, "<ESC>", Role::Highlight);
        ExpectText(state, 25, lead + 6, "=Abort  ", Role::Normal);
        EXPECT_EQ(TextAt(19, 4, 1), "\xC0") << "the header's frame";
    }
}

// The last field differs by program, 7 for velmora and 6 for the others, and the moves wrap around
// at both ends.
TEST_F(OptionsScreen, FieldMovesOfEveryProgram) {
    for (ProgramKind kind : AllPrograms) {
        SCOPED_TRACE(ProgramName(kind));
        Use(kind);
        const int last = kind == ProgramKind::Velmora ? 7 : 6;
        struct Step {
            std::string key;
            int field;  // CurrentOption afterwards
        };
        // The steps form one chain: each starts on the field where the one before ended, so
        // inserting or reordering a step changes the expected numbers after it. Up from field 1
        // wraps to the last and Down from there back to 1. End goes to field 5 in all three
        // programs, not to the last field. The letters act as cursor keys because their capitals
        // have the codes of those extended keys: H is 72, as Up is, and P is 80, as Down is. The
        // final four keys leave field 1 current.
        const Step steps[] = {
            {Up, last},   {Down, 1},     {Tab, 2},  {Right, 3}, {"6", 4},     {"2", 5},  {Left, 4},
            {"4", 3},     {"8", 2},      {Backspace, 1}, {ShiftTab, last}, {"\x0F", last - 1},
            {End, 5},     {Home, 1},     {"o", 5},  {"g", 1},   {"h", last},  {"k", last - 1},
            {"m", last},  {"p", 1},      {Insert, 1}, {PageDown, 1}, {F(3), 1}, {F(10), 1},
        };
        for (const Step& step : steps) {
            Run({step.key});
            EXPECT_EQ(state.screens.CurrentOption, step.field) << "after key " << step.key;
        }
    }
}

// Starts on field 1, so four answers fill fields 1 to 4 and leave the cursor on 5. Lower-case
// answers are stored as capitals, and fields 5 and 6 keep their N.
TEST_F(OptionsScreen, YesAndNoStoreAndMoveOn) {
    Use(ProgramKind::Pondrel);
    Run({"y", "Y", "n", "Y"});
    EXPECT_EQ(Values(), (std::vector<std::string>{"Y", "Y", "N", "Y", "N", "N"}));
    EXPECT_EQ(state.screens.CurrentOption, 5);
    EXPECT_EQ(TextAt(10, 58, 1), "Y") << "the value left is written back";
    // Continues on field 5, where the previous Run stopped.
    Run({"Y", "N"});
    EXPECT_EQ(Value(5), "Y");
    EXPECT_EQ(Value(6), "N");
    EXPECT_EQ(state.screens.CurrentOption, 1) << "N on the last field wraps to the first";
    // Pondrel's fields 3 and 4 do not depend on each other.
    Run({Home, Tab, Tab, "Y", "Y"});
    // Field 3 held N and field 4 held Y before this. In velmora the Y on field 3 would have turned
    // field 4 to N.
    EXPECT_EQ(Value(3), "Y");
    EXPECT_EQ(Value(4), "Y");
}

// Fields 3 and 4 of velmora cannot both be Y: answering Y on one sets the other to N, in either
// direction.
TEST_F(OptionsScreen, VelmoraExclusivePair) {
    // Index 3 is field 4, so the partner starts as Y and the first answer has something to clear.
    state.settings.optionValues[3] = "Y";
    state.screens.CurrentOption = 3;
    Run({"Y"});
    EXPECT_EQ(Value(3), "Y");
    EXPECT_EQ(Value(4), "N");
    EXPECT_EQ(state.screens.CurrentOption, 4);
    // No field is set here, because the Y on field 3 has already moved the cursor to field 4.
    Run({"Y"});
    EXPECT_EQ(Value(4), "Y");
    EXPECT_EQ(Value(3), "N");
    EXPECT_EQ(TextAt(12, 65, 1), "N") << "field 3 shows its N at once";
    // N leaves the partner alone.
    state.screens.CurrentOption = 3;
    // Both fields may be N, so an N must not switch the partner on or off. Field 4 still holds the
    // Y from the step before.
    Run({"N"});
    EXPECT_EQ(Value(4), "Y");
}

TEST_F(OptionsScreen, DefaultsKeepTheCurrentField) {
    for (ProgramKind kind : AllPrograms) {
        Use(kind);
        // Moves every value off its default, so that a field which F9 skipped would show.
        // One-character values are flipped, and the list becomes three characters and 12 blanks,
        // which keeps its length of 15.
        for (auto& value : state.settings.optionValues)
            value = value.size() == 1 ? (value == "Y" ? "N" : "Y") : "&&&" + std::string(12, ' ');
        state.screens.CurrentOption = 4;
        Run({F(9)});
        EXPECT_EQ(Values(), state.settings.profile->defaultOptionValues) << ProgramName(kind);
        EXPECT_EQ(state.screens.CurrentOption, 4);
        // A fresh state again, so that only field 1 differs from its default when the letter is
        // pressed. The capital C has code 67, the same as F9.
        Use(kind);
        state.settings.optionValues[0] = "Y";
        Run({"c"});
        EXPECT_EQ(Value(1), "N") << "c has the code of F9";
    }
    Use(ProgramKind::Tazorin);
    EXPECT_EQ(state.settings.profile->defaultOptionValues, (std::vector<std::string>{"N", "Y", "N", "N", "Y", "N"}));
    Use(ProgramKind::Velmora);
    EXPECT_EQ(state.settings.profile->defaultOptionValues,
              (std::vector<std::string>{"N", "Y", "N", "N", "N", "N", std::string(15, ' ')}));
    // The defaults are held twice, in each field and in the profile's list, and the two have to be
    // changed together.
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(Field(n).defaultValue, state.settings.profile->defaultOptionValues[n - 1]);
}

// Enter and Esc both lead to RunDriver. Only AbortRequested tells the two apart, so it is checked
// after each.
TEST_F(OptionsScreen, WaysOut) {
    Use(ProgramKind::Tazorin);
    EXPECT_EQ(Run({F(5)}), NextScreen::PathScreen);
    EXPECT_EQ(Run({"?"}), NextScreen::PathScreen) << "? has the code of F5";
    EXPECT_EQ(Run({Enter}), NextScreen::RunDriver);
    EXPECT_FALSE(state.marks.AbortRequested);
    EXPECT_EQ(Run({Esc}), NextScreen::RunDriver);
    EXPECT_TRUE(state.marks.AbortRequested);
    // The mark stays set in the state between Runs. Without this reset the last check would pass
    // even if Esc at the help prompt did not set it.
    state.marks.AbortRequested = false;
    EXPECT_EQ(Run({F(1), Esc}), NextScreen::RunDriver) << "Esc at a help prompt aborts";
    EXPECT_TRUE(state.marks.AbortRequested);
}

// The field afterwards tells how the editing ended: 1 is a move on, wrapping from field 7, 6 is a
// move back, and 7 means the cursor stayed.
struct ListCase {
    std::deque<std::string> keys;  // with the cursor on field 7
    std::string list;              // the 15 characters afterwards
    int field;                     // CurrentOption afterwards
    const char* what;
};

TEST_F(OptionsScreen, VelmoraCharacterList) {
    // Five characters and ten blanks. The keys that start a new list below do not produce this
    // text, so finding it afterwards means the old list was kept.
    const std::string old = "&&&&&" + std::string(10, ' ');
    // The first list character typed discards the old list, and the result is padded with blanks
    // to 15. Backspace does not erase here: after two characters it ends the editing with both
    // kept and goes to field 6. The case with 15 characters has no Tab, because a full list moves
    // on by itself.
    const ListCase cases[] = {
        {{"_", "{", "}", "\"", Tab}, "_{}\"" + std::string(11, ' '), 1, "Tab ends the list and moves on"},
        {{"_", Enter}, "_" + std::string(14, ' '), 1, "Enter acts as Tab"},
        {{"_", "-", Backspace}, "_-" + std::string(13, ' '), 6, "Backspace ends it and moves back"},
        {{"_", "a", "Z", "5", "-", Tab}, "_-" + std::string(13, ' '), 1, "letters and digits are not taken"},
        {{"!", Esc, "#", Tab}, "!#" + std::string(13, ' '), 1, "Esc is ignored while editing"},
        {{"!", "#", "$", "%", "^", "&", "*", "(", ")", "-", "+", "[", "]", "{", "}"}, "!#$%^&*()-+[]{}", 1,
         "a fifteenth character ends it with a move on"},
        {{"*", "=", F(1)}, "*=" + std::string(13, ' '), 7, "= has the code of F3: taken, then acted on"},
        {{"*", "4"}, "*" + std::string(14, ' '), 6, "4 is no list character but moves back"},
        {{"*", "Y"}, "*" + std::string(14, ' '), 1, "Y ends it; on the list it only moves on"},
        {{"Y"}, old, 1, "Y on the list keeps it and moves on"},
        {{"N"}, old, 1, "N on the list keeps it and moves on"},
        {{"~", "|", "`", Tab}, "~|`" + std::string(12, ' '), 1, "a new list replaces the old one"},
    };
    for (const ListCase& c : cases) {
        // Each case needs its own state, since the one before has replaced the list and moved the
        // cursor.
        state = FreshState(ProgramKind::Velmora);
        state.settings.optionValues[6] = old;
        state.screens.CurrentOption = 7;
        Run(c.keys);
        EXPECT_EQ(Value(7), c.list) << c.what;
        EXPECT_EQ(Value(7).size(), 15u) << c.what;
        EXPECT_EQ(state.screens.CurrentOption, c.field) << c.what;
    }
}

TEST_F(OptionsScreen, VelmoraListWhileEditingShowsItsCursor) {
    state.screens.CurrentOption = 7;
    // The keys run out in the middle of the editing, so the screen is read before the list is
    // padded and stored. The field covers columns 51 to 65: two characters, then the cursor at 53,
    // with the brackets at 50 and 66 unmoved.
    Run({"%", "&"});
    ExpectText(state, 18, 51, "%&_", Role::Highlight);
    EXPECT_EQ(TextAt(18, 50, 1), "<");
    EXPECT_EQ(TextAt(18, 66, 1), ">");
}

TEST_F(OptionsScreen, VelmoraSemicolonsOnTheListEndInItsHelp) {
    state.screens.CurrentOption = 7;
    // The semicolon has code 59, as F1 has. On the list it still counts as a character first, so
    // both are in the value that the help then shows.
    Run({";", ";"});
    EXPECT_EQ(Value(7), ";;" + std::string(13, ' '));
    // The header keeps the row and column of the field line. Its 40 characters from column 11 put
    // the value at 51, the same place as on the options screen.
    ExpectText(state, 18, 11, "Filter out the following characters  : <;;" + std::string(13, ' ') + ">",
               Role::Highlight);
    ExpectText(state, 24, 18, "Press any key to continue or <ESCAPE> to abort . . .", Role::Highlight);
    // On another field ";" is F1 and "?" is F5.
    state.screens.CurrentOption = 2;
    Run({";"});
    ExpectText(state, 10, 8, "Sort your recipe database(s) ?                 : <Y>", Role::Highlight);
    state.screens.CurrentOption = 7;
    // If the question mark acted as F5 here, the result would be the path screen. Tab then ends
    // the list, and the screen is still open when the keys run out.
    EXPECT_EQ(Run({"?", Tab}), std::nullopt) << "on the list ? is a character";
    EXPECT_EQ(Value(7), "?" + std::string(14, ' '));
}

TEST_F(OptionsScreen, HelpScreensFitAndShowTheCurrentValue) {
    for (ProgramKind kind : AllPrograms) {
        Use(kind);
        // Has to follow Use, which would reset it.
        state.settings.paths.OutputPath = "C:\\OUT\\";
        for (int n = 1; n <= static_cast<int>(state.settings.profile->optionTable.fields.size()); ++n) {
            SCOPED_TRACE(ProgramName(kind) + " field " + std::to_string(n));
            const Shell::OptionField& field = Field(n);
            state.screens.CurrentOption = n;
            state.settings.optionValues[n - 1] =
                field.kind == Shell::FieldKind::YesNo ? "Y" : "#$" + std::string(13, ' ');
            Run({F(1)});
            ExpectText(state, field.row, field.labelColumn, field.helpHeader + Value(n) + ">", Role::Highlight);
            EXPECT_EQ(Trimmed(Platform::RowText(field.row + 1)), "");
            // The header row, one blank row, then the help lines. Velmora's list stands on row 18,
            // so its help has room for three lines, rows 20 to 22.
            int last = field.row + 1 + static_cast<int>(field.helpLines.size());
            EXPECT_LE(last, 22) << "the help ends above the notice bar";
            // Together with the loop below, this pins the end of the text: the last help line is
            // not blank and nothing is drawn after it.
            EXPECT_NE(Trimmed(Platform::RowText(last)), "");
            for (int row = last + 1; row <= 22; ++row) EXPECT_EQ(Trimmed(Platform::RowText(row)), "");
            ExpectText(state, 24, 18, "Press any key to continue or <ESCAPE> to abort . . .", Role::Highlight);
            // Any key brings the options screen back, on the same field.
            Run({F(1), "X"});
            EXPECT_EQ(state.screens.CurrentOption, n);
            ExpectText(state, 4, 8, "Please fill in the following parameters:", Role::Normal);
        }
    }
}

TEST_F(OptionsScreen, HelpNamesTheOutputPathAsStored) {
    struct Case {
        ProgramKind program;
        int field;
        int row;          // of the line naming the report
        int column;       // where the output path starts
        std::string report;
        bool highlightedFullStop;
    };
    const Case cases[] = {
        {ProgramKind::Velmora, 1, 13, 16, "TITLES.TXT", false},
        {ProgramKind::Tazorin, 1, 15, 46, "NOCAT.TXT", false},
        {ProgramKind::Tazorin, 2, 16, 41, "CAT.TXT", false},
        {ProgramKind::Pondrel, 1, 14, 16, "TITLES.TXT", true},
        {ProgramKind::Pondrel, 2, 14, 35, "DUPES.TXT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ProgramName(c.program) + " field " + std::to_string(c.field));
        Use(c.program);
        state.screens.CurrentOption = c.field;
        Run({F(1)});
        ExpectText(state, c.row, c.column, ".\\" + c.report, Role::Highlight);
        // The 2 is the length of the fresh output path, a dot and a backslash. For velmora the
        // report's 10 characters from column 18 put the full stop at 28.
        const int stop = c.column + 2 + static_cast<int>(c.report.size());
        ExpectText(state, c.row, stop, ".", c.highlightedFullStop ? Role::Highlight : Role::Normal);
    }
}

TEST_F(OptionsScreen, VelmoraFieldFourHelpShowsItsOwnLine) {
    state.screens.CurrentOption = 4;
    state.settings.optionValues[3] = "Y";
    Run({F(1)});
    // The label is padded so that the value stays in column 65, as on the options screen: 17
    // characters, 34 blanks and 3 more from column 11.
    ExpectText(state, 13, 11, "Change and to & ?" + std::string(34, ' ') + ": <Y>", Role::Highlight);
    ExpectText(state, 18, 4, "Sweet and Sour Soup", Role::Highlight);
    ExpectText(state, 18, 23, " will become ", Role::Normal);
}

}  // namespace
