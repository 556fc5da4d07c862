// The settings of one run: made once, from the parameter file and the
// command line (on the screens, from what the path screen and the options
// screen leave when the run starts), then only read by the run driver and
// its passes.
//
// Start-up (flow.cpp, batch_run.h) fills them; the path screen edits paths
// and the options screen optionValues in place until the run starts. In the
// run, the walks of the path table (WalkPathTable) still normalise its
// entries in place (".\INDEX.MME" to ".\"): the same databases, named as
// every pass names them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dbfiles/index_generations.h"
#include "platform/directory_lock.h"
#include "shell/path_table.h"

namespace Shell {

struct ProgramProfile;

struct RunSettings {
    const ProgramProfile* profile = nullptr;

    // A run without a screen (--batch): the run driver saves no parameter
    // file and nothing waits for a key.
    bool Batch = false;

    // A batch run that reports nothing but its errors (-q, --quiet): no
    // progress, no settings line, no summary.
    bool Quiet = false;

    // Reports written in UTF-8 instead of code page 437 (--utf8).
    bool Utf8Reports = false;

    // A preview (-n, --preview): the run goes as usual, but no database is
    // changed: every new index is dropped instead of replacing INDEX.MME.
    bool Preview = false;

    // The numbered generations every replacement keeps of the indexes it
    // replaces besides the original (dbfiles/index_generations.h; --keep=N,
    // 0-99).
    int KeepCount = DbFiles::DefaultKeepCount;

    // A database in use at the start of the run is waited for (--wait), for
    // at most WaitSeconds (-1: as long as it takes), instead of refused
    // (database_locks.h).
    bool WaitForLocks = false;
    int WaitSeconds = -1;

    PathTable paths;

    // The program's command-line choices for this start (--match=near), by
    // long name (shell/command_line.h: CommandChoice); a choice not given is
    // absent and holds its default.
    std::map<std::string, std::string> Choices;

    // The option values in options-screen order ("Y"/"N", or velmora's 15
    // filter characters). SorterOptionsFrom() and friends give typed views.
    std::vector<std::string> optionValues;

    // The program's directory locks: its working directory, and the
    // databases its run took. RunProgram (flow.h) holds
    // them from start-up to the end; settings made without it (tests of one
    // screen) have none and lock nothing. The locks change as the run takes
    // them; the pointer does not.
    Platform::DirectoryLocks* locks = nullptr;
};

}  // namespace Shell
