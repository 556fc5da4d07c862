// The terminal backend: raw mode, flushing the grid by difference, keys,
// the terminal's signals (stop, continue, resize) and the size check.
//
// Everything a signal handler touches is a sig_atomic_t flag or data fixed
// before the handlers are installed; the handlers call only write(),
// tcsetattr(), sigaction(), sigprocmask() and raise().
#include "platform/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/screen.h"
#include "platform/screen_diff.h"
#include "platform/signals.h"

namespace Platform {

namespace {

constexpr int InputDescriptor = 0;
constexpr int OutputDescriptor = 1;

// How long the bytes of an escape sequence may take to arrive.
constexpr double EscapeWait = 0.04;

// Hide the cursor, automatic wrap off (writing column 80 of row 25 must not
// scroll).
constexpr char DrawingModes[] = "\x1B[?25l\x1B[?7l";
// Plain colours, cursor below the screen, wrap and cursor back on. On a
// terminal of exactly 25 rows there is no row below: the prompt then goes on
// row 25 when the last screen left it blank, so the title bar stays in view;
// that row is cleared in plain colours, so the prompt line does not keep the
// colour file's background.
constexpr char RestoreModes[] = "\x1B[0m\x1B[25;1H\r\n\x1B[?7h\x1B[?25h";
constexpr char RestoreModesOnBlankLastRow[] = "\x1B[0m\x1B[25;1H\x1B[2K\x1B[?7h\x1B[?25h";
// Sent first when a signal cut a flush short: cancels a sequence in progress.
constexpr char CancelSequence[] = "\x18";

std::deque<std::string>* scriptedKeys = nullptr;

volatile sig_atomic_t terminalOpen = 0;
volatile sig_atomic_t resizePending = 0;
volatile sig_atomic_t redrawPending = 0;

struct termios savedModes;
struct termios rawModes;

sigset_t waitSignals;   // what wakes PollKey

TerminalView view;
int terminalRows = ScreenRows;
int terminalColumns = ScreenColumns;
bool showingSizeMessage = false;

std::string pendingInput;
double pendingSince = 0;

bool terminateHandlerSet = false;
std::terminate_handler previousTerminate = nullptr;

// write() of all bytes; gives up silently when the terminal is gone.
void WriteOut(const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t put = ::write(OutputDescriptor, bytes, size);
        if (put > 0) {
            bytes += put;
            size -= static_cast<std::size_t>(put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else if (put < 0 && errno == EAGAIN) {
            pollfd wait{OutputDescriptor, POLLOUT, 0};
            ::poll(&wait, 1, 100);
        } else {
            return;
        }
    }
}

void WriteOut(const std::string& bytes) { WriteOut(bytes.data(), bytes.size()); }

// True when row 25 of the grid holds only blanks.
// Reads memory only, so it is safe in a signal handler.
bool LastRowBlank() {
    for (const Cell& cell : TheScreen().cells[ScreenRows - 1])
        if (cell.character != ' ') return false;
    return true;
}

// The part of the restore that a signal handler may do: the sequences that
// put the terminal's modes back (after a cancel when a signal may have cut a
// sequence short) and the saved termios modes. Only write() and tcsetattr(),
// and only once.
void RestoreModesNow(bool fromSignal = false) {
    if (!terminalOpen) return;
    terminalOpen = 0;
    if (fromSignal) WriteOut(CancelSequence, sizeof CancelSequence - 1);
    if (terminalRows == ScreenRows && LastRowBlank())
        WriteOut(RestoreModesOnBlankLastRow, sizeof RestoreModesOnBlankLastRow - 1);
    else
        WriteOut(RestoreModes, sizeof RestoreModes - 1);
    ::tcsetattr(InputDescriptor, TCSADRAIN, &savedModes);
}

// The ending hook of signals.h: from a handler only the modes, otherwise
// the whole restore with the final screen.
void RestoreOnEnding(bool inSignalHandler) {
    if (inSignalHandler)
        RestoreModesNow(true);
    else
        RestoreTerminal();
}

void OnResize(int) { resizePending = 1; }

void OnContinue(int) {
    if (!terminalOpen) return;
    ::tcsetattr(InputDescriptor, TCSADRAIN, &rawModes);
    redrawPending = 1;
}

void OnStop(int) {
    int savedErrno = errno;
    bool wasOpen = terminalOpen;
    RestoreModesNow(true);
    struct sigaction plain;
    std::memset(&plain, 0, sizeof plain);
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(SIGTSTP, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(SIGTSTP);
    // Continued: raw mode again, everything redrawn at the next flush.
    InstallSignalHandler(SIGTSTP, OnStop);
    if (wasOpen) {
        ::tcsetattr(InputDescriptor, TCSADRAIN, &rawModes);
        terminalOpen = 1;
        redrawPending = 1;
    }
    errno = savedErrno;
}

// The handlers of signals.h, with the terminal restored before an ending,
// and the terminal's own.
void InstallHandlers() {
    // The interrupt signals of signals.h end a wait; the terminal's own
    // signals wake it.
    sigemptyset(&waitSignals);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&waitSignals, signalNumber);
    sigaddset(&waitSignals, SIGWINCH);
    sigaddset(&waitSignals, SIGCONT);
    sigaddset(&waitSignals, SIGTSTP);
    SetEndingHook(RestoreOnEnding);
    CatchSignals();
    InstallSignalHandler(SIGWINCH, OnResize);
    InstallSignalHandler(SIGCONT, OnContinue);
    InstallSignalHandler(SIGTSTP, OnStop);
}

void ReadTerminalSize() {
    struct winsize size;
    if (::ioctl(OutputDescriptor, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        terminalRows = size.ws_row;
        terminalColumns = size.ws_col;
    } else {
        terminalRows = ScreenRows;
        terminalColumns = ScreenColumns;
    }
}

bool TooSmall() { return terminalRows < ScreenRows || terminalColumns < ScreenColumns; }

// The plain message shown instead of the screen, word-wrapped to the width
// (a size such as "80 x 25" is never split).
void ShowSizeMessage() {
    std::string needed = std::to_string(ScreenColumns) + " x " + std::to_string(ScreenRows);
    std::string actual = std::to_string(terminalColumns) + " x " + std::to_string(terminalRows);
    const std::string words[] = {"This", "program", "needs", "a", "terminal", "of", "at", "least", needed,
                                 "characters;", "this", "one", "has", actual + ".", "Please", "make", "the",
                                 "window", "larger,", "or", "press", "Esc", "to", "end."};
    std::size_t width = terminalColumns > 1 ? static_cast<std::size_t>(terminalColumns - 1) : 1;
    std::vector<std::string> lines(1);
    for (const std::string& word : words) {
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += word;
    }
    std::string out = "\x1B[0m\x1B[H\x1B[2J";
    for (std::size_t row = 0; row < lines.size() && row < static_cast<std::size_t>(terminalRows); ++row)
        out += "\x1B[" + std::to_string(row + 1) + ";1H" + lines[row].substr(0, width);
    WriteOut(out);
    showingSizeMessage = true;
    view.valid = false;
}

// Takes the resize and redraw requests of the signal handlers.
void TakeTerminalEvents() {
    if (resizePending) {
        resizePending = 0;
        ReadTerminalSize();
        view.valid = false;
        showingSizeMessage = false;
    }
    if (redrawPending) {
        redrawPending = 0;
        view.valid = false;
        showingSizeMessage = false;
    }
}

void OnTerminate() {
    RestoreTerminal();
    if (previousTerminate) previousTerminate();
    std::abort();
}

void RestoreAtExit() { RestoreTerminal(); }

// Signals of waitSignals blocked for the scope; `previous` is the mask to
// wait with.
struct WaitMask {
    sigset_t previous;
    WaitMask() { ::sigprocmask(SIG_BLOCK, &waitSignals, &previous); }
    ~WaitMask() { ::sigprocmask(SIG_SETMASK, &previous, nullptr); }
};

// The terminal hung up or input is gone: end as on SIGHUP.
[[noreturn]] void EndOnHangUp() {
    SetInterruptRequested(SIGHUP);
    EndOnSignal();
}

// Reads what the terminal has sent into pendingInput.
void ReadInput() {
    char bytes[256];
    ssize_t got = ::read(InputDescriptor, bytes, sizeof bytes);
    if (got > 0) {
        if (pendingInput.empty()) pendingSince = NowSeconds();
        pendingInput.append(bytes, static_cast<std::size_t>(got));
        return;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    EndOnHangUp();
}

}  // namespace

bool OpenTerminal() {
    if (terminalOpen) return true;
    if (!::isatty(InputDescriptor) || !::isatty(OutputDescriptor)) return false;
    if (::tcgetattr(InputDescriptor, &savedModes) != 0) return false;
    rawModes = savedModes;
    rawModes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    rawModes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | PARMRK);
    rawModes.c_cc[VMIN] = 1;
    rawModes.c_cc[VTIME] = 0;
    Cp437Glyph(0);  // builds the glyph table before any drawing
    if (::tcsetattr(InputDescriptor, TCSANOW, &rawModes) != 0) return false;
    terminalOpen = 1;
    InstallHandlers();
    static bool atExitSet = false;
    if (!atExitSet) {
        std::atexit(RestoreAtExit);
        atExitSet = true;
    }
    if (!terminateHandlerSet) {
        previousTerminate = std::set_terminate(OnTerminate);
        terminateHandlerSet = true;
    }
    ReadTerminalSize();
    view.valid = false;
    showingSizeMessage = false;
    WriteOut(DrawingModes, sizeof DrawingModes - 1);
    return true;
}

void RestoreTerminal() {
    if (!terminalOpen) return;
    WaitMask quiet;
    TakeTerminalEvents();
    if (!TooSmall()) FlushScreen();
    RestoreModesNow();
    RestoreSignalActions();
}

void FlushScreen() {
    if (!terminalOpen) return;
    TakeTerminalEvents();
    if (TooSmall()) {
        if (!showingSizeMessage) ShowSizeMessage();
        return;
    }
    std::string out;
    if (!view.valid) out += DrawingModes;
    AppendScreenDifference(TheScreen(), view, out);
    WriteOut(out);
}

std::optional<std::string> PollKey(double timeoutSeconds) {
    if (scriptedKeys) {
        if (scriptedKeys->empty()) throw ScriptEnded();
        std::string key = scriptedKeys->front();
        scriptedKeys->pop_front();
        return key;
    }
    if (!terminalOpen) return std::nullopt;
    double deadline = NowSeconds() + (timeoutSeconds > 0 ? timeoutSeconds : 0);
    for (;;) {
        WaitMask mask;
        if (InterruptRequested()) EndOnSignal();
        while (!pendingInput.empty()) {
            bool expired = NowSeconds() - pendingSince >= EscapeWait;
            DecodedKey decoded = DecodeKey(pendingInput, expired);
            if (decoded.length == 0) break;
            pendingInput.erase(0, decoded.length);
            pendingSince = NowSeconds();
            // While the screen cannot be shown, only Esc (to end) counts.
            if (TooSmall() && decoded.key != "\x1B") continue;
            return decoded.key;
        }
        FlushScreen();
        double now = NowSeconds();
        double wait = pendingInput.empty() ? deadline - now : pendingSince + EscapeWait - now;
        if (wait < 0) wait = 0;
        timespec timeout;
        timeout.tv_sec = static_cast<time_t>(wait);
        timeout.tv_nsec = static_cast<long>((wait - static_cast<double>(timeout.tv_sec)) * 1e9);
        pollfd input{InputDescriptor, POLLIN, 0};
        int ready = ::ppoll(&input, 1, &timeout, &mask.previous);
        if (ready < 0) {
            if (errno == EINTR) continue;
            EndOnHangUp();
        }
        if (ready > 0) {
            if (input.revents & POLLIN) {
                ReadInput();
                continue;
            }
            if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) EndOnHangUp();
        }
        if (pendingInput.empty() && NowSeconds() >= deadline) return std::nullopt;
    }
}

void UseScriptedKeys(std::deque<std::string>* keys) { scriptedKeys = keys; }

}  // namespace Platform
