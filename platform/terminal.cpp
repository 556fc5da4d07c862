// Minimal backend: scripted keys only. The full terminal backend replaces it.
#include "platform/terminal.h"

namespace Platform {

namespace {
std::deque<std::string>* scriptedKeys = nullptr;
}

bool OpenTerminal() { return false; }
void RestoreTerminal() {}
void FlushScreen() {}
void FlushIfDue() {}
bool InterruptRequested() { return false; }

std::optional<std::string> PollKey(double) {
    if (scriptedKeys) {
        if (scriptedKeys->empty()) throw ScriptEnded();
        std::string key = scriptedKeys->front();
        scriptedKeys->pop_front();
        return key;
    }
    return std::nullopt;
}

void UseScriptedKeys(std::deque<std::string>* keys) { scriptedKeys = keys; }

}  // namespace Platform
