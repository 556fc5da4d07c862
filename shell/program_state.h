// The state of one program: settings, path table, screen state.
//
// Each program has exactly one ProgramState, made by the start-up sequence
// and handed to every screen and driver. Leaf procedures take only what they
// use as parameters; only screens and drivers touch the state itself.
#pragma once

#include <string>
#include <vector>

#include "dbfiles/index_generations.h"
#include "platform/directory_lock.h"
#include "shell/path_table.h"

namespace Shell {

struct ProgramProfile;

enum class Window { Output, Databases };

// Colour numbers with fixed roles, loaded from colors.mmf.
struct ColourScheme {
    int NormalFg = 7;
    int NormalBg = 0;
    int SpareFg = 7;
    int SpareBg = 0;
    int HighlightFg = 15;
    int HighlightBg = 0;
    int BarFg = 0;
    int BarBg = 7;
};

inline constexpr int BlinkOffset = 16;

inline const std::string VersionString = "1.00";

struct ProgramState {
    const ProgramProfile* profile = nullptr;
    ColourScheme colours;

    // Screen state shared by the path screen and the options screen.
    Window ActiveWindow = Window::Output;
    int CurrentPage = 1;    // 1..9
    int CurrentRow = 1;     // 1..10
    bool PathError = false;
    int CurrentOption = 1;  // 1-based field of the options screen
    bool AbortRequested = false;
    int LastError = 0;

    // The section of the program now running, for the error report.
    int Section = 1;

    // A run without a screen (--batch): the run driver saves no parameter
    // file and nothing waits for a key.
    bool Batch = false;

    // Reports written in UTF-8 instead of code page 437 (--utf8).
    bool Utf8Reports = false;

    // A preview (-n, --preview): the run goes as usual, but no database is
    // changed: every new index is dropped instead of replacing INDEX.MME.
    bool Preview = false;

    PathTable paths;

    // The numbered generations every replacement keeps of the indexes it
    // replaces besides the original (dbfiles/index_generations.h; --keep=N,
    // 0-99).
    int KeepCount = DbFiles::DefaultKeepCount;

    // The program's directory locks: its working directory, and the
    // databases its path checks and its run took. RunProgram (flow.h) holds
    // them from start-up to the end; a state made without it (tests of one
    // screen) has none and locks nothing.
    Platform::DirectoryLocks* locks = nullptr;

    // The option values in options-screen order ("Y"/"N", or velmora's 15
    // filter characters). SorterOptionsFrom() and friends give typed views.
    std::vector<std::string> optionValues;

    // Cursor glyph state of BlinkCursor.
    std::string CursorGlyph = "_";
    std::string GlyphPartner = " ";
    int CursorRow = 1;
    int CursorCol = 1;
    double LastBlink = 0;

    // Line editor of the path screen.
    std::string EditBuffer;
    bool FreshField = true;

    // Path validation. PathMessage: the bracketed message of the entry
    // that failed last, as the path screen shows it.
    bool ShowMessages = true;
    bool LabelsSuppressed = false;
    std::string PathMessage;

    // The key read last.
    int KeyCode = 0;
    int KeyIndex = 35;  // NoKeyIndex (key_input.h) until a key is read
};

}  // namespace Shell
