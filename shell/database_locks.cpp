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

bool LockCheckedDatabase(ProgramState& state, const std::string& path) {
    if (!state.locks) return true;
    return Platform::LockDirectory(*state.locks, path, Platform::LockKind::Shared) == Platform::LockResult::Taken;
}

void LockDatabasesForRun(ProgramState& state, Platform::LockKind kind) {
    if (!state.locks) return;
    // Directories the path checks locked that the run does not work on are
    // let go first: another program may use them meanwhile.
    std::vector<std::string> used = {WorkingDirectory};
    WalkPathTable(state.paths, [&used](int, int, const std::string& path) { used.push_back(path); });
    Platform::ReleaseLocksExcept(*state.locks, used);
    WalkPathTable(state.paths, [&state, kind](int, int, const std::string& path) {
        if (Platform::LockDirectory(*state.locks, path, kind) == Platform::LockResult::InUse)
            throw Platform::RunTimeError(Platform::ErrorPermissionDenied, path, Platform::FailureCause::InUse);
    });
}

}  // namespace Shell
