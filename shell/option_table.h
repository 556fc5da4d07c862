// The description of one program's options screen.
//
// An OptionTable lists the fields in screen order. Each field has its kind,
// its value position, its label (pieces, plain or highlighted, ending in
// ": < >" whose blank is the value place), its default, and its help screen:
// a header written in the highlight colours followed by the current value and
// ">", then help lines made of pieces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Shell {

struct TextPiece {
    std::string text;
    bool highlight = false;
};

using TextLine = std::vector<TextPiece>;

enum class FieldKind { YesNo, CharacterList };

// The characters a CharacterList field takes: neither letters nor digits
// (codes 32-47, 58-64, 91-96, 123-126); it holds CharacterListLength of
// them, blank-padded.
inline bool IsListCharacter(unsigned char code) {
    return (code >= 32 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96) ||
           (code >= 123 && code <= 126);
}

struct OptionField {
    FieldKind kind = FieldKind::YesNo;
    int row = 0;
    int valueColumn = 0;
    int labelColumn = 0;
    TextLine label;
    std::string defaultValue;
    std::string helpHeader;
    // Help lines; a piece whose text is OutputPathMark is replaced by the
    // output path as stored.
    std::vector<TextLine> helpLines;
};

inline const std::string OutputPathMark = "\x01OUTPUT\x01";

// Pieces of a label or help line.
inline TextPiece Plain(std::string text) { return {std::move(text), false}; }
inline TextPiece Highlighted(std::string text) { return {std::move(text), true}; }

// The value of a yes/no field as the options screen and the parameter file
// hold it: "Y" or "N". Only "Y" means yes; any other text a parameter file
// holds counts as no.
inline std::string YesNoValue(bool yes) { return yes ? "Y" : "N"; }
inline bool IsYes(std::string_view value) { return value == "Y"; }

// values[index] as a yes/no setting; fallback when the list is shorter.
inline bool IsYesAt(const std::vector<std::string>& values, std::size_t index, bool fallback) {
    return index < values.size() ? IsYes(values[index]) : fallback;
}

// A yes/no field.
inline OptionField YesNoField(int row, int valueColumn, int labelColumn, TextLine label, bool defaultValue,
                              std::string helpHeader, std::vector<TextLine> helpLines) {
    return OptionField{FieldKind::YesNo,        row,
                       valueColumn,             labelColumn,
                       std::move(label),        YesNoValue(defaultValue),
                       std::move(helpHeader),   std::move(helpLines)};
}

// The command-line name of a field: --NAME (command_options.h). Each program
// keeps the names of its fields in a list beside its option table.
struct SettingName {
    std::string longName;  // "keep-sorted-list"
    int field = 0;         // 1-based field of the options screen
};

struct OptionTable {
    std::vector<OptionField> fields;
    int legendLeadingBlanks = 2;
    int exclusiveFirst = 0;   // 1-based pair of fields that exclude each other, 0 for none
    int exclusiveSecond = 0;
};

// A character list always holds this many characters (blanks fill it up).
inline constexpr std::size_t CharacterListLength = 15;

// The 1-based number of the table's character-list field; 0 when it has none.
inline int CharacterListField(const OptionTable& table) {
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        if (table.fields[i].kind == FieldKind::CharacterList) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace Shell
