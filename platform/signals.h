// Signals of a run: the interrupt flag, the holds, the endings on a signal
// and the cleanup list of temporary files.
//
// CatchSignals() installs the handlers; OpenTerminal() calls it for a run on
// the terminal, CatchSignalsWithoutTerminal() stands for it in a run without
// a screen (batch). SIGINT, SIGTERM, SIGHUP and SIGQUIT that arrive while
// PollKey() (terminal.h) waits end the program at once: the terminal is
// restored and the signal is raised again with its default action, so the
// exit status tells it. During a long pass they only set a flag: record
// loops call StopIfInterrupted(), which throws Interrupted once the flag is
// set; the owners of unfinished files remove them as it unwinds, and the run
// driver, where it is caught, ends the program through EndOnSignal(). A
// second such signal while the flag is already set ends the program at once
// (for a pass that does not look). SignalsHeld (or BlockSignals/
// UnblockSignals, which nest) keeps these signals and SIGTSTP waiting during
// the critical steps of the index replacement; they arrive when the last
// hold ends. Crashes (SIGSEGV, SIGABRT, ...) restore the terminal before the
// default action. SIGXFSZ is ignored: a write past the file size limit fails
// (EFBIG, error 61 "Disk full") and is reported. A signal that was ignored
// when the program started (nohup) stays ignored.
//
// This module knows nothing of the terminal: OpenTerminal() registers with
// SetEndingHook() what must happen before the program ends on a signal, and
// the terminal's own signals (SIGTSTP, SIGCONT, SIGWINCH) are installed
// through InstallSignalHandler() so that RestoreSignalActions() puts every
// one back.
//
// The cleanup list. Every temporary file the programs create (temp_file.h)
// is on this list while it exists, by the descriptor of its directory and
// its name. Every ending on a signal (at once while a key is waited for, the
// second signal, EndOnSignal(), a crash) runs the ending hook, then removes
// what is on the list, then raises the signal with its default action. The
// list is walked from a signal handler, so it is a fixed table of slots
// filled and emptied with atomic stores, and walking it calls nothing but
// unlinkat(2). An ending through EndOnSignal() after a pass unwound normally
// finds it empty.
//
// An entry is taken off the list right after its owner renamed or removed
// the file: a signal in between finds nothing under the name, while one
// before the rename still removes the temporary.
//
// Everything a signal handler touches is a sig_atomic_t flag, an atomic, or
// data fixed before the handlers are installed; the handlers call only the
// ending hook, unlinkat(), sigaction(), sigprocmask() and raise().
#pragma once

namespace Platform {

// Installs the handlers of SIGINT, SIGTERM, SIGHUP, SIGQUIT, the crash
// signals and SIGXFSZ. Calling it again changes nothing.
void CatchSignals();

// For a run without a screen (batch): CatchSignals() alone, so that record
// loops see InterruptRequested() and put their files in order as in a run on
// the terminal. The terminal is not touched: the grid is never sent and
// PollKey() reads no key.
void CatchSignalsWithoutTerminal();

// What runs before the program ends on a signal: inSignalHandler is true on
// an ending from a handler (the second signal, a crash), which may call only
// what is safe there; false on EndOnSignal(). nullptr: nothing.
using EndingHook = void (*)(bool inSignalHandler);
void SetEndingHook(EndingHook hook);

// Installs handler for signalNumber (no SA_RESTART: poll and read return
// EINTR), keeping the action found the first time for
// RestoreSignalActions(). A signal ignored at that first time stays ignored.
// Safe in a signal handler once the signal has been installed before.
void InstallSignalHandler(int signalNumber, void (*handler)(int));

// Puts back the actions found by InstallSignalHandler and forgets them.
void RestoreSignalActions();

// True once SIGINT, SIGTERM, SIGHUP or SIGQUIT arrived.
bool InterruptRequested();

// What StopIfInterrupted() throws. Not a failure: nothing reports it, and
// nothing but the run driver catches it for good (a pass may catch it to
// close its report and throw it on).
struct Interrupted {};

// The one check of record loops: throws Interrupted once InterruptRequested().
void StopIfInterrupted();

// Ends the program for the signal that set InterruptRequested() (SIGINT when
// none did): the ending hook runs (the final screen is flushed, the terminal
// restored), the cleanup list is run, the signal raised with its default
// action. Never returns.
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

// Puts directoryDescriptor/name on the cleanup list; returns the slot, or -1
// when the list is full or the name too long (the owner still removes the
// file on every ending but a signal). The descriptor must stay open as long
// as the entry is listed.
int AddCleanupEntry(int directoryDescriptor, const char* name);

// Takes a slot off the list (-1 is ignored).
void RemoveCleanupEntry(int slot);

// Removes every listed file and empties the list. Safe in a signal handler.
void RunCleanupEntries();

}  // namespace Platform
