// The error handler: every run-time failure of a program ends here, with the
// error number it carries and the section number kept in RunMarks::Section.
//
// HandleRunTimeError(state, number, path) sets LastError and decides:
//   - section 1111 (path checks, entry moves, options screen, parameter save):
//     absorbed, nothing shown; the caller goes on with its next step. Such
//     callers catch locally with Absorb() and never let the error travel up,
//     but for a parameter file that is a symbolic link, which the run driver
//     lets travel up to be reported (see below).
//   - section 1 and error 62 (input past the end of a file; the parameter
//     file loader itself reads a short file as far as it goes): the
//     parameter file is deleted and the program must start over from step 1
//     of the start-up; nothing shown.
//   - anything else: the error report on a plain header, rows 4-8:
//       (empty)
//       An error has occured:  71 ,in section:  3100
//       (empty)
//       The error reported was: "disk not ready"
//       (empty)
//     and, on row 9 when the failure named one (RunTimeError::path), the
//     file or directory it concerned, as the user named it, its start cut
//     behind "..." to fit 80 columns:
//       The path concerned was: "C:\MM\INDEX.NEW"
//     and, on row 11 when the failure's cause needs saying (RunTimeError::
//     cause), what it was:
//       It is in use by another program: nothing in it was changed.
//       It was changed by another program during the run: it was kept as it is.
//       It is a symbolic link: the settings were not saved.
//       Its name stands for two files that differ only in case: neither was used.
//     and the program must end (exit status 1). Files are owned by RAII
//     objects, so they are closed while the error travels to the top loop.
//
// The top loop (flow.cpp) calls HandleRunTimeError for an error that reached
// it. An error of section 1111 that reached the top loop was not absorbed
// where it happened; it is reported rather than dropped.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/run_time_error.h"
#include "shell/program_state.h"
#include "shell/sections.h"

namespace Shell {

enum class ErrorOutcome { Absorbed, Restart, Reported };

ErrorOutcome HandleRunTimeError(ProgramState& state, int number, std::string_view path = {},
                                Platform::FailureCause cause = Platform::FailureCause::Unstated);

// Draws the error report for (number, state.marks.Section) on a plain header,
// with the path row when path is not empty and the cause's row when it has one.
// The sentence that says what caused a failure where its message text does
// not (row 11 of the error report, the end of a batch run's error line); ""
// for none.
std::string FailureCauseText(Platform::FailureCause cause);

void DrawErrorReport(ProgramState& state, int number, std::string_view path = {},
                     Platform::FailureCause cause = Platform::FailureCause::Unstated);

// Runs step; a RunTimeError it throws is absorbed: marks.LastError is set to
// its number (marks.LastNames to the two entries a name stood for, else
// none) and false returned. True when the step succeeded.
bool Absorb(RunMarks& marks, const std::function<void()>& step);

}  // namespace Shell
