// The help screen of one options-screen field (F1 there), in the profile's
// helpSection: a plain header;
// at the field's row and label column, in the highlight colours, the field's
// help header, its current value and ">"; an empty line; the field's help
// lines, the output path as stored standing in for OutputPathMark; then the
// any-key prompt. Returns on any key but Esc; Esc calls RequestAbort(), which
// does not return. The caller redraws the options screen.
#pragma once

#include "shell/option_table.h"
#include "shell/program_state.h"

namespace Shell {

void ShowOptionHelp(ProgramState& state, const OptionField& field, const std::string& value);

}  // namespace Shell
