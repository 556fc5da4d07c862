// The options screen engine: a column of fields described by the program's
// OptionTable, edited with the cursor keys, Y and N, with help per field
// (F1), defaults (F9), the way back to the path screen (F5), the start of
// the run (Enter) and the abort (Esc).
//
// The screen lies in section 1111: a run-time error while it is shown is
// absorbed (state.marks.LastError) and the key loop goes on.
#include "shell/options_screen.h"

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/abort.h"
#include "shell/error_handler.h"
#include "shell/key_input.h"
#include "shell/option_help.h"
#include "shell/program_profile.h"
#include "shell/screen_kit.h"
#include "shell/section_scope.h"

namespace Shell {

namespace {

constexpr int EndField = 5;  // End goes to field 5 in every program

const OptionTable& TableOf(const ProgramState& state) { return state.settings.profile->optionTable; }

int FieldCount(const ProgramState& state) { return static_cast<int>(TableOf(state).fields.size()); }

const OptionField& FieldAt(const ProgramState& state, int number) { return TableOf(state).fields[number - 1]; }

std::string& ValueOf(ProgramState& state, int number) { return state.settings.optionValues[number - 1]; }

// Every field has a value: a short list of values is filled from the defaults.
void EnsureValues(ProgramState& state) {
    const auto& fields = TableOf(state).fields;
    for (std::size_t i = state.settings.optionValues.size(); i < fields.size(); ++i)
        state.settings.optionValues.push_back(fields[i].defaultValue);
    if (state.screens.CurrentOption < 1 || state.screens.CurrentOption > FieldCount(state))
        state.screens.CurrentOption = 1;
}

// A value as the screen shows it: no wider than its field (one character,
// or the fifteen of a character list), so that a longer value (a damaged
// parameter file) never runs over the rows below.
std::string ShownValue(ProgramState& state, int number) {
    const std::size_t width = FieldAt(state, number).kind == FieldKind::CharacterList ? 15 : 1;
    return ValueOf(state, number).substr(0, width);
}

// A field's value at its value position: normal colours, a character list
// in the highlight colours.
void WriteValue(ProgramState& state, int number) {
    const OptionField& field = FieldAt(state, number);
    if (field.kind == FieldKind::CharacterList)
        WriteHighlight(state.colours, field.row, field.valueColumn, ShownValue(state, number));
    else
        WriteNormal(state.colours, field.row, field.valueColumn, ShownValue(state, number));
}

void WritePieces(const ProgramState& state, int row, int column, const TextLine& pieces) {
    Platform::Locate(row, column);
    for (const TextPiece& piece : pieces) {
        if (piece.highlight)
            UseHighlight(state.colours);
        else
            UseNormal(state.colours);
        Platform::WriteText(piece.text);
    }
    UseNormal(state.colours);
}

void DrawOptionsScreen(ProgramState& state) {
    DrawScreenHeader(*state.settings.profile, state.colours);
    WriteNormal(state.colours, 4, 8, "Please fill in the following parameters:");
    WritePieces(state, 5, 8, {{"(use "}, {"arrows/TAB/Backspace/Home/End", true}, {" to navigate)"}});
    for (const OptionField& field : TableOf(state).fields) WritePieces(state, field.row, field.labelColumn, field.label);
    WriteNormal(state.colours, 21, 8, "Once the parameters are correct, Press ");
    UseBlinkingHighlight(state.colours);
    Platform::WriteText("<ENTER>");
    UseNormal(state.colours);
    Platform::WriteText(" to ");
    UseBlinkingHighlight(state.colours);
    Platform::WriteText("Begin Processing");
    UseNormal(state.colours);
    Platform::WriteText(".");
    WritePieces(state, 25, 1,
                {{std::string(TableOf(state).legendLeadingBlanks, ' ')},
                 {"<ESC>", true}, {"=Abort  "},
                 {"<F1>", true}, {"=Field Help  "},
                 {"<F5>", true}, {"=File Specs  "},
                 {"<F9>", true}, {"=Defaults  "},
                 {"<ENTER>", true}, {"=Start"}});
    for (int number = 1; number <= FieldCount(state); ++number) WriteValue(state, number);
}

void MoveToField(ProgramState& state, int number) {
    WriteValue(state, state.screens.CurrentOption);
    state.screens.CurrentOption = number;
    state.screens.GlyphPartner = ShownValue(state, number);
    state.screens.CursorGlyph = "_";
    UseNormal(state.colours);
}

void NextOptionField(ProgramState& state) {
    MoveToField(state, state.screens.CurrentOption == FieldCount(state) ? 1 : state.screens.CurrentOption + 1);
}

void PreviousOptionField(ProgramState& state) {
    MoveToField(state, state.screens.CurrentOption == 1 ? FieldCount(state) : state.screens.CurrentOption - 1);
}

// Y or N on the current field. The character list takes no letters: there
// the key leaves the list as it is and only moves on.
void StoreYesNo(ProgramState& state, const std::string& value) {
    const int number = state.screens.CurrentOption;
    if (FieldAt(state, number).kind == FieldKind::YesNo) {
        ValueOf(state, number) = value;
        const OptionTable& table = TableOf(state);
        if (value == "Y" && table.exclusiveFirst > 0) {
            if (number == table.exclusiveFirst) ValueOf(state, table.exclusiveSecond) = "N";
            if (number == table.exclusiveSecond) {
                ValueOf(state, table.exclusiveFirst) = "N";
                WriteValue(state, table.exclusiveFirst);
            }
        }
    }
    NextOptionField(state);
}

// A key straight from the terminal: no blinking, no upper-casing.
std::string WaitForKey() {
    for (;;) {
        std::optional<std::string> key = Platform::PollKey(3600);
        if (key && !key->empty()) return *key;
    }
}

// Editing of the character list, started by the list character first typed.
// Characters can only be appended; a key of the KeyTable from Backspace on
// (every one but Esc) ends the editing (Enter as Tab), as does a 15th
// character. Returns the key code to act on: Tab's when the list filled up;
// the list leaves with exactly 15 characters.
int EditCharacterList(ProgramState& state, char first) {
    const OptionField& field = FieldAt(state, state.screens.CurrentOption);
    std::string list(1, first);
    WriteHighlight(state.colours, field.row, field.valueColumn, std::string(CharacterListLength, ' '));
    const int tabCode = KeyTable[KeyTab];
    int resultCode = tabCode;
    while (list.size() < CharacterListLength) {
        WriteHighlight(state.colours, field.row, field.valueColumn, list + "_");
        std::string key = WaitForKey();
        if (IsListCharacter(static_cast<unsigned char>(key.front()))) list += key.front();
        const int code = KeyCodeOf(key);
        if (KeyIndexOf(code, KeyBackspace) != NoKeyIndex) {
            resultCode = code == KeyTable[KeyEnter] ? tabCode : code;
            break;
        }
        resultCode = tabCode;
    }
    list.resize(CharacterListLength, ' ');
    ValueOf(state, state.screens.CurrentOption) = list;
    UseNormal(state.colours);
    return resultCode;
}

enum class KeyOutcome { Continue, Redraw, ToPathScreen, ToRunDriver };

KeyOutcome Act(ProgramState& state) {
    const int index = state.screens.KeyIndex;
    if (index == KeyBackspace || IsBackwardKey(index)) {
        PreviousOptionField(state);
        return KeyOutcome::Continue;
    }
    if (IsForwardKey(index)) {
        NextOptionField(state);
        return KeyOutcome::Continue;
    }
    switch (index) {
    case KeyEsc: RequestAbort(state.marks);
    case KeyF1:
        ShowOptionHelp(state, FieldAt(state, state.screens.CurrentOption),
                       ShownValue(state, state.screens.CurrentOption));
        return KeyOutcome::Redraw;
    case KeyF5: return KeyOutcome::ToPathScreen;
    case KeyF9:
        for (int number = 1; number <= FieldCount(state); ++number)
            ValueOf(state, number) = FieldAt(state, number).defaultValue;
        return KeyOutcome::Redraw;
    case KeyHome: state.screens.CurrentOption = 1; return KeyOutcome::Redraw;
    case KeyEnd: state.screens.CurrentOption = EndField <= FieldCount(state) ? EndField : 1; return KeyOutcome::Redraw;
    case KeyYes: StoreYesNo(state, "Y"); return KeyOutcome::Continue;
    case KeyNo: StoreYesNo(state, "N"); return KeyOutcome::Continue;
    case KeyEnter: return KeyOutcome::ToRunDriver;
    case KeyShiftTab: PreviousOptionField(state); return KeyOutcome::Continue;
    default: return KeyOutcome::Continue;
    }
}

// One key: read, act. An error in between is absorbed.
KeyOutcome HandleOneKey(ProgramState& state) {
    const OptionField& current = FieldAt(state, state.screens.CurrentOption);
    state.screens.LastBlink = Platform::NowSeconds();
    state.screens.CursorGlyph = "_";
    state.screens.GlyphPartner = ShownValue(state, state.screens.CurrentOption);
    state.screens.CursorRow = current.row;
    state.screens.CursorCol = current.valueColumn;
    std::string key = ReadKey(state);
    if (current.kind == FieldKind::CharacterList && IsListCharacter(static_cast<unsigned char>(key.front()))) {
        state.screens.KeyCode = EditCharacterList(state, key.front());
        state.screens.KeyIndex = KeyIndexOf(state.screens.KeyCode);
    }
    return Act(state);
}

}  // namespace

NextScreen ShowOptionsScreen(ProgramState& state) {
    SectionScope section(state.marks, SectionAbsorbing);
    EnsureValues(state);
    for (;;) {
        DrawOptionsScreen(state);
        KeyOutcome outcome = KeyOutcome::Continue;
        while (outcome == KeyOutcome::Continue) {
            try {
                outcome = HandleOneKey(state);
            } catch (const Platform::RunTimeError& failure) {
                state.marks.LastError = failure.number;
            }
        }
        if (outcome == KeyOutcome::ToPathScreen) return NextScreen::PathScreen;
        if (outcome == KeyOutcome::ToRunDriver) return NextScreen::RunDriver;
    }
}

}  // namespace Shell
