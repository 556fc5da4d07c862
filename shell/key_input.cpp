#include "shell/key_input.h"

#include <optional>

#include "platform/terminal.h"
#include "shell/program_profile.h"
#include "shell/screen_kit.h"

namespace Shell {

namespace {

// Short enough for the 0.15 s blink to keep its pace, long enough not to spin.
constexpr double PollSeconds = 0.05;

}  // namespace

bool IsBackwardKey(int keyIndex) { return keyIndex >= 2 && keyIndex <= 5; }

bool IsForwardKey(int keyIndex) { return keyIndex >= 6 && keyIndex <= 10; }

// Starting later reaches a repeated code's second entry: 72 gives 3 from index 0, but 23 from
// index 4.
int KeyIndexOf(int keyCode, int firstIndex) {
    for (int index = firstIndex; index < KeyTableSize; ++index)
        if (KeyTable[index] == keyCode) return index;
    return NoKeyIndex;
}

// The cast keeps bytes above 127 positive where char is signed.
int KeyCodeOf(std::string_view key) { return key.empty() ? 0 : static_cast<unsigned char>(key.back()); }

std::string UpperCaseKey(std::string_view key) {
    std::string result(key);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

// An extended key starts with a zero byte, so it fails here even when its scan code equals a
// letter.
bool IsTypedCharacter(std::string_view key) {
    if (key.empty()) return false;
    unsigned char first = static_cast<unsigned char>(key.front());
    return first >= 32 && first <= 124;
}

std::string ReadKey(ProgramState& state) {
    const ProgramProfile* profile = state.settings.profile;
    const int listField = profile ? CharacterListField(profile->optionTable) : 0;
    std::optional<std::string> key;
    for (;;) {
        key = Platform::PollKey(PollSeconds);
        if (key && !key->empty()) break;
        BlinkCursor(state.screens, state.colours, listField);
    }
    std::string upper = UpperCaseKey(*key);
    state.screens.KeyCode = KeyCodeOf(upper);
    state.screens.KeyIndex = KeyIndexOf(state.screens.KeyCode);
    return upper;
}

}  // namespace Shell
