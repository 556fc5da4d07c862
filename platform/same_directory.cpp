/*
 * Gives a directory an identity that can be compared: device and inode when stat succeeds,
 * otherwise a path text. The fields of the form not used keep their defaults, so the memberwise
 * comparison works for both.
 */
#include "platform/same_directory.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/host_files.h"

namespace Platform {

DirectoryIdentity IdentifyDirectory(std::string_view dosPath) {
    const std::string hostPath = ResolveDosPath(dosPath);
    DirectoryIdentity identity;
    struct stat info;
    if (::stat(hostPath.c_str(), &info) == 0) {
        identity.exists = true;
        identity.device = static_cast<std::uint64_t>(info.st_dev);
        identity.inode = static_cast<std::uint64_t>(info.st_ino);
        return identity;
    }
    // With an error code, a failed lookup falls back to hostPath instead of throwing.
    std::error_code failed;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(hostPath, failed);
    identity.text = failed ? hostPath : resolved.string();
    return identity;
}

bool SameDirectory(std::string_view first, std::string_view second) {
    return IdentifyDirectory(first) == IdentifyDirectory(second);
}

}  // namespace Platform
