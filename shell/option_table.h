// The description of one program's options screen.
//
// An OptionTable lists the fields in screen order. Each field has its kind,
// its value position, its label (pieces, plain or highlighted, ending in
// ": < >" whose blank is the value place), its default, and its help screen:
// a header written in the highlight colours followed by the current value and
// ">", then help lines made of pieces.
#pragma once

#include <string>
#include <vector>

namespace Shell {

struct TextPiece {
    std::string text;
    bool highlight = false;
};

using TextLine = std::vector<TextPiece>;

enum class FieldKind { YesNo, CharacterList };

// The characters a CharacterList field takes: neither letters nor digits
// (codes 32-47, 58-64, 91-96, 123-126). It holds 15 of them, blank-padded.
inline bool IsListCharacter(unsigned char code) {
    return (code >= 32 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96) ||
           (code >= 123 && code <= 126);
}
inline constexpr std::size_t CharacterListLength = 15;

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

// A yes/no field.
inline OptionField YesNoField(int row, int valueColumn, int labelColumn, TextLine label, std::string defaultValue,
                              std::string helpHeader, std::vector<TextLine> helpLines) {
    return OptionField{FieldKind::YesNo,        row,
                       valueColumn,             labelColumn,
                       std::move(label),        std::move(defaultValue),
                       std::move(helpHeader),   std::move(helpLines)};
}

struct OptionTable {
    std::vector<OptionField> fields;
    int legendLeadingBlanks = 2;
    int exclusiveFirst = 0;   // 1-based pair of fields that exclude each other, 0 for none
    int exclusiveSecond = 0;
};

}  // namespace Shell
