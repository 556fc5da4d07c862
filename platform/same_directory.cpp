/*
 * Turns each path into an open directory or, failing that, a text, and compares two such results
 * by handle or by text.
 */
#include "platform/same_directory.h"

#include <filesystem>
#include <system_error>

#include "platform/host_files.h"
#include "platform/run_time_error.h"

namespace Platform {

NamedDirectory NameDirectory(std::string_view dosPath, NameMatch match) {
    NamedDirectory named;
    if (dosPath.find('\0') == std::string_view::npos) {
        try {
            named.directory = OpenDirectoryUnasked(dosPath, match);
            return named;
        } catch (const RunTimeError&) {
            // Named by its text below.
        }
    }
    std::string hostPath;
    try {
        hostPath = ResolveDosPath(dosPath, match);
    } catch (const RunTimeError& failure) {
        // Only the two-entries case is absorbed; any other failure, such as that of a NUL byte,
        // reaches the caller.
        if (failure.cause != FailureCause::TwoNames) throw;
        // A name that stands for two entries: the path names neither.
        named.text = DosForm(dosPath);
        return named;
    }
    // The error_code form reports failure without throwing, so hostPath can stand in.
    std::error_code failed;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(hostPath, failed);
    named.text = failed ? hostPath : resolved.string();
    return named;
}

bool SameDirectory(const NamedDirectory& first, const NamedDirectory& second) {
    // An opened directory leaves its text empty, so comparing texts here would make any two opened
    // directories equal.
    if (first.directory.IsOpen() || second.directory.IsOpen()) return SameDirectory(first.directory, second.directory);
    return first.text == second.text;
}

bool SameDirectory(std::string_view first, std::string_view second) {
    return SameDirectory(NameDirectory(first), NameDirectory(second));
}

}  // namespace Platform
