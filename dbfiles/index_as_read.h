// IndexAsRead: what a rewrite read of the INDEX.MME it is to replace, so
// that the replacement can tell whether the file it takes out of service is
// still that file, also after its rename.
//
// The recipe manager knows no lock and writes INDEX.MME in place, through
// a descriptor it may have opened before the replacement: an edit can land
// in the file the rewrite read up to the instant it is renamed away, and
// after it. The reader's descriptor stays open to the end of the
// replacement, so the file it holds can be looked at after the rename
// whatever its names are then.
//
// Calling sequence (RewriteDatabaseIndex, index_rewrite.h):
//   IndexReader old = OpenIndexForReading(dir);
//   IndexAsRead read = TakeIndexAsRead(old.file, old.identity);
//   ... the new index written from old ...
//   ReplaceIndex(dir, fresh, &keeping, &read);   // old still open
// and inside ReplaceIndex:
//   StillNamedIndex(dir, read)    right before the rename: INDEX.MME is it
//   StillAsRead(read)             after it: the file held is as it was read
//   CloseFile(*read.file)         then; the reader's owner closes nothing more
//
// What "as read" means: the same inode, size and modification time
// (platform/file_identity.h) and, for a file changed less than
// RecentChangeSeconds before it was read (or dated later), the same bytes:
// a fingerprint of every byte is taken when it is read and again after the
// rename. For such a file an edit in place of the same size may leave the
// modification time as it was (the file system dates changes in ticks, and
// a DOS program in steps of two seconds); for an older one every later edit
// dates it anew, so its identity tells. The fingerprint is a chain of
// bijective steps over the 8-byte words and the length: two files of one
// length that differ in one word never have the same one.
//
// Failures throw Platform::RunTimeError: the reads of the fingerprint as
// ReadAt fails, a look at the descriptor as IdentityOf(File) fails.
#pragma once

#include <cstdint>

#include "platform/directory.h"
#include "platform/file_identity.h"
#include "platform/host_files.h"

namespace DbFiles {

inline constexpr std::int64_t RecentChangeSeconds = 4;

struct IndexAsRead {
    Platform::File* file = nullptr;  // the reader's descriptor, open until the look after the rename
    Platform::FileIdentity identity;       // when it was opened
    bool fingerprinted = false;            // changed shortly before it was read
    std::uint64_t fingerprint = 0;
};

// What the reader holds now; identity is what it saw when it was opened.
IndexAsRead TakeIndexAsRead(Platform::File& reader, const Platform::FileIdentity& identity);

// The directory's INDEX.MME (through links) is still the file read.
bool StillNamedIndex(const Platform::Directory& directory, const IndexAsRead& read);

// The file the reader holds is still as it was read.
bool StillAsRead(const IndexAsRead& read);

// The fingerprint of every byte of an open file (see above).
std::uint64_t FingerprintOf(const Platform::File& file);

}  // namespace DbFiles
