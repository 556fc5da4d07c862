// The program's locks on the directories it works in (the locks themselves:
// platform/directory_lock.h). They keep two programs of the suite from
// working on one database, or in one working directory, at the same time.
//
//   start-up, before any file is touched:
//       LockWorkingDirectory(locks)              // ".\" exclusively
//   path check of a database row (path_validation.h):
//       LockCheckedDatabase(settings, directory) // shared; false: in use
//   run driver, after the parameter file is saved, before any database
//   is opened:
//       LockDatabasesForRun(settings, kind)      // Exclusive when the run rewrites them
//   each database of the run:
//       DatabaseDirectory(settings, path, unlocked) // the handle its lock holds
//   the work files and the sort:
//       WorkingDirectoryOfRun(settings)          // the working directory's handle
//
// Each database path is resolved once: by the path check that locked it,
// whose handle LockDatabasesForRun takes on (converting its lock), or, for a
// path no check locked under that spelling, in LockDatabasesForRun. The
// directory then held is the one its lock is on, and DatabaseDirectory
// hands out that handle (platform/directory.h), through which every file of
// the database is reached for the rest of the run.
//
// Kinds: a database the run rewrites (velmora sorting, tazorin zapping) is
// held exclusively, one it only reads shared; the working directory (work
// files, parameter file) exclusively. A directory that is both is locked
// once, in the stronger kind. So another program can neither work in this
// program's working directory, nor use a database this one rewrites, nor
// rewrite one it reads; two programs may read one database together. A
// database that is another program's working directory is in use too: a
// directory has one lock, whichever part it plays.
//
// The path checks take shared locks because the options, chosen after the
// path screen, decide whether a database is rewritten; the run converts
// them. The run's locks are held until the program ends (the kernel drops
// them when it dies).
//
// Failures: LockWorkingDirectory returns InUse, LockCheckedDatabase false,
// for a directory another program holds; both throw the lock's own
// RunTimeError otherwise (a file system that cannot lock directories 73).
// LockDatabasesForRun throws RunTimeError 70 "Permission denied" with the
// database's path and cause InUse for the first database in use, before any
// database is changed. Settings without locks (settings.locks null) lock
// nothing; DatabaseDirectory then opens the path when asked (its failures
// as Platform::OpenDirectory's), WorkingDirectoryOfRun the current directory
// (Platform::OpenCurrentDirectory).
#pragma once

#include <string>

#include "platform/directory_lock.h"
#include "shell/run_settings.h"

namespace Shell {

Platform::LockResult LockWorkingDirectory(Platform::DirectoryLocks& locks);

// The directory as the path check opened it (a handle of its own, which the
// lock takes).
bool LockCheckedDatabase(const RunSettings& settings, Platform::Directory directory);

void LockDatabasesForRun(RunSettings& settings, Platform::LockKind kind);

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
