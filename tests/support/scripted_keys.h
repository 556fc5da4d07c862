// Scripted keys for screen tests: while a ScriptedKeys lives, the screens read
// their keys from its list; when the list is used up, Platform::PollKey throws
// Platform::ScriptEnded.
#pragma once

#include <deque>
#include <string>

#include "platform/terminal.h"

namespace TestSupport {

struct ScriptedKeys {
    std::deque<std::string> keys;
    explicit ScriptedKeys(std::deque<std::string> script) : keys(std::move(script)) {
        Platform::UseScriptedKeys(&keys);
    }
    ~ScriptedKeys() { Platform::UseScriptedKeys(nullptr); }
    ScriptedKeys(const ScriptedKeys&) = delete;
    ScriptedKeys& operator=(const ScriptedKeys&) = delete;
};

}  // namespace TestSupport
