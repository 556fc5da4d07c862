// The program's locks on the directories it works in (the locks themselves:
// platform/directory_lock.h). They keep two programs of the suite from
// working on one database, or in one working directory, at the same time.
//
//   start-up, before any file is touched:
//       LockWorkingDirectory(locks)              // ".\" exclusively
//   path check of a database row (path_validation.h):
//       LockCheckedDatabase(settings, path)      // shared; false: in use
//   run driver, after the parameter file is saved, before any database
//   is opened:
//       LockDatabasesForRun(settings, kind)      // Exclusive when the run rewrites them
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
// nothing.
#pragma once

#include <string>

#include "platform/directory_lock.h"
#include "shell/run_settings.h"

namespace Shell {

Platform::LockResult LockWorkingDirectory(Platform::DirectoryLocks& locks);

bool LockCheckedDatabase(const RunSettings& settings, const std::string& path);

void LockDatabasesForRun(RunSettings& settings, Platform::LockKind kind);

}  // namespace Shell
