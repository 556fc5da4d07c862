// Signals of a run: the cleanup list of temporary files.
//
// Every temporary file the programs create (temp_file.h) is on this list
// while it exists, by the descriptor of its directory and its name. Any way
// the program ends on a signal removes what is on the list, before the
// signal's default action: a second Ctrl+C during a rewrite, SIGTERM while a
// screen waits, a crash. The list is walked from a signal handler, so it is
// a fixed table of slots filled and emptied with atomic stores, and walking
// it calls nothing but unlinkat(2).
//
// An entry is taken off the list before its file is renamed or removed by
// its owner, with signals held (a signal in between would remove a file that
// is now the index, or one of the same name made since).
#pragma once

namespace Platform {

// Puts directoryDescriptor/name on the list; returns the slot, or -1 when
// the list is full or the name too long (the owner still removes the file
// on every ending but a signal). The descriptor must stay open as long as
// the entry is listed.
int AddCleanupEntry(int directoryDescriptor, const char* name);

// Takes a slot off the list (-1 is ignored).
void RemoveCleanupEntry(int slot);

// Removes every listed file and empties the list. Safe in a signal handler.
void RunCleanupEntries();

}  // namespace Platform
