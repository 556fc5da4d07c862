// Run-time errors.
//
// Every failing step throws RunTimeError with the error number of the message
// table (1-76). The program's top loop hands it to the error handler, which
// adds the section number kept in the program state; steps of a section that
// absorbs errors catch it where it happens and record the number.
//
// path is the file or directory the failing step was working on, as the
// user named it (a DOS path: the database or output path with the file name
// joined to it), or empty when the step named none. The file calls of
// platform/ fill it in; the walk of the path table fills in the database
// directory for a failure that named no file (path_table.h).
//
// cause says what the failure means where the number's text alone would not
// tell the user (the error report adds a line for it): a directory another
// program holds, an index that changed under the run, a parameter file that
// is a symbolic link, a name that stands for two entries of its directory
// (names then holds the two, db and DB).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

enum class FailureCause {
    Unstated,           // the number says it all
    InUse,              // another program holds a lock on the directory
    ChangedDuringRun,   // the index is no longer the file the run read
    SymbolicLink,       // the parameter file is a symbolic link: nothing was written through it
    ReadOnly,           // the index or its directory may not be written
    TwoNames,           // two entries differ from the name only in letter case
};

struct RunTimeError : std::runtime_error {
    int number;
    std::string path;
    FailureCause cause;
    std::vector<std::string> names;  // TwoNames: the two entries, in byte order
    explicit RunTimeError(int errorNumber, std::string dosPath = {}, FailureCause failureCause = FailureCause::Unstated)
        : std::runtime_error("run-time error " + std::to_string(errorNumber)),
          number(errorNumber),
          path(std::move(dosPath)),
          cause(failureCause) {}
};

// The error numbers thrown anywhere in the programs, each defined here only.
inline constexpr int ErrorOutOfData = 4;
inline constexpr int ErrorIllegalFunction = 5;
inline constexpr int ErrorOverflow = 6;
inline constexpr int ErrorOutOfMemory = 7;
inline constexpr int ErrorSubscriptOutOfRange = 9;
inline constexpr int ErrorInternal = 51;
inline constexpr int ErrorFileNotFound = 53;
inline constexpr int ErrorDeviceIo = 57;
inline constexpr int ErrorDiskFull = 61;
inline constexpr int ErrorInputPastEnd = 62;
inline constexpr int ErrorBadRecordNumber = 63;
inline constexpr int ErrorBadFilename = 64;
inline constexpr int ErrorTooManyFiles = 67;
inline constexpr int ErrorPermissionDenied = 70;
inline constexpr int ErrorDiskNotReady = 71;
inline constexpr int ErrorFeatureUnavailable = 73;
inline constexpr int ErrorRenameAcrossDisks = 74;
inline constexpr int ErrorPathFileAccess = 75;
inline constexpr int ErrorPathNotFound = 76;

}  // namespace Platform
