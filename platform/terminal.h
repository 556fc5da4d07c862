// The terminal backend and the keyboard.
//
// OpenTerminal() puts standard input and output into raw mode and takes over
// the terminal; every way out of the program (normal end, error report,
// signal, exception) restores it through RestoreTerminal(). The grid of
// screen.h is sent by difference: FlushScreen() sends what changed now (long
// passes flush at the frames of their progress, progress.h).
// Nothing is sent while the terminal is not open (screen tests).
//
// Keys arrive in the DOS form: one byte for a character or control code, or a
// zero byte followed by the scan code for an extended key.
//
// Signals. OpenTerminal() installs the handlers of signals.h (which tells
// how SIGINT, SIGTERM, SIGHUP, SIGQUIT and crashes end the program) and
// registers the restore of the terminal as what runs before every such
// ending. A signal that arrives while PollKey() waits ends the program at
// once. SIGTSTP (Ctrl+Z) restores the terminal and stops; on SIGCONT raw
// mode comes back and the whole screen is redrawn.
//
// Terminal size: while the terminal is smaller than 80 x 25, flushing shows a
// plain message naming the size needed and the size it has instead of the
// screen; PollKey() then delivers only Esc (the user cannot see the screen
// the other keys would act on). A resize redraws the whole screen.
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

// Leaves the last screen in place, puts the cursor below it, restores the
// terminal modes and puts back the signal actions found by OpenTerminal().
// Safe to call more than once and from a signal handler path.
void RestoreTerminal();

// Sends the changed cells of the grid to the terminal now.
void FlushScreen();

// Waits up to timeoutSeconds for a key (flushing the screen first). Returns
// the key in DOS form (key_decoder.h), or nothing when the time ran out. A
// lone Esc is delivered about 40 ms after it arrived, once no sequence
// followed. A signal of InterruptRequested() (signals.h), there before or
// arriving during the wait, ends the program through EndOnSignal(); a
// terminal that hangs up ends it as SIGHUP does.
std::optional<std::string> PollKey(double timeoutSeconds);

// Scripted keys for tests (nullptr: back to the terminal).
void UseScriptedKeys(std::deque<std::string>* keys);

}  // namespace Platform
