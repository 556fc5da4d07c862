/*
 * Opens the directories of the run's path table, orders the handles by device and inode and takes
 * their locks as one all-or-nothing step, repeated while the run may wait. Taken locks stay in the
 * set behind settings.locks, next to the working directory's lock from start-up. DatabaseDirectory
 * and WorkingDirectoryOfRun look there by path, so the locking calls have to come first; without a
 * matching lock both open the directory afresh. HeldByARun reads the same set to tell the
 * program's own locks from those of others.
 */
#include "shell/database_locks.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <tuple>
#include <vector>

#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/file_identity.h"
#include "platform/host_files.h"
#include "platform/lock_holder.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"
#include "shell/given_path.h"
#include "shell/path_table.h"
#include "shell/program_profile.h"

namespace Shell {

namespace {

// One spelling for taking the lock and for finding it again: LockedDirectory is asked by path.
const std::string WorkingDirectory = ".\\";

// A database path of the run, opened to be locked, or why it could not be.
struct RunDatabase {
    std::string path;
    // Stays open over all tries: each try locks a duplicate, and CheckReplaceable works through
    // this handle.
    Platform::Directory directory;
    // Null when the directory was opened.
    std::exception_ptr failure;
};

// The device counts first, so (1, 9) comes before (2, 3). Two rows naming one directory compare
// equal.
bool LockOrder(const RunDatabase* first, const RunDatabase* second) {
    return std::tie(first->directory.device, first->directory.inode) <
           std::tie(second->directory.device, second->directory.inode);
}

// Every database of the run locked, or none of those this try took: the
// database in the way, or nullptr when all are held.
const RunDatabase* LockAll(Platform::DirectoryLocks& locks, const std::vector<const RunDatabase*>& databases,
                           Platform::LockKind kind) {
    // Duplicates rather than pointers into locks.held, because a lock taken below may add to that
    // vector and move its elements.
    std::vector<Platform::Directory> before;
    for (const Platform::DirectoryLock& held : locks.held) before.push_back(Platform::DuplicateDirectory(held.directory));
    for (const RunDatabase* database : databases) {
        if (Platform::LockDirectory(locks, Platform::DuplicateDirectory(database->directory), kind) ==
            Platform::LockResult::Taken)
            continue;
        // Only what was held before this try is kept: with the working directory held, A taken and
        // B in use, A is let go and the working directory stays locked.
        std::vector<const Platform::Directory*> kept;
        for (const Platform::Directory& directory : before) kept.push_back(&directory);
        Platform::ReleaseLocksExcept(locks, kept);
        return database;
    }
    return nullptr;
}

// A database whose index the run is to replace: INDEX.MME must not be
// read-only, and the directory must take the new index.
void CheckReplaceable(const RunDatabase& database) {
    if (Platform::IdentityIn(database.directory, "INDEX.MME", Platform::Links::DoNotFollow).readOnly)
        throw Platform::RunTimeError(Platform::ErrorPermissionDenied, Platform::DosPathIn(database.directory, "INDEX.MME"),
                                     Platform::FailureCause::ReadOnly);
    try {
        Platform::CheckDirectoryTakesNewFile(database.directory);
    } catch (const Platform::RunTimeError& failure) {
        // Only error 70 is given the database's path and the cause ReadOnly; any other number goes
        // on as it was thrown.
        if (failure.number != Platform::ErrorPermissionDenied) throw;
        throw Platform::RunTimeError(failure.number, database.path, Platform::FailureCause::ReadOnly);
    }
}

void PrintTo(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

Platform::LockResult LockWorkingDirectory(Platform::DirectoryLocks& locks) {
    return Platform::LockDirectory(locks, WorkingDirectory, Platform::LockKind::Exclusive);
}

bool HeldByARun(const RunSettings& settings, const Platform::Directory& directory) {
    if (settings.locks && std::any_of(settings.locks->held.begin(), settings.locks->held.end(),
                                      [&directory](const Platform::DirectoryLock& held) {
                                          return Platform::SameDirectory(held.directory, directory);
                                      }))
        return false;
    // A shared test is refused by an exclusive holder alone, so a directory that other programs
    // merely read gives false.
    return Platform::TestLock(directory, Platform::LockKind::Shared) == Platform::LockResult::InUse;
}

void LockDatabasesForRun(RunSettings& settings, Platform::LockKind kind) {
    // Without a lock set no path is opened here, so neither a missing directory nor a read-only
    // index is reported at this point.
    if (!settings.locks) return;
    // A preview rewrites nothing: it reads beside other readers.
    if (settings.Preview) kind = Platform::LockKind::Shared;
    std::vector<RunDatabase> databases;
    {
        // Paths under one parent list it once between them.
        Platform::KeptListings listings;
        WalkPathTable(settings.paths, [&databases, &settings](int, int, const std::string& path) {
            RunDatabase database{path, {}, nullptr};
            try {
                // A path the command line spelled is found in that spelling.
                const PathLookup lookup = LookupOf(settings.paths, path);
                database.directory = Platform::OpenDirectoryUnasked(lookup.path, lookup.match);
            } catch (const Platform::RunTimeError&) {
                // Kept instead of thrown, so the walk reaches every row; the loop below rethrows
                // the first failure in table order, before any lock is taken.
                database.failure = std::current_exception();
            }
            databases.push_back(std::move(database));
        });
    }
    for (const RunDatabase& database : databases)
        if (database.failure) std::rethrow_exception(database.failure);
    // Pointers are sorted, so databases itself stays in table order for CheckReplaceable. Nothing
    // may be added to databases from here on, or the pointers would dangle.
    std::vector<const RunDatabase*> lockOrder;
    for (const RunDatabase& database : databases) lockOrder.push_back(&database);
    std::stable_sort(lockOrder.begin(), lockOrder.end(), LockOrder);
    // Set anew by each try: the waiting note names the database that stopped the first try, the
    // error below the one that stopped the last.
    const RunDatabase* busy = nullptr;
    const bool taken = TakeLockWaiting(
        [&] { return (busy = LockAll(*settings.locks, lockOrder, kind)) == nullptr; }, settings.WaitForLocks,
        settings.WaitSeconds, [&] {
            if (settings.Batch)
                PrintTo(stderr, InUseText(*settings.profile, busy->path, &busy->directory) + "; waiting\n");
        });
    if (!taken) throw Platform::RunTimeError(Platform::ErrorPermissionDenied, busy->path, Platform::FailureCause::InUse);
    // What the run could not do is told now, before it changes anything.
    if (kind == Platform::LockKind::Exclusive)
        for (const RunDatabase& database : databases) CheckReplaceable(database);
}

bool TakeLockWaiting(const std::function<bool()>& takeLock, bool wait, int seconds,
                     const std::function<void()>& waiting) {
    if (takeLock()) return true;
    if (!wait) return false;
    // Has no meaning for a negative seconds, which the loop tests before it looks at the clock.
    const double until = Platform::NowSeconds() + seconds;
    for (int tries = 1;; ++tries) {
        // Tested before the pause, so one last try can fall after the limit: with 5 seconds, a try
        // failing at 4.9 is followed by a pause and one more. With 0 the first try is the only
        // one, and waiting is not called.
        if (seconds >= 0 && Platform::NowSeconds() >= until) return false;
        if (tries == 1) waiting();
        Platform::PauseBeforeNextTry(tries);
        // Comes between the pause and the next try, so that a signal received during the pause
        // ends the wait before another lock is taken.
        Platform::StopIfInterrupted();
        if (takeLock()) return true;
    }
}

std::string InUseText(const ProgramProfile& profile, const std::string& path, const Platform::Directory* directory) {
    // Whatever the lock refused, every holder now is in its way.
    const Platform::LockKind wanted = Platform::LockKind::Exclusive;
    Platform::LockHolder holder;
    try {
        if (directory && directory->IsOpen())
            holder = Platform::HolderOfLock(*directory, wanted);
        else
            holder = Platform::HolderOfLock(Platform::OpenDirectoryToLock(path), wanted);
    } catch (const Platform::RunTimeError&) {
        // Gone meanwhile: the holder cannot be told.
    }
    std::string by = "another program";
    // A pid above 0 marks a known holder; one without a program name reads "a program (pid 4242)".
    if (holder.pid > 0)
        by = (holder.program.empty() ? std::string("a program") : holder.program) + " (pid " +
             std::to_string(holder.pid) + ")";
    return ProgramName(profile) + ": \"" + GivenPath(path) + "\" is in use by " + by;
}

const Platform::Directory& DatabaseDirectory(const RunSettings& settings, const std::string& path,
                                             Platform::Directory& unlocked) {
    // A handle found in the lock set is returned itself and leaves `unlocked` untouched, so the
    // caller must not take `unlocked` for the result.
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
