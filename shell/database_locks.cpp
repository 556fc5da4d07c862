#include "shell/database_locks.h"

#include <exception>
#include <vector>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "shell/path_table.h"

namespace Shell {

namespace {

const std::string WorkingDirectory = ".\\";

// A database path of the run, opened to be locked, or why it could not be.
struct RunDatabase {
    std::string path;
    Platform::Directory directory;
    std::exception_ptr failure;
};

}  // namespace

Platform::LockResult LockWorkingDirectory(Platform::DirectoryLocks& locks) {
    return Platform::LockDirectory(locks, WorkingDirectory, Platform::LockKind::Exclusive);
}

bool LockCheckedDatabase(const RunSettings& settings, Platform::Directory directory) {
    if (!settings.locks) return true;
    return Platform::LockDirectory(*settings.locks, std::move(directory), Platform::LockKind::Shared) ==
           Platform::LockResult::Taken;
}

void LockDatabasesForRun(RunSettings& settings, Platform::LockKind kind) {
    if (!settings.locks) return;
    // Each path resolved once, by its check or here: the handle the run works through.
    std::vector<RunDatabase> databases;
    {
        // Paths under one parent list it once between them.
        Platform::KeptListings listings;
        WalkPathTable(settings.paths, [&databases, &settings](int, int, const std::string& path) {
            RunDatabase database{path, {}, nullptr};
            try {
                // The directory a path check locked under this spelling is
                // the one the run works on: its path is not looked up again.
                const Platform::Directory* checked = Platform::LockedDirectory(*settings.locks, path);
                database.directory =
                    checked ? Platform::DuplicateDirectory(*checked) : Platform::OpenDirectoryToLock(path);
            } catch (const Platform::RunTimeError&) {
                database.failure = std::current_exception();
            }
            databases.push_back(std::move(database));
        });
    }
    // Directories the path checks locked that the run does not work on are
    // let go first: another program may use them meanwhile.
    std::vector<const Platform::Directory*> used = {Platform::LockedDirectory(*settings.locks, WorkingDirectory)};
    for (const RunDatabase& database : databases)
        if (database.directory.IsOpen()) used.push_back(&database.directory);
    Platform::ReleaseLocksExcept(*settings.locks, used);
    for (RunDatabase& database : databases) {
        if (database.failure) std::rethrow_exception(database.failure);
        if (Platform::LockDirectory(*settings.locks, std::move(database.directory), kind) == Platform::LockResult::InUse)
            throw Platform::RunTimeError(Platform::ErrorPermissionDenied, database.path, Platform::FailureCause::InUse);
    }
}

const Platform::Directory& DatabaseDirectory(const RunSettings& settings, const std::string& path,
                                             Platform::Directory& unlocked) {
    if (settings.locks)
        if (const Platform::Directory* locked = Platform::LockedDirectory(*settings.locks, path)) return *locked;
    unlocked = Platform::OpenDirectory(path);
    return unlocked;
}

Platform::Directory WorkingDirectoryOfRun(const RunSettings& settings) {
    if (settings.locks)
        if (const Platform::Directory* locked = Platform::LockedDirectory(*settings.locks, WorkingDirectory))
            return Platform::CurrentDirectoryFrom(*locked);
    return Platform::OpenCurrentDirectory();
}

}  // namespace Shell
