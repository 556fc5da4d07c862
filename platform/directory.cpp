/*
 * Works on files by name inside a directory that is held open, so that the calls keep reaching the
 * same directory even if its path is renamed or replaced. A name is first matched to its spelling
 * on disk, then the fault hook is asked where the operation has one, and then the system call runs
 * relative to the directory's descriptor. Failures become RunTimeErrors that mostly carry the DOS
 * path, while the hook sees the host path. The hook reports a refusal through errno, just as a
 * system call does, so both share one error path.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/host_calls.h"
#include "platform/run_time_error.h"

namespace Platform {

using HostCalls::Allowed;
using HostCalls::Fail;

namespace {

// The system calls take C strings and would stop at a NUL, so a name holding one would reach a
// different, shorter name.
bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// A failed call on a name in the directory: ENOENT is 53, never 76, since
// the directory itself is open.
[[noreturn]] void FailIn(int errorNumber, const Directory& directory, std::string_view name) {
    throw RunTimeError(ErrorNumberForErrno(errorNumber, false), DosPathIn(directory, name));
}

void CheckName(const Directory& directory, std::string_view name) {
    // With a "/" in it the name would lead the *at calls into another directory than the one held.
    if (HoldsNul(name) || name.find('/') != std::string_view::npos)
        throw RunTimeError(ErrorBadFilename, DosPathIn(directory, name));
}

// The entry under the name is refused unless it is a regular file.
void RefuseIfNotRegular(const Directory& directory, const std::string& onDisk, std::string_view name,
                        bool followLinks) {
    // A failed look is passed over, so a missing name is left to the open that follows, which
    // reports it or creates the file. With followLinks the target of a link is judged; without it
    // the link itself is, and so is refused.
    struct stat info;
    if (::fstatat(directory.descriptor, onDisk.c_str(), &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(info.st_mode))
        throw RunTimeError(ErrorPathFileAccess, DosPathIn(directory, name));
}

// O_EXCL makes the call fail with EEXIST when anything has the name, even a link that points
// nowhere. The mode 0666 is cut down by the umask.
int CreateFreshIn(const Directory& directory, const std::string& onDisk, int access) {
    return ::openat(directory.descriptor, onDisk.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

Directory::Directory(Directory&& other) noexcept
    : descriptor(other.descriptor),
      dosPath(std::move(other.dosPath)),
      hostPath(std::move(other.hostPath)),
      device(other.device),
      inode(other.inode) {
    // Ownership of the descriptor moves: without the -1 both destructors would close the same
    // number, which by then might belong to another file.
    other.descriptor = -1;
}

Directory& Directory::operator=(Directory&& other) noexcept {
    if (this != &other) {
        // The directory held so far is closed first. The test for self-assignment keeps this from
        // closing the descriptor about to be kept.
        if (descriptor >= 0) ::close(descriptor);
        descriptor = other.descriptor;
        dosPath = std::move(other.dosPath);
        hostPath = std::move(other.hostPath);
        device = other.device;
        inode = other.inode;
        other.descriptor = -1;
    }
    return *this;
}

Directory::~Directory() {
    if (descriptor >= 0) ::close(descriptor);
}

namespace {

// The directory resolved and opened; the fault hook is asked when `asked`.
// Failures name the DOS path given unless `named` is false.
Directory OpenResolved(std::string_view dosDirectory, NameMatch match, bool asked, bool named) {
    Directory directory;
    // Looked up with a final "\": every name of it is a directory's.
    std::string spelled(dosDirectory);
    // "DATA" becomes "DATA\". A drive such as "C:" stays as it is, because in DOS "C:" is the
    // drive's current directory and "C:\" its root.
    if (!spelled.empty() && spelled.back() != '\\' && spelled.back() != '/' && spelled.back() != ':') spelled += '\\';
    directory.dosPath = match == NameMatch::Exact ? DosForm(spelled) : std::string(dosDirectory);
    // DosPathIn joins path and name without adding a separator, so dosPath has to end in one:
    // "DATA\" and "A.TXT" give "DATA\A.TXT".
    if (directory.dosPath.empty() ||
        (directory.dosPath.back() != '\\' && directory.dosPath.back() != '/' && directory.dosPath.back() != ':'))
        directory.dosPath += '\\';
    const std::string reported =
        !named ? std::string() : match == NameMatch::Exact ? directory.dosPath : std::string(dosDirectory);
    try {
        directory.hostPath = ResolveDosPath(spelled, match);
    } catch (RunTimeError& failure) {
        // The failure is caught by reference and thrown on as the same object, so the path put in
        // here is the one the report shows.
        failure.path = reported;
        throw;
    }
    // An empty path stands for the current directory, but open would answer it with ENOENT.
    if (directory.hostPath.empty()) directory.hostPath = ".";
    if (asked && !Allowed(FileCall::Open, directory.hostPath)) Fail(errno, directory.hostPath, reported);
    // O_DIRECTORY makes the open fail when the path leads to something other than a directory.
    directory.descriptor = ::open(directory.hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory.descriptor < 0) {
        // The directory itself is missing: the path, not a file, is not found.
        throw RunTimeError(ErrorNumberForErrno(errno, true), reported);
    }
    struct stat info;
    if (::fstat(directory.descriptor, &info) != 0) throw RunTimeError(ErrorNumberForErrno(errno), reported);
    // Device and inode together identify the directory whatever path led to it; SameDirectory
    // compares them.
    directory.device = static_cast<std::uint64_t>(info.st_dev);
    directory.inode = static_cast<std::uint64_t>(info.st_ino);
    return directory;
}

}  // namespace

// The hook is not asked here, and dosPath stays empty, so errors on files of this directory show
// the bare name.
Directory OpenCurrentDirectory() {
    Directory directory;
    directory.hostPath = ".";
    directory.descriptor = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory.descriptor < 0) throw RunTimeError(ErrorNumberForErrno(errno, true), ".\\");
    struct stat info;
    if (::fstat(directory.descriptor, &info) != 0) Fail(errno, ".", ".\\");
    directory.device = static_cast<std::uint64_t>(info.st_dev);
    directory.inode = static_cast<std::uint64_t>(info.st_ino);
    return directory;
}

Directory OpenDirectory(std::string_view dosDirectory, NameMatch match) {
    return OpenResolved(dosDirectory, match, true, true);
}

Directory OpenDirectoryUnasked(std::string_view dosDirectory, NameMatch match) {
    return OpenResolved(dosDirectory, match, false, false);
}

Directory DuplicateDirectory(const Directory& directory) {
    Directory copy;
    // F_DUPFD_CLOEXEC keeps the copy from leaking into programs the process starts, which a plain
    // dup would allow. The copy is closed on its own, independently of the original.
    copy.descriptor = ::fcntl(directory.descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy.descriptor < 0) Fail(errno, directory.hostPath, directory.dosPath);
    copy.dosPath = directory.dosPath;
    copy.hostPath = directory.hostPath;
    copy.device = directory.device;
    copy.inode = directory.inode;
    return copy;
}

// Only the paths used in messages and hook questions change; file calls still go through a
// duplicate of the held descriptor. The paths are therefore true only if held is the process's
// current directory.
Directory CurrentDirectoryFrom(const Directory& held) {
    Directory current = DuplicateDirectory(held);
    current.dosPath.clear();
    current.hostPath = ".";
    return current;
}

// Inode numbers repeat across file systems, so the device must match too. A directory that is not
// open equals none, not even another that is not open.
bool SameDirectory(const Directory& first, const Directory& second) {
    return first.IsOpen() && second.IsOpen() && first.device == second.device && first.inode == second.inode;
}

std::string DosPathIn(const Directory& directory, std::string_view name) {
    return directory.dosPath + std::string(name);
}

std::string HostPathIn(const Directory& directory, std::string_view nameOnDisk) {
    return HostCalls::HostPathInDirectory(directory.hostPath, nameOnDisk);
}

namespace {

// The names in the directory; false when it cannot be listed.
bool ListNames(const Directory& directory, std::vector<std::string>& names) {
    // Opened anew rather than duplicated: a duplicate shares its read position with the original,
    // so a second listing would begin where the first one ended.
    int listing = ::openat(directory.descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return false;
    // From here on the stream owns the descriptor and closedir closes it; only when fdopendir
    // fails is it closed by hand.
    DIR* handle = ::fdopendir(listing);
    if (!handle) {
        ::close(listing);
        return false;
    }
    while (dirent* entry = ::readdir(handle)) names.emplace_back(entry->d_name);
    ::closedir(handle);
    return true;
}

}  // namespace

// Finds the spelling under which the directory holds the name, since Linux file systems usually
// tell upper and lower case apart and DOS names do not.
std::string NameOnDisk(const Directory& directory, std::string_view name) {
    std::string asked(name);
    if (HoldsNul(name) || asked.empty() || asked == "." || asked == "..") return asked;
    // Listed every time: the name may be there in another spelling too, and
    // where the file system ignores case a look by the name would find the
    // entry without telling its spelling.
    std::vector<std::string> names;
    // A directory may allow access to its files and yet refuse to be listed; the name is then
    // tried as it was given.
    if (!ListNames(directory, names)) return asked;
    bool found = false;
    // What found says is not used: whether the name exists is settled by the system call the
    // caller makes next.
    return HostCalls::MatchName(names, asked, false, DosPathIn(directory, name), found);
}

// Removes all entries equal to the name but for case and returns how many: with "Data.txt" and
// "DATA.TXT" present, "data.txt" gives 2. A failure part way throws and leaves the earlier ones
// deleted.
int DeleteEverySpellingIn(const Directory& directory, std::string_view name) {
    CheckName(directory, name);
    std::vector<std::string> names;
    // Unlike in NameOnDisk a failed listing is an error here, since a result of 0 would claim that
    // nothing was there.
    if (!ListNames(directory, names)) FailIn(errno, directory, name);
    int removed = 0;
    for (const std::string& entryName : names) {
        if (entryName == "." || entryName == ".." || !HostCalls::EqualIgnoringCase(entryName, name)) continue;
        if (!Allowed(FileCall::Delete, HostPathIn(directory, entryName))) FailIn(errno, directory, name);
        // An entry that vanished after the listing is no failure, but it is not counted either.
        if (::unlinkat(directory.descriptor, entryName.c_str(), 0) == 0) ++removed;
        else if (errno != ENOENT) FailIn(errno, directory, name);
    }
    return removed;
}

// Opens the file in one of the modes and hands it over only once the open descriptor has proved to
// be a regular file. The modes differ in how they treat links and missing names, so a new mode
// needs its own choice of flags and of the look beforehand.
File OpenFileIn(const Directory& directory, std::string_view name, OpenMode mode) {
    CheckName(directory, name);
    const std::string onDisk = NameOnDisk(directory, name);
    File file;
    file.hostPath = HostPathIn(directory, onDisk);
    file.dosPath = DosPathIn(directory, name);
    if (!Allowed(FileCall::Open, file.hostPath)) FailIn(errno, directory, name);
    const int at = directory.descriptor;
    int descriptor = -1;
    switch (mode) {
    case OpenMode::Read:
        // The look comes before the open because opening a FIFO or a device can wait or have
        // effects. O_NONBLOCK covers an entry exchanged between the two calls.
        RefuseIfNotRegular(directory, onDisk, name, true);
        descriptor = ::openat(at, onDisk.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        break;
    case OpenMode::ReadWriteCreate:
        RefuseIfNotRegular(directory, onDisk, name, true);
        descriptor = ::openat(at, onDisk.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // A missing file is created in a second, exclusive call. For a link to a missing target
        // the first open gives ENOENT and the second EEXIST, so no file is made through the link.
        if (descriptor < 0 && errno == ENOENT) descriptor = CreateFreshIn(directory, onDisk, O_RDWR);
        break;
    case OpenMode::CreateTruncate:
    case OpenMode::CreateReadWrite: {
        // Whatever stands under the name (a file, a planted link) is removed
        // and a new file made exclusively, so nothing is written through it.
        struct stat info;
        // The entry itself is looked at, not a link's target. A directory is refused before the
        // hook is asked about a delete.
        if (::fstatat(at, onDisk.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(info.st_mode)) throw RunTimeError(ErrorPathFileAccess, file.dosPath);
            // Replacing a file counts as a delete for the hook, after the open already asked
            // above. If the creation below then fails, the old file is already gone.
            if (!Allowed(FileCall::Delete, file.hostPath)) FailIn(errno, directory, name);
            if (::unlinkat(at, onDisk.c_str(), 0) != 0 && errno != ENOENT) FailIn(errno, directory, name);
        }
        descriptor = CreateFreshIn(directory, onDisk, mode == OpenMode::CreateReadWrite ? O_RDWR : O_WRONLY);
        break;
    }
    case OpenMode::Append:
        // Appending accepts no link, whereas reading follows one: the look refuses it, and
        // O_NOFOLLOW refuses one put there since.
        RefuseIfNotRegular(directory, onDisk, name, false);
        descriptor = ::openat(at, onDisk.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                              0666);
        break;
    }
    if (descriptor < 0) FailIn(errno, directory, name);
    file.descriptor = descriptor;
    // The earlier look was at a name, this one is at the file actually opened, which may be
    // another by now.
    struct stat info;
    if (::fstat(descriptor, &info) != 0) FailIn(errno, directory, name);
    if (!S_ISREG(info.st_mode)) throw RunTimeError(ErrorPathFileAccess, file.dosPath);
    // O_NONBLOCK was needed only for the open and is taken off again, the other flags being kept.
    int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) FailIn(errno, directory, name);
    return file;
}

// Gives a file for reading and writing that has no name and vanishes when its descriptor is
// closed. Its paths are those of the directory, so errors name that.
File OpenScratchFileIn(const Directory& directory) {
    File file;
    file.hostPath = directory.hostPath;
    file.dosPath = directory.dosPath;
    if (!Allowed(FileCall::Open, directory.hostPath)) FailIn(errno, directory, "");
    int descriptor = ::openat(directory.descriptor, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // EOPNOTSUPP comes from a file system without O_TMPFILE, EISDIR from a kernel that does not
    // know the flag. Other errors, such as a full disk, are reported without trying a named file.
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a named one, removed at once.
        for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
            std::string name = ".scratch" + std::to_string(::getpid()) + "-" + std::to_string(std::rand());
            descriptor = ::openat(directory.descriptor, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                  0600);
            // The contents stay reachable through the descriptor after the name is removed. Only a
            // name already taken leads to another attempt.
            if (descriptor >= 0) ::unlinkat(directory.descriptor, name.c_str(), 0);
            else if (errno != EEXIST) break;
        }
    }
    if (descriptor < 0) FailIn(errno, directory, "");
    file.descriptor = descriptor;
    return file;
}

// The size in bytes, 0 for an empty file, and -1 when there is no such file or the name is a
// directory's. Other failures throw, so -1 does not hide, say, a refused permission.
std::int64_t FileSizeIn(const Directory& directory, std::string_view name) {
    if (HoldsNul(name)) return -1;
    const std::string onDisk = NameOnDisk(directory, name);
    const std::string hostPath = HostPathIn(directory, onDisk);
    if (!Allowed(FileCall::Stat, hostPath)) FailIn(errno, directory, name);
    struct stat info;
    // Links are followed: the size is the target's, and a link to a missing target counts as no
    // file.
    if (::fstatat(directory.descriptor, onDisk.c_str(), &info, 0) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return -1;
        FailIn(errno, directory, name);
    }
    if (S_ISDIR(info.st_mode)) return -1;
    return info.st_size;
}

// A missing name gives an empty identity instead of an error. Links::Follow identifies the file a
// link leads to, otherwise the link itself; the hook is not asked.
FileIdentity IdentityIn(const Directory& directory, std::string_view name, Links links) {
    if (HoldsNul(name)) return {};
    const std::string onDisk = NameOnDisk(directory, name);
    struct stat info;
    if (::fstatat(directory.descriptor, onDisk.c_str(), &info, links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW) !=
        0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        FailIn(errno, directory, name);
    }
    return IdentityOfStat(info);
}

void DeleteFileIn(const Directory& directory, std::string_view name) {
    CheckName(directory, name);
    const std::string onDisk = NameOnDisk(directory, name);
    // A refusal by the hook skips the unlink. A missing file is an error here, unlike in
    // DeleteFileInIfExists.
    if (!Allowed(FileCall::Delete, HostPathIn(directory, onDisk)) ||
        ::unlinkat(directory.descriptor, onDisk.c_str(), 0) != 0)
        FailIn(errno, directory, name);
}

bool DeleteFileInIfExists(const Directory& directory, std::string_view name) {
    // No entry can hold a NUL, so the answer is false; this must come before CheckName, which
    // would throw for it.
    if (HoldsNul(name)) return false;
    CheckName(directory, name);
    const std::string onDisk = NameOnDisk(directory, name);
    if (!Allowed(FileCall::Delete, HostPathIn(directory, onDisk))) FailIn(errno, directory, name);
    if (::unlinkat(directory.descriptor, onDisk.c_str(), 0) == 0) return true;
    if (errno == ENOENT) return false;
    FailIn(errno, directory, name);
}

// An existing target is replaced in one step, so the name to does not go missing in between. The
// hook is asked with the target's path, but a failure names from.
void RenameIn(const Directory& directory, std::string_view from, std::string_view to) {
    CheckName(directory, from);
    CheckName(directory, to);
    const std::string fromOnDisk = NameOnDisk(directory, from);
    const std::string toOnDisk = NameOnDisk(directory, to);
    if (!Allowed(FileCall::Rename, HostPathIn(directory, toOnDisk)) ||
        ::renameat(directory.descriptor, fromOnDisk.c_str(), directory.descriptor, toOnDisk.c_str()) != 0)
        FailIn(errno, directory, from);
}

// Gives the file a second name. An existing target is not replaced: linkat fails with EEXIST, and
// that throws.
bool LinkIn(const Directory& directory, std::string_view from, std::string_view to) {
    CheckName(directory, from);
    CheckName(directory, to);
    const std::string fromOnDisk = NameOnDisk(directory, from);
    const std::string toOnDisk = NameOnDisk(directory, to);
    if (Allowed(FileCall::Link, HostPathIn(directory, toOnDisk)) &&
        ::linkat(directory.descriptor, fromOnDisk.c_str(), directory.descriptor, toOnDisk.c_str(), 0) == 0)
        return true;
    // These errors mean that a hard link cannot be had here, by the file system or the link count,
    // and give false. A hook refusal with one of them does the same.
    if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) return false;
    FailIn(errno, directory, to);
}

// Syncing a file does not secure its directory entry; after a create, rename or delete this call
// makes the change of names itself last through a crash.
void SyncDirectory(const Directory& directory) {
    if (!Allowed(FileCall::Sync, directory.hostPath)) Fail(errno, directory.hostPath, directory.dosPath);
    // fsync of a directory opened read-only is allowed; EINVAL: a file
    // system that does not sync directories.
    if (::fsync(directory.descriptor) != 0 && errno != EINVAL) Fail(errno, directory.hostPath, directory.dosPath);
}

// Measures the file and proves that it can be opened for reading. The hook is asked up to three
// times, for stat, open and stat, so the order matters to whoever counts its calls.
std::int64_t ReadableFileLengthIn(const Directory& directory, std::string_view name) {
    CheckName(directory, name);
    const std::string onDisk = NameOnDisk(directory, name);
    const std::string hostPath = HostPathIn(directory, onDisk);
    struct stat info;
    if (!Allowed(FileCall::Stat, hostPath) || ::fstatat(directory.descriptor, onDisk.c_str(), &info, 0) != 0)
        FailIn(errno, directory, name);
    // A FIFO or a device is not opened at all: opening one may wait or act.
    if (!S_ISREG(info.st_mode)) throw RunTimeError(ErrorPathFileAccess, DosPathIn(directory, name));
    if (!Allowed(FileCall::Open, hostPath)) FailIn(errno, directory, name);
    // Without blocking, for a file that turned into a FIFO since the look.
    int descriptor = ::openat(directory.descriptor, onDisk.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) FailIn(errno, directory, name);
    // The length comes from the opened file, not from the first look, as the name may have passed
    // to another file in between.
    bool measured = Allowed(FileCall::Stat, hostPath) && ::fstat(descriptor, &info) == 0;
    // close may change errno, so the cause of a failed measurement is saved before it.
    int saved = errno;
    ::close(descriptor);
    if (!measured) FailIn(saved, directory, name);
    if (!S_ISREG(info.st_mode)) throw RunTimeError(ErrorPathFileAccess, DosPathIn(directory, name));
    return info.st_size;
}

void CheckDirectoryTakesNewFile(const Directory& directory) {
    struct stat info;
    if (!Allowed(FileCall::Stat, directory.hostPath) || ::fstat(directory.descriptor, &info) != 0)
        Fail(errno, directory.hostPath, directory.dosPath);
    // Making an entry needs both write and search permission on the directory. AT_EACCESS tests
    // the effective user, as a real open would, where access uses the real one. Nothing is
    // created.
    if (!Allowed(FileCall::Access, directory.hostPath) ||
        ::faccessat(directory.descriptor, ".", W_OK | X_OK, AT_EACCESS) != 0)
        Fail(errno, directory.hostPath, directory.dosPath);
}

// Copies from the current position of source to its end. A block may come back shorter than asked,
// so only the got bytes are written, and only 0 ends the loop.
void CopyContents(const File& source, const File& target) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        std::size_t got = ReadSome(source, buffer.data(), buffer.size());
        if (got == 0) break;
        WriteAll(target, buffer.data(), got);
    }
}

void CopyFileIn(const Directory& directory, std::string_view from, std::string_view to) {
    // The source is opened first: when it is missing, the error comes before an existing target is
    // removed.
    File source = OpenFileIn(directory, from, OpenMode::Read);
    File target = OpenFileIn(directory, to, OpenMode::CreateTruncate);
    CopyContents(source, target);
    // The contents are forced to disk before the close, but the new name is not; that takes
    // SyncDirectory. A failure on the way leaves a partial target behind.
    SyncFile(target);
    CloseFile(target);
    CloseFile(source);
}

void CopyOwnerAndModeIn(const Directory& directory, std::string_view from, std::string_view to) {
    const std::string fromOnDisk = NameOnDisk(directory, from);
    struct stat source;
    // Links are followed for the source, so owner and mode are those of the real file.
    if (::fstatat(directory.descriptor, fromOnDisk.c_str(), &source, 0) != 0)
        throw RunTimeError(ErrorNumberForErrno(errno));
    const std::string toOnDisk = NameOnDisk(directory, to);
    File target;
    target.hostPath = HostPathIn(directory, toOnDisk);
    // The target is opened without following a link, so owner and mode go to the entry itself.
    // Reading access is enough to change them through a descriptor.
    target.descriptor = ::openat(directory.descriptor, toOnDisk.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (target.descriptor < 0) throw RunTimeError(ErrorNumberForErrno(errno));
    GiveOwnerAndMode(target, source);
    CloseFile(target);
}

}  // namespace Platform
