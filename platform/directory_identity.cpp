#include "platform/directory_identity.h"

#include <sys/stat.h>

#include <string>

#include "platform/host_files.h"
#include "platform/run_time_error.h"

namespace Platform {

namespace {

// stat(2) of the resolved path; false when it names nothing that exists.
bool Identify(std::string_view dosPath, struct stat& info) {
    try {
        std::string hostPath = ResolveDosPath(dosPath);
        if (hostPath.empty()) hostPath = ".";
        return ::stat(hostPath.c_str(), &info) == 0;
    } catch (const RunTimeError&) {
        return false;
    }
}

}  // namespace

bool SameDirectory(std::string_view dosPathA, std::string_view dosPathB) {
    if (dosPathA == dosPathB) return true;  // one text names one thing, without a look
    struct stat a;
    struct stat b;
    if (!Identify(dosPathA, a) || !Identify(dosPathB, b)) return dosPathA == dosPathB;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace Platform
