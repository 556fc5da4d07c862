/*
 * Runs a program on a pseudo terminal and feeds what it writes to a libvterm emulator, so that
 * tests can read the screen as a user sees it. StartProgram comes first: it sets up the emulator,
 * gives libvterm the address of the PtyTerminal, which must therefore not move afterwards, and
 * forks the child. Output arrives through ReadOnce alone, which the waiting functions call; the
 * functions that read the screen show the state as of the last such read. WaitForExit collects the
 * child's status, and the destructor kills a child that was never collected. Rows and columns
 * count from 1.
 */
#include "tests/e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <map>

#include "platform/cp437.h"

namespace TestSupport {

namespace {

// Seconds on the steady clock, so that setting the system time cannot stretch or cut a deadline.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ANSI colour order back to DOS order.
constexpr int DosOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Keeps the brightness bit, 8, and reorders the lower three: index 12 becomes 8 | DosOrder[4] = 9.
// An RGB colour or an index above 15 gives -1.
int DosColour(const VTermColor& colour) {
    if (!VTERM_COLOR_IS_INDEXED(&colour)) return -1;
    int index = colour.indexed.idx;
    if (index > 15) return -1;
    return (index & 8) | DosOrder[index & 7];
}

// Each branch puts the length mark in the first byte and six bits in each further one: U+2588
// becomes E2 96 88.
void AppendUtf8(std::string& text, std::uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes the first character and ignores the rest; an empty text gives 0.
char32_t DecodeUtf8(std::string_view text) {
    if (text.empty()) return 0;
    unsigned char lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return lead;
    int count = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    // count is the number of bytes after the lead, and the mask leaves the lead's own bits: 0x1F
    // for one, 0x0F for two, 0x07 for three.
    char32_t code = lead & (0x3F >> count);
    for (int i = 1; i <= count && i < static_cast<int>(text.size()); ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return code;
}

// libvterm's answers to the program's queries go back through the master, where the program reads
// them like typed keys. The program may already be gone, so a failed write is passed over.
void AnswerTerminal(const char* bytes, size_t length, void* user) {
    auto* terminal = static_cast<PtyTerminal*>(user);
    if (terminal->master >= 0) {
        ssize_t ignored = ::write(terminal->master, bytes, length);
        (void)ignored;
    }
}

int SetTerminalProperty(VTermProp property, VTermValue* value, void* user) {
    auto* terminal = static_cast<PtyTerminal*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) terminal->cursorVisible = value->boolean;
    return 1;
}

// The slots are positional; the fourth is the one for terminal properties, which keeps
// cursorVisible up to date.
const VTermScreenCallbacks screenCallbacks = {
    nullptr, nullptr, nullptr, SetTerminalProperty, nullptr, nullptr, nullptr, nullptr,
};

// Reads what is there, waiting up to `seconds` for the first bytes. Returns
// false when nothing came.
bool ReadOnce(PtyTerminal& terminal, double seconds) {
    if (terminal.outputEnded || terminal.master < 0) return false;
    pollfd wait{terminal.master, POLLIN, 0};
    // Rounded up, so that a short wait does not become 0 and turn the caller's loop into a busy
    // one: 0.0004 s waits 1 ms.
    int milliseconds = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000) + 1;
    int ready = ::poll(&wait, 1, milliseconds);
    if (ready <= 0) return false;
    char bytes[65536];
    ssize_t got = ::read(terminal.master, bytes, sizeof bytes);
    if (got <= 0) {
        // These two errors pass; they count as nothing read and leave outputEnded false, so the
        // next call tries again.
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
        terminal.outputEnded = true;  // EIO: the program's side is closed
        return false;
    }
    terminal.output.append(bytes, static_cast<std::size_t>(got));
    vterm_input_write(terminal.terminal, bytes, static_cast<std::size_t>(got));
    vterm_screen_flush_damage(terminal.screen);
    return true;
}

// Row 0 stands for the whole screen. Rows are searched one by one, so a text that runs over the
// end of a row is not found.
bool ScreenHas(PtyTerminal& terminal, int row, std::string_view text) {
    if (row > 0) return RowText(terminal, row).find(text) != std::string::npos;
    for (int r = 1; r <= terminal.rows; ++r)
        if (RowText(terminal, r).find(text) != std::string::npos) return true;
    return false;
}

bool WaitUntilShown(PtyTerminal& terminal, int row, std::string_view text, double timeoutSeconds) {
    double deadline = Now() + timeoutSeconds;
    for (;;) {
        if (ScreenHas(terminal, row, text)) {
            // The rest of the flush that showed the text, as far as it is there.
            double drainUntil = Now() + 0.05;
            while (Now() < drainUntil && ReadOnce(terminal, 0.002)) {
            }
            return true;
        }
        double left = deadline - Now();
        // One last look before giving up, since the latest read may have brought the text.
        if (left <= 0 || terminal.outputEnded) return ScreenHas(terminal, row, text);
        ReadOnce(terminal, left);
    }
}

}  // namespace

PtyTerminal::~PtyTerminal() {
    // Kills and collects a program that is still running, so that a failed test leaves neither it
    // nor a zombie behind.
    if (child > 0 && !reaped) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &waitStatus, 0);
    }
    if (master >= 0) ::close(master);
    if (terminal) vterm_free(terminal);
}

std::string ProgramPath(const std::string& name) { return std::string(RECIPE_BINARY_DIR) + "/" + name; }

bool StartProgram(PtyTerminal& terminal, const std::string& program, const std::string& workingDirectory,
                  const std::vector<std::string>& arguments, int rows, int columns) {
    terminal.rows = rows;
    terminal.columns = columns;
    terminal.terminal = vterm_new(rows, columns);
    vterm_set_utf8(terminal.terminal, 1);
    vterm_output_set_callback(terminal.terminal, AnswerTerminal, &terminal);
    terminal.screen = vterm_obtain_screen(terminal.terminal);
    vterm_screen_set_callbacks(terminal.screen, &screenCallbacks, &terminal);
    vterm_screen_reset(terminal.screen, 1);

    std::vector<std::string> argumentCopies;
    argumentCopies.push_back(program);
    argumentCopies.insert(argumentCopies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken once the vector is complete; adding a string later could move the
    // others and leave pointers to old places.
    for (std::string& argument : argumentCopies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    pid_t child = ::forkpty(&terminal.master, nullptr, nullptr, &size);
    if (child < 0) return false;
    if (child == 0) {
        // Exit code 126 means the directory could not be entered, 127 that the program could not
        // be run; execv returns only when it fails.
        if (::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm", 1);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // The master is then marked close-on-exec, as a program started later would otherwise inherit
    // it and hold this terminal open.
    terminal.child = child;
    ::fcntl(terminal.master, F_SETFD, FD_CLOEXEC);
    return true;
}

void SendKeys(PtyTerminal& terminal, std::string_view bytes) {
    // A write may take just part of the keys, so the loop goes on with the rest. An interrupted
    // write is repeated; after any other error the remaining keys are dropped.
    while (!bytes.empty()) {
        ssize_t put = ::write(terminal.master, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

// Reads for the whole time, however much arrives, and stops early only when the output has ended.
void Pump(PtyTerminal& terminal, double seconds) {
    double deadline = Now() + seconds;
    for (double left = seconds; left > 0 && !terminal.outputEnded; left = deadline - Now()) ReadOnce(terminal, left);
}

bool WaitForText(PtyTerminal& terminal, std::string_view text, double timeoutSeconds) {
    return WaitUntilShown(terminal, 0, text, timeoutSeconds);
}

bool WaitForRowText(PtyTerminal& terminal, int row, std::string_view text, double timeoutSeconds) {
    return WaitUntilShown(terminal, row, text, timeoutSeconds);
}

void WaitForQuiet(PtyTerminal& terminal, double quietSeconds, double timeoutSeconds) {
    // A cell counts as changed when its text, colours or blinking differ, so a mere recolouring is
    // drawing too.
    auto snapshot = [&terminal] {
        std::vector<std::string> cells;
        for (int row = 1; row <= terminal.rows; ++row)
            for (int column = 1; column <= terminal.columns; ++column) {
                CellView cell = CellAt(terminal, row, column);
                cells.push_back(cell.text + char(cell.foreground) + char(cell.background) + char(cell.blink));
            }
        return cells;
    };
    double deadline = Now() + timeoutSeconds;
    // Screens are compared with the last settled one, not with the one before: cells that change
    // one at a time add up, and the second restarts the quiet period.
    std::vector<std::string> settled = snapshot();
    double lastChange = Now();
    while (!terminal.outputEnded) {
        double now = Now();
        if (now - lastChange >= quietSeconds || now >= deadline) return;
        double wait = std::min(lastChange + quietSeconds, deadline) - now;
        if (!ReadOnce(terminal, wait)) continue;
        std::vector<std::string> current = snapshot();
        int changed = 0;
        for (std::size_t i = 0; i < current.size() && i < settled.size(); ++i) changed += current[i] != settled[i];
        // One cell is the blinking cursor; anything more is drawing.
        if (changed > 1 || current.size() != settled.size()) {
            settled = std::move(current);
            lastChange = Now();
        }
    }
}

std::string RowText(PtyTerminal& terminal, int row) {
    std::string text;
    for (int column = 1; column <= terminal.columns; ++column) text += CellAt(terminal, row, column).text;
    return text;
}

// One byte for each cell, so an index into the result is a column, which does not hold for RowText
// with its UTF-8. A character without a code page 437 byte becomes '?'.
std::string RowBytes(PtyTerminal& terminal, int row) {
    std::string bytes;
    for (int column = 1; column <= terminal.columns; ++column) {
        int byte = Cp437ByteOf(DecodeUtf8(CellAt(terminal, row, column).text));
        bytes += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return bytes;
}

std::string ScreenText(PtyTerminal& terminal) {
    std::string text;
    for (int row = 1; row <= terminal.rows; ++row) text += RowText(terminal, row) + "\n";
    return text;
}

CellView CellAt(PtyTerminal& terminal, int row, int column) {
    VTermScreenCell cell;
    VTermPos position{row - 1, column - 1};
    CellView view;
    // libvterm counts from 0, hence the - 1 above. For a position it rejects, the view is returned
    // with its defaults.
    if (!vterm_screen_get_cell(terminal.screen, position, &cell)) return view;
    if (cell.chars[0] == 0)
        view.text = " ";
    else
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(view.text, cell.chars[i]);
    view.foreground = DosColour(cell.fg);
    view.background = DosColour(cell.bg);
    view.blink = cell.attrs.blink;
    view.bold = cell.attrs.bold;
    return view;
}

CursorView Cursor(PtyTerminal& terminal) {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(terminal.terminal), &position);
    return CursorView{position.row + 1, position.col + 1, terminal.cursorVisible};
}

// Clears the emulator's picture without telling the program, so that what appears afterwards was
// written afterwards.
void ForgetScreen(PtyTerminal& terminal) { vterm_screen_reset(terminal.screen, 1); }

void Resize(PtyTerminal& terminal, int rows, int columns) {
    terminal.rows = rows;
    terminal.columns = columns;
    // The emulator is resized before the ioctl, which signals the program, so that its redrawing
    // meets a screen of the new size.
    vterm_set_size(terminal.terminal, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(terminal.master, TIOCSWINSZ, &size);
}

void SendSignal(PtyTerminal& terminal, int signalNumber) {
    // Once the child is collected its number may belong to another process, so nothing is sent
    // then.
    if (terminal.child > 0 && !terminal.reaped) ::kill(terminal.child, signalNumber);
}

ProgramEnd WaitForExit(PtyTerminal& terminal, double timeoutSeconds) {
    double deadline = Now() + timeoutSeconds;
    ProgramEnd end;
    // Output is read during the wait because a program that fills the terminal's buffer would
    // block and never end. When the time runs out, finished stays false and the child keeps
    // running. If the child was collected earlier, the loop is skipped and the stored status is
    // reported again.
    while (!terminal.reaped) {
        pid_t done = ::waitpid(terminal.child, &terminal.waitStatus, WNOHANG);
        if (done == terminal.child) {
            terminal.reaped = true;
            break;
        }
        double left = deadline - Now();
        if (left <= 0) return end;
        // Output keeps the wait short; once it ended, poll the child briefly.
        if (!ReadOnce(terminal, left < 0.01 ? left : 0.01) && terminal.outputEnded) {
            timespec pause{0, 2000000};
            ::nanosleep(&pause, nullptr);
        }
    }
    // The program can end with output still waiting in the terminal; this takes it in, so that the
    // final screen is complete.
    while (ReadOnce(terminal, 0)) {
    }
    end.finished = true;
    if (WIFEXITED(terminal.waitStatus)) {
        end.exited = true;
        end.code = WEXITSTATUS(terminal.waitStatus);
    } else if (WIFSIGNALED(terminal.waitStatus)) {
        end.signalled = true;
        end.signalNumber = WTERMSIG(terminal.waitStatus);
    }
    return end;
}

int Cp437ByteOf(char32_t character) {
    static const std::map<char32_t, int> bytes = [] {
        std::map<char32_t, int> table;
        // Counts down so that the lowest byte wins where several share a glyph; the blank is then
        // set to 32 whatever the loop left there.
        for (int byte = 255; byte >= 0; --byte) table[DecodeUtf8(Platform::Cp437Glyph(static_cast<std::uint8_t>(byte)))] = byte;
        table[U' '] = ' ';
        return table;
    }();
    auto found = bytes.find(character);
    return found == bytes.end() ? -1 : found->second;
}

bool EchoIsOn(PtyTerminal& terminal) {
    termios modes;
    // Asked through the master, which on Linux gives the modes that the program set on its own
    // side. A failed query also reads as echo off.
    if (::tcgetattr(terminal.master, &modes) != 0) return false;
    return (modes.c_lflag & ECHO) != 0;
}

}  // namespace TestSupport
