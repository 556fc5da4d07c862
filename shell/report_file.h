// Creating a report (TITLES.TXT, DUPES.TXT, CAT.TXT, NOCAT.TXT, PREVIEW.TXT)
// in the output directory.
//
// CreateReportFile(settings, name) creates the report
// settings.paths.OutputPath + name new, as Platform::CreateTextFileIn does:
// what stood under the name is removed first and the file made exclusively,
// never written through a link. Its text is written in code page 437, or in
// UTF-8 when settings.Utf8Reports is set (--utf8). Only reports are made this
// way: the indexes, the work files and the parameter file keep their bytes.
//
// The report is made through a handle of its directory (the report path up
// to its last "\", "/" or ":"; a path without one names the working
// directory, WorkingDirectoryOfRun). In a run the output directory is opened
// once, at the run's first report, and held until the run ends
// (OutputDirectoryOfRun, held at the top of the run): every report of the run
// goes into that directory, and its path is not looked up again. Outside a
// run it is opened for the one report.
//
// Calling sequence:
//   const Shell::OutputDirectoryOfRun output;        // the run driver, for the run
//   Platform::BufferedWriter report = CreateReportFile(settings, "TITLES.TXT");
//
// Failures throw Platform::RunTimeError naming the report's DOS path
// (OutputPath + name), as the creation of a file of that path fails: an
// output directory that is missing (or a file) 76, one that may not be read
// 70, then those of the creation. Opening the directory asks no fault hook;
// the creation asks it about the report's host path.
#pragma once

#include <string_view>

#include "platform/buffered_io.h"
#include "shell/run_settings.h"

namespace Shell {

Platform::BufferedWriter CreateReportFile(const RunSettings& settings, std::string_view name);

// Held at the top of a run: the output directory, once a report opened it,
// is held until this goes.
struct OutputDirectoryOfRun {
    OutputDirectoryOfRun();
    OutputDirectoryOfRun(const OutputDirectoryOfRun&) = delete;
    OutputDirectoryOfRun& operator=(const OutputDirectoryOfRun&) = delete;
    ~OutputDirectoryOfRun();
};

}  // namespace Shell
