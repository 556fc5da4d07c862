// The program's locks on the directories it works in (the locks themselves:
// platform/directory_lock.h). They keep two runs of the suite from working
// on one database, or two programs in one working directory, at the same
// time.
//
//   start-up, before any file is touched:
//       LockWorkingDirectory(locks)              // ".\" exclusively
//   path check of a database row (path_validation.h):
//       HeldByARun(settings, directory)          // a test, no lock kept
//   run driver, after the parameter file is saved, before any database
//   is opened:
//       LockDatabasesForRun(settings, kind)      // Exclusive when the run rewrites them
//   each database of the run:
//       DatabaseDirectory(settings, path, unlocked) // the handle its lock holds
//   the work files and the sort:
//       WorkingDirectoryOfRun(settings)          // the working directory's handle
//
// Locks belong to runs, not to screens. A path check holds nothing: it only
// tests whether a run holds the directory in a way no reader may share (a
// lock taken without waiting and let go at once). The run takes the locks
// of all its databases at its start, in one step each, of the kind it
// needs: so a program left on its path or options screen stands in nobody's
// way, and of two runs started together the first to lock wins. The
// directories are locked in the order of their device and inode, whatever
// the order of the path table, and when one is in use the run lets go of
// those it took in that try: two runs that want some of the same databases
// never hold one each of what the other wants.
//
// Each database path of a run is resolved once, at the start of the run;
// the directory then held is the one its lock is on, and DatabaseDirectory
// hands out that handle (platform/directory.h), through which every file of
// the database is reached for the rest of the run.
//
// Kinds: a database the run rewrites (velmora sorting, tazorin zapping) is
// held exclusively, one it only reads shared, and so is every database of a
// preview (-n), which rewrites none; the working directory (work files,
// parameter file) exclusively, from start-up on. A directory that is both
// is locked once, in the stronger kind. So another program can neither work
// in this program's working directory, nor use a database this one
// rewrites, nor rewrite one it reads; two programs may read one database
// together. A database that is another program's working directory is in
// use too: a directory has one lock, whichever part it plays. The run's
// locks are held until the program ends (the kernel drops them when it
// dies).
//
// Waiting (--wait, settings.WaitForLocks): a run that finds a database in
// use tries again, after short pauses, for at most settings.WaitSeconds (-1:
// as long as it takes); a batch run says once on standard error that it
// waits. A signal ends the wait as it ends a pass (Platform::Interrupted).
//
// Failures: LockWorkingDirectory returns InUse, HeldByARun true, for a
// directory another program holds; both throw the lock's own RunTimeError
// otherwise (a file system that cannot lock directories 73).
// LockDatabasesForRun throws RunTimeError 70 "Permission denied" with the
// database's path and cause InUse for a database in use (once the wait, if
// any, is over), before any database is changed. A run that rewrites its
// databases (an exclusive lock, no preview) is also told there, before it
// changes anything, what it could not replace: an INDEX.MME without write
// permission (the DOS read-only attribute), 70 with the index's path, or a
// directory that does not take a new file, its own error (70 with the
// database's path where it may not be written), both with cause ReadOnly.
// A run that only reads asks for no write permission: it works on a
// read-only copy. Settings without locks
// (settings.locks null) lock nothing; DatabaseDirectory then opens the path
// when asked (its failures as Platform::OpenDirectory's),
// WorkingDirectoryOfRun the current directory
// (Platform::OpenCurrentDirectory).
#pragma once

#include <functional>
#include <string>

#include "platform/directory_lock.h"
#include "shell/run_settings.h"

namespace Shell {

struct ProgramProfile;

// The exit status of a batch run, --history or --restore that found a
// database in use ("try again later").
inline constexpr int ExitInUse = 75;

Platform::LockResult LockWorkingDirectory(Platform::DirectoryLocks& locks);

// True when a run of another program holds the directory so that a reader
// could not share it. The program's own locks (its working directory) are
// not in its way.
bool HeldByARun(const RunSettings& settings, const Platform::Directory& directory);

void LockDatabasesForRun(RunSettings& settings, Platform::LockKind kind);

// Tries takeLock until it returns true: once when wait is false, else after
// pauses (PauseBeforeNextTry) for at most seconds (-1: no limit), calling
// waiting once before the first pause. False when the lock was not taken.
// Throws Platform::Interrupted when a signal ends the wait.
bool TakeLockWaiting(const std::function<bool()>& takeLock, bool wait, int seconds,
                     const std::function<void()>& waiting);

// "velmora: "DB\" is in use by tazorin (pid 4242)": a holder of the
// directory's lock (one that refused the lock: no other holds it beside)
// as the host tells it (platform/lock_holder.h), or
// "another program" when it cannot be told; the directory opened again by
// its path when no handle is given.
std::string InUseText(const ProgramProfile& profile, const std::string& path,
                      const Platform::Directory* directory = nullptr);

// The handle of the database `path` of the path table: the one the run's
// lock holds under that spelling; without one (no lock set, or a path the
// run did not lock), the path opened into `unlocked`, which the caller keeps
// for as long as it uses the handle.
const Platform::Directory& DatabaseDirectory(const RunSettings& settings, const std::string& path,
                                             Platform::Directory& unlocked);

// A handle of the working directory, on the one the working directory's
// lock holds (its own descriptor, nothing looked up again), named as the
// current directory: the work files are named by their names alone
// ("TMP001.TXT").
Platform::Directory WorkingDirectoryOfRun(const RunSettings& settings);

}  // namespace Shell
