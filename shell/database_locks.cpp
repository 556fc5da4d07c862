#include "shell/database_locks.h"

#include <vector>

#include "platform/run_time_error.h"
#include "shell/path_table.h"

namespace Shell {

namespace {

const std::string WorkingDirectory = ".\\";

}  // namespace

Platform::LockResult LockWorkingDirectory(Platform::DirectoryLocks& locks) {
    return Platform::LockDirectory(locks, WorkingDirectory, Platform::LockKind::Exclusive);
}

bool LockCheckedDatabase(const RunSettings& settings, const std::string& path) {
    if (!settings.locks) return true;
    return Platform::LockDirectory(*settings.locks, path, Platform::LockKind::Shared) == Platform::LockResult::Taken;
}

void LockDatabasesForRun(RunSettings& settings, Platform::LockKind kind) {
    if (!settings.locks) return;
    // Directories the path checks locked that the run does not work on are
    // let go first: another program may use them meanwhile.
    std::vector<std::string> used = {WorkingDirectory};
    WalkPathTable(settings.paths, [&used](int, int, const std::string& path) { used.push_back(path); });
    Platform::ReleaseLocksExcept(*settings.locks, used);
    WalkPathTable(settings.paths, [&settings, kind](int, int, const std::string& path) {
        if (Platform::LockDirectory(*settings.locks, path, kind) == Platform::LockResult::InUse)
            throw Platform::RunTimeError(Platform::ErrorPermissionDenied, path, Platform::FailureCause::InUse);
    });
}

}  // namespace Shell
