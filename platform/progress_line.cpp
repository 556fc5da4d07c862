#include "platform/progress_line.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Platform {

namespace {

constexpr int ErrorDescriptor = 2;
constexpr int DefaultWidth = 80;
constexpr int BarCells = 20;

// The one progress line of the program.
struct ProgressLine {
    bool started = false;     // StartProgressLine was called
    bool terminal = false;    // standard error is a terminal
    bool broken = false;      // a write failed: no more progress
    std::string text;
    double percent = 0;
    std::string counts;
    std::size_t shownLength = 0;  // columns of the line on the terminal now
};

ProgressLine progress;

// True when standard error takes bytes now: a pipe that nobody reads, or a
// terminal stopped with Ctrl+S, would hold the write and the run with it.
bool TakesBytesNow() {
    pollfd target{ErrorDescriptor, POLLOUT, 0};
    for (;;) {
        const int ready = ::poll(&target, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0 && (target.revents & POLLOUT) != 0;
    }
}

// Writes bytes to standard error as far as it takes them now; what it does
// not take at once is dropped (progress is not worth a wait). A SIGPIPE the
// write raises is held and taken here, so that a reader that went away does
// not end the program.
void WriteError(const std::string& bytes) {
    if (progress.broken) return;
    sigset_t pipe;
    sigset_t before;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipe, &before);
    std::size_t written = 0;
    while (written < bytes.size()) {
        if (!TakesBytesNow()) break;
        const ssize_t count = ::write(ErrorDescriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            progress.broken = true;
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    if (progress.broken && !alreadyPending) {
        const timespec none{0, 0};
        while (::sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

int TerminalWidth() {
    winsize size{};
    if (::ioctl(ErrorDescriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return DefaultWidth;
}

// The line again from its start; blanks over what a longer line left.
void Redraw() {
    // The width is read anew for each redraw, so a resized terminal is followed without a SIGWINCH
    // handler.
    const int width = TerminalWidth();
    std::string shown = ProgressBarLine(progress.text, progress.percent, progress.counts, width);
    // The last column stays free: filling it could wrap the cursor to the next row, and the
    // carriage return would then start the wrong line.
    const std::size_t room = static_cast<std::size_t>(std::max(width - 1, 0));
    // The old length is capped to the present width, so that padding cannot wrap after the
    // terminal was made narrower.
    const std::size_t blank = std::min(progress.shownLength, room);
    if (shown.size() < blank) shown.append(blank - shown.size(), ' ');
    WriteError("\r" + shown);
    // The padding is counted as well, so at an unchanged width this length does not shrink until
    // EndProgressLine resets it.
    progress.shownLength = shown.size();
}

}  // namespace

bool StandardErrorIsTerminal() { return ::isatty(ErrorDescriptor) == 1; }

std::string ProgressBarLine(std::string_view text, double percent, std::string_view counts, int width) {
    std::string tail;
    if (!counts.empty()) {
        // Rounded down: 37 percent gives 7.4, so 7 cells, and the bar is full only at 100.
        const int cells = static_cast<int>(std::clamp(percent, 0.0, 100.0) * BarCells / 100.0);
        tail = "  [" + std::string(static_cast<std::size_t>(cells), '#') +
               std::string(static_cast<std::size_t>(BarCells - cells), '.') + "]  " + std::string(counts);
    }
    const std::size_t room = static_cast<std::size_t>(std::max(width - 1, 0));
    std::string head(text);
    if (head.size() + tail.size() > room) {
        // The tail keeps its place and the text gives way. At width 80 with counts "5 of 9" the
        // tail takes 32 of 79 columns, leaving 47: a text of 60 bytes becomes its first 22, "..."
        // and its last 22. With 3 columns or fewer left there is no room for the marker.
        const std::size_t left = room > tail.size() ? room - tail.size() : 0;
        if (left <= 3) {
            head = head.substr(0, left);
        } else {
            const std::size_t front = (left - 3) / 2;
            const std::size_t back = left - 3 - front;
            head = head.substr(0, front) + "..." + head.substr(head.size() - back);
        }
    }
    std::string result = head + tail;
    // Still needed when the tail alone is wider than the room; it is then cut at its right end.
    if (result.size() > room) result.resize(room);
    return result;
}

void StartProgressLine(std::string_view text) {
    if (!progress.started) {
        progress.started = true;
        progress.terminal = StandardErrorIsTerminal();
    }
    progress.text = std::string(text);
    progress.percent = 0;
    progress.counts.clear();
    if (!progress.terminal) {
        WriteError(progress.text + "\n");
        return;
    }
    Redraw();
}

void ShowProgressBar(double percent, std::string_view counts) {
    if (!progress.terminal || progress.broken) return;
    progress.percent = percent;
    progress.counts = std::string(counts);
    Redraw();
}

void EndProgressLine() {
    if (!progress.terminal || progress.shownLength == 0) return;
    WriteError("\r" + std::string(progress.shownLength, ' ') + "\r");
    progress.shownLength = 0;
}

}  // namespace Platform
