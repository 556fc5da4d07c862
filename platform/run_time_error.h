// Run-time errors.
//
// Every failing step throws RunTimeError with the error number of the message
// table (1-76). The program's top loop hands it to the error handler, which
// adds the section number kept in the program state; steps of a section that
// absorbs errors catch it where it happens and record the number.
#pragma once

#include <stdexcept>
#include <string>

namespace Platform {

struct RunTimeError : std::runtime_error {
    int number;
    explicit RunTimeError(int errorNumber)
        : std::runtime_error("run-time error " + std::to_string(errorNumber)), number(errorNumber) {}
};

// Error numbers used by the platform layer.
inline constexpr int ErrorIllegalFunction = 5;
inline constexpr int ErrorInternal = 51;
inline constexpr int ErrorFileNotFound = 53;
inline constexpr int ErrorDeviceIo = 57;
inline constexpr int ErrorDiskFull = 61;
inline constexpr int ErrorInputPastEnd = 62;
inline constexpr int ErrorBadFilename = 64;
inline constexpr int ErrorTooManyFiles = 67;
inline constexpr int ErrorPermissionDenied = 70;
inline constexpr int ErrorDiskNotReady = 71;
inline constexpr int ErrorFeatureUnavailable = 73;
inline constexpr int ErrorRenameAcrossDisks = 74;
inline constexpr int ErrorPathFileAccess = 75;
inline constexpr int ErrorPathNotFound = 76;

}  // namespace Platform
