// A small program on the terminal backend, for the end-to-end tests of the
// backend itself: it draws into the grid and waits for keys the way the real
// programs do, in one of a few modes named by its first argument.
//   keys          shows every key it gets as hex bytes; Esc ends (status 0)
//   colours       every foreground and background, a blinking cell and all
//                 256 code page 437 bytes; Esc ends
//   counter N     N counter updates through a progress, then "DONE"; Esc ends
//   pass          a long pass that checks InterruptRequested, then cleans up
//                 (writes CLEANED) and ends on the signal
//   held          holds signals for 0.5 s (writes HELD-DONE after), then like
//                 pass
//   busy          a pass that never looks at InterruptRequested
//   crash         draws, then dies of SIGSEGV
//   throw         draws, then lets an exception escape main
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/progress.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace {

std::string Hex(const std::string& key) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : key) {
        if (!text.empty()) text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

void WaitForEsc() {
    for (;;) {
        std::optional<std::string> key = Platform::PollKey(0.15);
        if (key && *key == "\x1B") return;
    }
}

void WriteMarker(const char* name) {
    if (std::FILE* file = std::fopen(name, "w")) std::fclose(file);
}

void KeysMode() {
    Platform::WriteAt(1, 1, "GRID DEMO keys");
    for (int count = 1;; ++count) {
        std::optional<std::string> key;
        while (!(key = Platform::PollKey(0.15))) {
        }
        Platform::WriteAt(3, 1, std::string(80, ' '));
        Platform::WriteAt(3, 1, "KEY " + std::to_string(count) + ": " + Hex(*key) + " END");
        if (*key == "\x1B") return;
    }
}

void ColoursMode() {
    for (int colour = 0; colour < 16; ++colour) {
        Platform::SetColour(colour, colour == 0 ? 7 : 0);
        Platform::WriteAt(2, colour + 1, std::string(1, static_cast<char>('A' + colour)));
        Platform::SetColour(colour == 15 ? 0 : 15, colour);
        Platform::WriteAt(3, colour + 1, std::string(1, static_cast<char>('a' + colour)));
    }
    Platform::SetColour(16 + 15, 4);
    Platform::WriteAt(4, 1, "BLINK");
    Platform::SetColour(7, 0);
    Platform::WriteAt(4, 6, "STEADY");
    for (int byte = 0; byte < 256; ++byte)
        Platform::WriteAt(6 + byte / 64, 1 + byte % 64, std::string(1, static_cast<char>(byte)));
    Platform::WriteAt(12, 1, "COLOURS READY");
    WaitForEsc();
}

// A progress that draws its count at row, column of the screen.
Platform::Progress CountAt(int row, int column) {
    return Platform::StartProgress({[row, column](const Platform::ProgressCounts& counts) {
        Platform::WriteAt(row, column, std::to_string(counts.done));
    }, {}});
}

void CounterMode(long total) {
    Platform::WriteAt(1, 1, "GRID DEMO counter");
    Platform::Progress progress = CountAt(5, 10);
    Platform::StartProgressStep(progress, total);
    for (long count = 1; count <= total; ++count) Platform::CountProgress(progress, count);
    Platform::EndProgressStep(progress);
    Platform::WriteAt(7, 1, "DONE");
    WaitForEsc();
}

void PassMode(bool holdFirst) {
    if (holdFirst) {
        Platform::SignalsHeld hold;
        Platform::WriteAt(1, 1, "HOLDING");
        Platform::FlushScreen();
        double until = Platform::NowSeconds() + 0.5;
        while (Platform::NowSeconds() < until) {
        }
        WriteMarker("HELD-DONE");
    }
    Platform::WriteAt(1, 1, "RUNNING");
    Platform::FlushScreen();
    Platform::Progress progress = CountAt(3, 1);
    for (long record = 0;; ++record) {
        if (Platform::InterruptRequested()) {
            Platform::WriteAt(2, 1, "CLEANED");
            WriteMarker("CLEANED");
            Platform::EndOnSignal();
        }
        Platform::CountProgress(progress, record);
    }
}

void BusyMode() {
    Platform::WriteAt(1, 1, "BUSY");
    Platform::FlushScreen();
    Platform::Progress progress = CountAt(3, 1);
    for (long record = 0;; ++record) Platform::CountProgress(progress, record);
}

void Drawn(const char* text) {
    Platform::WriteAt(3, 1, text);
    Platform::FlushScreen();
    Platform::WriteAt(4, 1, "UNFLUSHED");
}

}  // namespace

int main(int argc, char** argv) {
    if (!Platform::OpenTerminal()) {
        std::fprintf(stderr, "grid_demo: standard input and output must be a terminal\n");
        return 2;
    }
    std::string mode = argc > 1 ? argv[1] : "keys";
    Platform::SetColour(7, 0);
    Platform::ClearScreen();
    if (mode == "keys") KeysMode();
    if (mode == "colours") ColoursMode();
    if (mode == "counter") CounterMode(argc > 2 ? std::atol(argv[2]) : 1000000);
    if (mode == "pass") PassMode(false);
    if (mode == "held") PassMode(true);
    if (mode == "busy") BusyMode();
    if (mode == "crash") {
        Drawn("CRASHING");
        std::raise(SIGSEGV);
    }
    if (mode == "throw") {
        Drawn("THROWING");
        throw std::runtime_error("escaped");
    }
    Platform::RestoreTerminal();
    return 0;
}
