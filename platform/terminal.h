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
// Signals. SIGINT, SIGTERM, SIGHUP and SIGQUIT that arrive while PollKey()
// waits end the program at once: the terminal is restored and the signal is
// raised again with its default action, so the exit status tells it. During a
// long pass they only set a flag: record loops call StopIfInterrupted(), which
// throws Interrupted once the flag is set; the owners of unfinished files
// remove them as it unwinds, and the run driver, where it is caught, ends the
// program through EndOnSignal(). A second such signal while the flag is
// already set ends the program at once (for a pass that does not look).
// SignalsHeld (or BlockSignals/UnblockSignals, which nest) keeps these
// signals and SIGTSTP waiting during the critical steps of the index
// replacement; they arrive when the last hold ends. SIGTSTP (Ctrl+Z)
// restores the terminal and stops; on SIGCONT raw mode comes back and the
// whole screen is redrawn. Crashes (SIGSEGV, SIGABRT, ...) restore the
// terminal before the default action. SIGXFSZ is ignored: a write past the
// file size limit fails (EFBIG, error 61 "Disk full") and is reported.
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

// For a run without a screen (batch): the signal handling of OpenTerminal
// alone, so that record loops see InterruptRequested() and put their files in
// order as in a run on the terminal. The terminal is not touched: the grid is
// never sent and PollKey() reads no key.
void CatchSignalsWithoutTerminal();

// Leaves the last screen in place, puts the cursor below it and restores the
// terminal modes. Safe to call more than once and from a signal handler path.
void RestoreTerminal();

// Sends the changed cells of the grid to the terminal now.
void FlushScreen();

// Waits up to timeoutSeconds for a key (flushing the screen first). Returns
// the key in DOS form (key_decoder.h), or nothing when the time ran out. A
// lone Esc is delivered about 40 ms after it arrived, once no sequence
// followed. A terminal that hangs up ends the program as SIGHUP does.
std::optional<std::string> PollKey(double timeoutSeconds);

// True once SIGINT, SIGTERM, SIGHUP or SIGQUIT arrived.
bool InterruptRequested();

// What StopIfInterrupted() throws. Not a failure: nothing reports it, and
// nothing but the run driver catches it for good (a pass may catch it to
// close its report and throw it on).
struct Interrupted {};

// The one check of record loops: throws Interrupted once InterruptRequested().
void StopIfInterrupted();

// Ends the program for the signal that set InterruptRequested() (SIGINT when
// none did): the final screen is flushed, the terminal restored, the signal
// raised with its default action. Never returns.
[[noreturn]] void EndOnSignal();

// For tests of interrupted passes: sets (signal number) or clears (0) the
// flag behind InterruptRequested() without any signal being sent.
void SetInterruptRequested(int signalNumber);

// Holds SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGTSTP back until the matching
// UnblockSignals(); holds nest.
void BlockSignals();
void UnblockSignals();

// The hold as a scope: signals wait while it lives.
struct SignalsHeld {
    SignalsHeld() { BlockSignals(); }
    ~SignalsHeld() { UnblockSignals(); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// Scripted keys for tests (nullptr: back to the terminal).
void UseScriptedKeys(std::deque<std::string>* keys);

}  // namespace Platform
