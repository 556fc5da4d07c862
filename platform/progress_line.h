// The progress of a run without a screen (a batch run), on standard error.
//
// When standard error is not a terminal (a pipe, a file, a log), every
// StartProgressLine(text) writes text and a line feed at once and nothing
// else is written: one plain line per database and pass, for a log to keep.
// When it is a terminal, one line is kept up to date instead: a new text
// replaces the line's text, and ShowProgressBar adds a bar and the counts
// ("velmora: sorting MAIN\INDEX.MME  [#######.............]  1,234 of 3,400"),
// redrawn in place (a carriage return, no line feed) and cut in the middle
// of its text to the terminal's width; the line sink of a pass's progress
// (progress.h) calls it at the pass's frames. EndProgressLine() blanks
// the line and leaves the cursor at its start, so that the summary or an
// error line that follows stands on a clean line; it writes nothing when no
// line is shown.
//
// Until StartProgressLine is first called nothing is written at all:
// ShowProgressBar then does nothing.
//
// Nothing here fails, and nothing here waits. A standard error that cannot
// be written (closed, or a pipe whose reader went away) ends the progress,
// never the run: the write's SIGPIPE is held back and taken, and no more
// progress is written. One that does not take bytes at once (a pipe nobody
// reads is full, a terminal is stopped) has this line, or its rest, dropped;
// the next one is tried again. Errors are not written through here and are
// still written whole.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

bool StandardErrorIsTerminal();

void StartProgressLine(std::string_view text);

// Redraws the line with a bar of percent (0-100) and the counts text.
void ShowProgressBar(double percent, std::string_view counts);

void EndProgressLine();

// The line shown on a terminal of `width` columns: text, two blanks, a bar
// of 20 cells ('#' done, '.' to do) in brackets, two blanks and counts; an
// empty counts text shows the text alone. The text is cut in its middle
// (marked "...") so that the line takes at most width - 1 columns.
std::string ProgressBarLine(std::string_view text, double percent, std::string_view counts, int width);

}  // namespace Platform
