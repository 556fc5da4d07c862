// The signal handlers, the interrupt flag, the holds and the cleanup list.
//
// Everything a signal handler touches is a sig_atomic_t flag, an atomic, or
// data fixed before the handlers are installed (the ending hook, the saved
// actions); the handlers call only the ending hook, unlinkat(), sigaction(),
// sigprocmask() and raise().
#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace Platform {

namespace {

// Signals that end the program (through the flag) and crash signals.
constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile sig_atomic_t interruptSignal = 0;

EndingHook endingHook = nullptr;

struct SavedAction {
    int signalNumber;
    struct sigaction action;
    bool installed;
};
constexpr int SavedActionSlots = 16;
SavedAction savedActions[SavedActionSlots];
int savedActionCount = 0;

int holdDepth = 0;

constexpr int CleanupSlots = 64;
constexpr std::size_t LongestCleanupName = 63;

struct CleanupSlot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 listed
    int directoryDescriptor = -1;
    char name[LongestCleanupName + 1] = {};
};

CleanupSlot cleanupSlots[CleanupSlots];

// The signals a hold keeps back: the interrupt signals and SIGTSTP.
sigset_t HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber : InterruptSignals) sigaddset(&held, signalNumber);
    sigaddset(&held, SIGTSTP);
    return held;
}

[[noreturn]] void RaiseWithDefaultAction(int signalNumber) {
    struct sigaction plain;
    std::memset(&plain, 0, sizeof plain);
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signalNumber, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    ::_exit(128 + signalNumber);
}

// Every ending on a signal: no other signal of the kind comes in between
// (it would end the program by its default action, past the cleanup), the
// hook puts the terminal back, the listed files go, the signal is raised.
[[noreturn]] void EndBySignal(int signalNumber, bool inSignalHandler) {
    sigset_t held = HeldSignals();
    ::sigprocmask(SIG_BLOCK, &held, nullptr);
    if (endingHook) endingHook(inSignalHandler);
    RunCleanupEntries();
    RaiseWithDefaultAction(signalNumber);
}

void OnInterrupt(int signalNumber) {
    if (interruptSignal != 0) EndBySignal(signalNumber, true);
    interruptSignal = signalNumber;
}

void OnCrash(int signalNumber) { EndBySignal(signalNumber, true); }

}  // namespace

void CatchSignals() {
    for (int signalNumber : InterruptSignals) InstallSignalHandler(signalNumber, OnInterrupt);
    for (int signalNumber : CrashSignals) InstallSignalHandler(signalNumber, OnCrash);
    // A write past the file size limit (ulimit -f) then fails with EFBIG,
    // reported as a full disk, instead of killing the program.
    InstallSignalHandler(SIGXFSZ, SIG_IGN);
}

void CatchSignalsWithoutTerminal() { CatchSignals(); }

void SetEndingHook(EndingHook hook) { endingHook = hook; }

void InstallSignalHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < savedActionCount; ++i)
        if (savedActions[i].signalNumber == signalNumber) {
            if (savedActions[i].installed) ::sigaction(signalNumber, &action, nullptr);
            return;
        }
    if (savedActionCount == SavedActionSlots) return;
    SavedAction& saved = savedActions[savedActionCount];
    saved.signalNumber = signalNumber;
    ::sigaction(signalNumber, nullptr, &saved.action);
    saved.installed = saved.action.sa_handler != SIG_IGN;
    ++savedActionCount;
    if (saved.installed) ::sigaction(signalNumber, &action, nullptr);
}

void RestoreSignalActions() {
    for (int i = 0; i < savedActionCount; ++i)
        if (savedActions[i].installed) ::sigaction(savedActions[i].signalNumber, &savedActions[i].action, nullptr);
    savedActionCount = 0;
}

bool InterruptRequested() { return interruptSignal != 0; }

void StopIfInterrupted() {
    if (interruptSignal != 0) throw Interrupted{};
}

void SetInterruptRequested(int signalNumber) { interruptSignal = signalNumber; }

void EndOnSignal() { EndBySignal(interruptSignal ? static_cast<int>(interruptSignal) : SIGINT, false); }

void BlockSignals() {
    if (holdDepth++ > 0) return;
    sigset_t held = HeldSignals();
    ::sigprocmask(SIG_BLOCK, &held, nullptr);
}

void UnblockSignals() {
    if (holdDepth == 0 || --holdDepth > 0) return;
    sigset_t held = HeldSignals();
    ::sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

int AddCleanupEntry(int directoryDescriptor, const char* name) {
    std::size_t length = std::strlen(name);
    if (length > LongestCleanupName) return -1;
    for (int i = 0; i < CleanupSlots; ++i) {
        int expected = 0;
        if (!cleanupSlots[i].state.compare_exchange_strong(expected, 1)) continue;
        cleanupSlots[i].directoryDescriptor = directoryDescriptor;
        std::memcpy(cleanupSlots[i].name, name, length + 1);
        cleanupSlots[i].state.store(2);
        return i;
    }
    return -1;
}

void RemoveCleanupEntry(int slot) {
    if (slot < 0 || slot >= CleanupSlots) return;
    cleanupSlots[slot].state.store(0);
}

void RunCleanupEntries() {
    for (CleanupSlot& slot : cleanupSlots) {
        int expected = 2;
        if (!slot.state.compare_exchange_strong(expected, 1)) continue;
        ::unlinkat(slot.directoryDescriptor, slot.name, 0);
        slot.state.store(0);
    }
}

}  // namespace Platform
