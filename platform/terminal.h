// The terminal backend and the keyboard.
//
// OpenTerminal() puts standard input and output into raw mode and takes over
// the terminal; every way out of the program (normal end, error report,
// signal, exception) restores it through RestoreTerminal(). The grid of
// screen.h is sent by difference: FlushScreen() sends what changed now,
// FlushIfDue() at most about 30 times a second (long passes call it per record;
// it reads the clock only every few hundred calls).
//
// Keys arrive in the DOS form: one byte for a character or control code, or a
// zero byte followed by the scan code for an extended key.
//
// Scripted mode, for screen tests: UseScriptedKeys() makes PollKey() take keys
// from the given list instead of the terminal; when the list is used up, it
// throws ScriptEnded so that a test can stop a screen's key loop.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

namespace Platform {

struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("scripted keys used up") {}
};

// Raw mode, signal handlers, size check. False when standard input or output
// is not a terminal.
bool OpenTerminal();

// Leaves the last screen in place, puts the cursor below it and restores the
// terminal modes. Safe to call more than once and from a signal handler path.
void RestoreTerminal();

// Sends the changed cells of the grid to the terminal now.
void FlushScreen();

// Sends the changed cells when the last flush was long enough ago.
void FlushIfDue();

// Waits up to timeoutSeconds for a key (flushing the screen first). Returns
// the key in DOS form, or nothing when the time ran out.
std::optional<std::string> PollKey(double timeoutSeconds);

// True once SIGINT, SIGTERM or SIGHUP arrived; record loops check it.
bool InterruptRequested();

// Scripted keys for tests (nullptr: back to the terminal).
void UseScriptedKeys(std::deque<std::string>* keys);

}  // namespace Platform
