/*
 * Carries a temporary file through creation, renaming, commit and removal, reaching its directory
 * by descriptor. The live flag decides whether an owner unlinks the name, and the cleanup slot
 * covers that name for endings on a signal. CreateTempFile() sets both, Forget() clears both and
 * closes the directory handle, and a move hands them over. A failed rename or removal throws
 * before Forget() is reached, so the owner still holds the file and its destructor tries to remove
 * it.
 */
#include "platform/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_calls.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"

namespace Platform {

namespace {

std::string HostPathOf(const TempFile& temp, std::string_view name) {
    return HostCalls::HostPathInDirectory(temp.directoryHostPath, name);
}

[[noreturn]] void FailOn(int errorNumber, const TempFile& temp, std::string_view name) {
    throw RunTimeError(ErrorNumberForErrno(errorNumber, false), temp.directoryDosPath + std::string(name));
}

// Takes the file off the list and forgets the directory handle.
void Forget(TempFile& temp) {
    // The slot goes first because its entry refers to the directory by this descriptor, which must
    // stay open while the entry is listed.
    RemoveCleanupEntry(temp.cleanupSlot);
    temp.cleanupSlot = -1;
    temp.live = false;
    if (temp.directoryDescriptor >= 0) ::close(temp.directoryDescriptor);
    temp.directoryDescriptor = -1;
}

void MoveInto(TempFile& to, TempFile& from) {
    to.file = std::move(from.file);
    to.directoryDescriptor = from.directoryDescriptor;
    to.directoryDosPath = std::move(from.directoryDosPath);
    to.directoryHostPath = std::move(from.directoryHostPath);
    to.name = std::move(from.name);
    to.cleanupSlot = from.cleanupSlot;
    to.live = from.live;
    // Emptied so that the source's destructor neither closes the handle nor unlinks the file that
    // now belongs to the target.
    from.directoryDescriptor = -1;
    from.cleanupSlot = -1;
    from.live = false;
}

// A handle of its own on the file's directory.
Directory DirectoryOf(const TempFile& temp) {
    Directory directory;
    directory.descriptor = ::fcntl(temp.directoryDescriptor, F_DUPFD_CLOEXEC, 0);
    if (directory.descriptor < 0) FailOn(errno, temp, temp.name);
    directory.dosPath = temp.directoryDosPath;
    directory.hostPath = temp.directoryHostPath;
    return directory;
}

// Closes and removes without throwing.
void RemoveQuietly(TempFile& temp) {
    if (temp.file.descriptor >= 0) ::close(temp.file.descriptor);
    temp.file.descriptor = -1;
    if (temp.live) ::unlinkat(temp.directoryDescriptor, temp.name.c_str(), 0);
    Forget(temp);
}

}  // namespace

TempFile::TempFile(TempFile&& other) noexcept { MoveInto(*this, other); }

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        // The file held so far goes first, while its name and directory handle are still here to
        // unlink it with.
        RemoveQuietly(*this);
        MoveInto(*this, other);
    }
    return *this;
}

TempFile::~TempFile() { RemoveQuietly(*this); }

TempFile CreateTempFile(const Directory& directory, std::string_view name) {
    TempFile temp;
    temp.directoryDosPath = directory.dosPath;
    temp.directoryHostPath = directory.hostPath;
    temp.directoryDescriptor = ::fcntl(directory.descriptor, F_DUPFD_CLOEXEC, 0);
    if (temp.directoryDescriptor < 0) FailOn(errno, temp, name);
    temp.name = NameOnDisk(directory, name);
    // On the list before the file exists, so that no instant has it unlisted.
    temp.cleanupSlot = AddCleanupEntry(temp.directoryDescriptor, temp.name.c_str());
    temp.live = true;  // what stood under the name is removed in any case
    // If this throws, temp unwinds with live set: its destructor unlinks the name and gives up the
    // slot.
    temp.file = OpenFileIn(directory, temp.name, OpenMode::CreateReadWrite);
    return temp;
}

void CloseTempFile(TempFile& temp) { CloseFile(temp.file); }

void CommitTempFile(TempFile& temp, std::string_view finalName, SyncAskedAs asked) {
    if (!temp.live) throw RunTimeError(ErrorInternal, temp.directoryDosPath + temp.name);
    if (temp.file.IsOpen()) {
        // Synced before the rename, so that the final name does not come to stand for data still
        // unwritten.
        SyncFile(temp.file);
        CloseFile(temp.file);
    }
    // A duplicate handle, because Forget() closes the one in temp and the directory is synced
    // after that.
    Directory directory = DirectoryOf(temp);
    const std::string target = NameOnDisk(directory, finalName);
    if (!HostCalls::Allowed(FileCall::Rename, HostPathOf(temp, target)) ||
        ::renameat(temp.directoryDescriptor, temp.name.c_str(), temp.directoryDescriptor, target.c_str()) != 0)
        FailOn(errno, temp, temp.name);
    Forget(temp);
    if (asked == SyncAskedAs::Directory) {
        SyncDirectory(directory);
        return;
    }
    const std::string finalHostPath = HostPathOf(temp, target);
    // EINVAL from fsync means that the file system cannot sync a directory, and is passed over.
    // Other failures are reported under the final name.
    if (!HostCalls::Allowed(FileCall::Sync, finalHostPath) ||
        (::fsync(directory.descriptor) != 0 && errno != EINVAL))
        HostCalls::Fail(errno, finalHostPath, directory.dosPath + target);
}

void RenameTempFile(TempFile& temp, std::string_view newName) {
    if (!temp.live) throw RunTimeError(ErrorInternal, temp.directoryDosPath + temp.name);
    Directory directory = DirectoryOf(temp);
    const std::string target = NameOnDisk(directory, newName);
    // Listed under the new name before the rename, off under the old one
    // after it: no instant leaves the file unlisted.
    const int slot = AddCleanupEntry(temp.directoryDescriptor, target.c_str());
    if (!HostCalls::Allowed(FileCall::Rename, HostPathOf(temp, target)) ||
        ::renameat(temp.directoryDescriptor, temp.name.c_str(), temp.directoryDescriptor, target.c_str()) != 0) {
        // Saved because the calls below may change errno. Only the new slot is dropped: the file
        // keeps its old name, slot and live flag, so its owner still removes it.
        const int error = errno;
        RemoveCleanupEntry(slot);
        // A directory under the new name is refused as a create refuses it.
        if (error == EISDIR || error == ENOTEMPTY || error == EEXIST)
            throw RunTimeError(ErrorPathFileAccess, temp.directoryDosPath + target);
        FailOn(error, temp, temp.name);
    }
    RemoveCleanupEntry(temp.cleanupSlot);
    temp.cleanupSlot = slot;
    temp.name = target;
}

void ReleaseTempFile(TempFile& temp) {
    if (temp.file.descriptor >= 0) ::close(temp.file.descriptor);
    temp.file.descriptor = -1;
    Forget(temp);
}

void DiscardTempFile(TempFile& temp) {
    if (!temp.live) return;
    if (temp.file.IsOpen()) {
        ::close(temp.file.descriptor);
        temp.file.descriptor = -1;
    }
    // A file that is already gone (ENOENT) counts as removed.
    if (!HostCalls::Allowed(FileCall::Delete, HostPathOf(temp, temp.name)) ||
        (::unlinkat(temp.directoryDescriptor, temp.name.c_str(), 0) != 0 && errno != ENOENT))
        FailOn(errno, temp, temp.name);
    Forget(temp);
}

namespace {

// Compares device and inode because duplicated handles differ in number: 5 and 9 can be one
// directory. A descriptor of -1, as Forget() leaves it, or a failed fstat gives false.
bool SameDirectoryDescriptors(int first, int second) {
    struct stat a, b;
    return first >= 0 && second >= 0 && ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace

bool TempFileIn(const TempFile& temp, const Directory& directory) {
    return SameDirectoryDescriptors(temp.directoryDescriptor, directory.descriptor);
}

void TakeOverTempFile(TempFile& held, TempFile&& replacement) {
    // The move below unlinks held's file by name: with both called TMP001.TXT in one directory,
    // that would delete the file replacement owns, so held gives up its claim first.
    if (held.live && replacement.live && held.name == replacement.name &&
        SameDirectoryDescriptors(held.directoryDescriptor, replacement.directoryDescriptor))
        ReleaseTempFile(held);
    held = std::move(replacement);
}

}  // namespace Platform
