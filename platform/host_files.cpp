/*
 * Carries out the file work of the platform layer: it resolves DOS paths to host paths, then
 * opens, reads, writes, syncs, renames, links, copies and deletes what they name. Resolution walks
 * a path name by name and looks each one up without regard to case, so the result has the spelling
 * found on disk. Many operations ask the fault hook through Allowed just before their system call;
 * a refusal leaves its number in errno, so injected and real failures take the same way through
 * Fail into a RunTimeError. An open File owns its descriptor: CloseFile reports a failed close,
 * the destructor does not.
 */
#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/host_calls.h"
#include "platform/run_time_error.h"

namespace Platform {

namespace {

std::function<int(FileCall, const std::string&)> faultHook;
std::mutex faultHookInUse;  // the hook is asked by one thread at a time

}  // namespace

namespace HostCalls {

// Without a hook the answer comes before the mutex is touched, so normal runs pay only for one
// test. errno is set after the hook has returned and the lock is released, so that neither can
// overwrite it.
bool Allowed(FileCall call, const std::string& hostPath) {
    if (!faultHook) return true;
    int injected = 0;
    {
        std::lock_guard<std::mutex> only(faultHookInUse);
        injected = faultHook(call, hostPath);
    }
    if (injected == 0) return true;
    errno = injected;
    return false;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter for bytes above 127: where char is signed they are negative, and tolower is
    // undefined for negative values other than EOF.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string MatchName(const std::vector<std::string>& listing, const std::string& name, bool exact,
                      std::string_view dosPath, bool& found) {
    found = true;
    // An exact hit ends the search before ambiguity is considered: with both Data and DATA listed,
    // an exact request for Data succeeds, while a request without exact fails with two names.
    if (exact && std::find(listing.begin(), listing.end(), name) != listing.end()) return name;
    std::vector<std::string> matches;
    for (const std::string& entryName : listing)
        if (EqualIgnoringCase(entryName, name)) matches.push_back(entryName);
    if (matches.size() == 1) return matches.front();
    if (matches.empty()) {
        found = false;
        return name;
    }
    // A directory listing comes in no fixed order, so the matches are sorted to report the same
    // pair each time: of data, Data and DATA, the error names DATA and Data.
    std::sort(matches.begin(), matches.end());
    RunTimeError twoNames(ErrorPathFileAccess, std::string(dosPath), FailureCause::TwoNames);
    twoNames.names = {matches[0], matches[1]};
    throw twoNames;
}

std::string HostPathInDirectory(const std::string& directoryHostPath, std::string_view name) {
    if (directoryHostPath == ".") return std::string(name);
    if (directoryHostPath == "/") return "/" + std::string(name);
    return directoryHostPath + "/" + std::string(name);
}

[[noreturn]] void Fail(int errorNumber, const std::string& hostPath, std::string_view dosPath) {
    bool directoryMissing = false;
    if (errorNumber == ENOENT) {
        std::string::size_type slash = hostPath.rfind('/');
        // The parent is cut from the host path: INDEX.DAT gives ".", /INDEX.DAT gives "/", and
        // /data/INDEX.DAT gives /data.
        std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : hostPath.substr(0, slash));
        struct stat info;
        directoryMissing = ::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
    }
    throw RunTimeError(ErrorNumberForErrno(errorNumber, directoryMissing), std::string(dosPath));
}

}  // namespace HostCalls

namespace {

using HostCalls::Allowed;
using HostCalls::Fail;

// A NUL byte would end the host path early, so that the path named another
// file ("NOTES.TXT" + NUL + "\INDEX.NEW" would truncate NOTES.TXT). Such a
// path names no file at all.
bool HoldsNul(std::string_view dosPath) { return dosPath.find('\0') != std::string_view::npos; }

// lstat looks at the entry itself, so a dangling symbolic link counts as existing. A failure of
// any kind, not only a missing name, counts as absent.
bool Exists(const std::string& hostPath) {
    struct stat info;
    return ::lstat(hostPath.c_str(), &info) == 0;
}

// The listings a KeptListings keeps, by host directory; null when none lives.
std::map<std::string, std::vector<std::string>>* keptListings = nullptr;

// The names in a directory; false when it cannot be listed.
bool ListDirectory(const std::string& directory, std::vector<std::string>& names) {
    DIR* handle = ::opendir(directory.c_str());
    if (!handle) return false;
    while (dirent* entry = ::readdir(handle)) names.emplace_back(entry->d_name);
    ::closedir(handle);
    return true;
}

// The entry of a directory that `name` stands for (HostCalls::MatchName),
// or the name itself when there is none; found tells whether an entry was
// there. An exact name that is there is taken without a listing.
std::string MatchEntry(const std::string& directory, const std::string& name, bool exact, std::string_view dosPath,
                       bool& found) {
    found = true;
    // These two stand for the directory itself and its parent; they are passed on as found,
    // without a look at the disk.
    if (name == "." || name == "..") return name;
    std::string candidate = directory == "/" ? "/" + name : directory + "/" + name;
    if (exact && Exists(candidate)) return name;
    std::vector<std::string> listed;
    const std::vector<std::string>* names = &listed;
    if (keptListings) {
        auto kept = keptListings->find(directory);
        if (kept == keptListings->end()) {
            // A directory that cannot be listed is not kept, so the next lookup in it tries again.
            // Only a lookup of the name as asked is then possible, without matching by case.
            if (!ListDirectory(directory, listed)) {
                found = Exists(candidate);
                return name;
            }
            kept = keptListings->emplace(directory, std::move(listed)).first;
        }
        // Points at the kept vector instead of copying it. Entries of a std::map stay in place
        // when others are added, so the pointer holds for the match below.
        names = &kept->second;
    } else if (!ListDirectory(directory, listed)) {
        // A directory that may be searched but not read: the name as asked.
        found = Exists(candidate);
        return name;
    }
    return HostCalls::MatchName(*names, name, exact, dosPath, found);
}

// Only regular files are opened: a FIFO would block the open or the reads
// for ever, a device (a link to /dev/zero) would be read as an endless or
// empty file. An existing entry that is something else is refused before it
// is opened at all; the descriptor is checked again after the open.
void RefuseIfNotRegular(const std::string& hostPath, std::string_view dosPath, bool followLinks) {
    struct stat info;
    int result = followLinks ? ::stat(hostPath.c_str(), &info) : ::lstat(hostPath.c_str(), &info);
    // A failed stat is passed over here: a missing name may be one that the open is about to
    // create, and other failures are reported by the open itself.
    if (result == 0 && !S_ISREG(info.st_mode)) throw RunTimeError(ErrorPathFileAccess, std::string(dosPath));
}

// A file the programs create is always a new file: whatever stands under the
// name (a file, a symbolic or hard link planted there) is removed first, and
// the file is then created exclusively, never through a link, so no other
// file is ever truncated or written through the name. A directory under the
// name is not removed (error 75).
void RemoveWhatStands(const std::string& hostPath, std::string_view dosPath) {
    struct stat info;
    // With nothing to be seen under the name there is nothing to remove; if the look failed for
    // another reason, the create that follows meets the problem and reports it.
    if (::lstat(hostPath.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) throw RunTimeError(ErrorPathFileAccess, std::string(dosPath));
    if (!Allowed(FileCall::Delete, hostPath)) Fail(errno, hostPath, dosPath);
    // ENOENT means that the entry went away between the look and the unlink, which is the state
    // wanted here.
    if (::unlink(hostPath.c_str()) != 0 && errno != ENOENT) Fail(errno, hostPath, dosPath);
}

// Something that appeared under the name meanwhile makes the create fail
// (EEXIST, ELOOP: error 75) rather than be written through.
int CreateFresh(const std::string& hostPath, int access) {
    return ::open(hostPath.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

// directoryMissing matters for ENOENT alone, where one errno covers two DOS errors. Codes without
// a case of their own, such as EEXIST and ELOOP, end in the default, a path/file access error.
int ErrorNumberForErrno(int errorNumber, bool directoryMissing) {
    switch (errorNumber) {
    case ENOENT: return directoryMissing ? ErrorPathNotFound : ErrorFileNotFound;
    case ENOTDIR: return ErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrorDiskFull;  // EFBIG: past the file size limit (ulimit -f)
    case EIO: return ErrorDeviceIo;
    case EMFILE:
    case ENFILE: return ErrorTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL: return ErrorBadFilename;
    case EISDIR: return ErrorPathFileAccess;
    case EXDEV: return ErrorRenameAcrossDisks;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return ErrorDiskNotReady;
    case ENOLCK: return ErrorFeatureUnavailable;
    default: return ErrorPathFileAccess;
    }
}

std::string DosForm(std::string_view path) {
    std::string dos(path);
    // Only the ASCII letters change and other bytes stay as they are: recipes/index.dat becomes
    // RECIPES\INDEX.DAT.
    for (char& c : dos) {
        if (c == '/') c = '\\';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return dos;
}

// Starts at the current directory or the root and adds one matched name after another. With
// Recipes/Index.dat on disk, recipes\index.dat gives Recipes/Index.dat. A missing name is no error
// here, since the caller may be about to create it; a NUL byte or an ambiguous name throws.
std::string ResolveDosPath(std::string_view dosPath, NameMatch match) {
    if (HoldsNul(dosPath)) throw RunTimeError(ErrorBadFilename);
    std::string path(dosPath);
    for (char& c : path)
        if (c == '/') c = '\\';
    const std::string reported = match == NameMatch::Exact ? DosForm(dosPath) : std::string(dosPath);
    std::string start = ".";
    std::size_t first = 0;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        // The drive letter is dropped and the path starts at the host root, whether or not a
        // backslash follows the colon: C:\NOTES.TXT and C:NOTES.TXT give the same result.
        start = "/";
        first = 2;
    } else if (!path.empty() && path[0] == '\\') {
        start = "/";
    }
    // The names of the path, as given.
    std::vector<std::string> names;
    for (std::size_t position = first; position <= path.size();) {
        std::size_t end = path.find('\\', position);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(position, end - position);
        position = end + 1;
        if (name.empty()) continue;
        // The walk of a relative path already starts at ".", so leading dots add nothing. A dot
        // after a real name, or in a path from the root, is kept.
        if (name == "." && start == "." && names.empty()) continue;
        names.push_back(std::move(name));
    }
    // The names matched exactly first: the directories of a spelled path.
    std::size_t exactNames = 0;
    if (match == NameMatch::Exact) {
        exactNames = names.size();
        // The last name is a file and is matched by case, unless a separator at the end marks it
        // as a directory too: Recipes/index.dat has one exact name, Recipes/Old/ has two.
        if (exactNames > 0 && path.back() != '\\') --exactNames;
    }
    auto join = [](const std::string& directory, const std::string& name) {
        return directory == "/" ? "/" + name : directory + "/" + name;
    };
    auto finished = [](std::string hostPath) {
        // Removes the "./" that the walk put in front of a relative path. A bare "." stays, so an
        // empty path resolves to "." and not to an empty string.
        if (hostPath.size() > 2 && hostPath.compare(0, 2, "./") == 0) hostPath.erase(0, 2);
        return hostPath;
    };
    std::string current = start;
    std::size_t done = 0;
    // The spelled directories as given first: when they name an entry, each
    // of them is spelled as on disk, and they need not be matched one by one.
    if (exactNames > 1) {
        for (std::size_t i = 0; i < exactNames; ++i) current = join(current, names[i]);
        if (Exists(current)) done = exactNames;
        else current = start;
    }
    bool missing = false;
    for (std::size_t i = done; i < names.size(); ++i) {
        bool found = false;
        // Below a missing name nothing can exist, so the rest is taken as given without further
        // lookups: if Recipes has no entry new, recipes\new\a.txt becomes Recipes/new/a.txt.
        std::string matched = missing ? names[i] : MatchEntry(current, names[i], i < exactNames, reported, found);
        current = join(current, matched);
        if (!found) missing = true;
    }
    return finished(current);
}

// Only the object that makes the map becomes its owner. One made while another lives shares that
// map and leaves it alone at its end, so the listings last as long as the outer object, which must
// therefore be destroyed last.
KeptListings::KeptListings() {
    if (keptListings) return;
    keptListings = new std::map<std::string, std::vector<std::string>>();
    owner = true;
}

KeptListings::~KeptListings() {
    if (!owner) return;
    delete keptListings;
    keptListings = nullptr;
}

std::string DosJoin(std::string_view directory, std::string_view fileName) {
    return std::string(directory) + std::string(fileName);
}

File::File(File&& other) noexcept
    : descriptor(other.descriptor), hostPath(std::move(other.hostPath)), dosPath(std::move(other.dosPath)) {
    // The source gives up its descriptor; otherwise both destructors would close the same number.
    other.descriptor = -1;
}

File& File::operator=(File&& other) noexcept {
    // The test for self-assignment keeps the file from closing its own descriptor and then holding
    // a dead number.
    if (this != &other) {
        if (descriptor >= 0) ::close(descriptor);
        descriptor = other.descriptor;
        hostPath = std::move(other.hostPath);
        dosPath = std::move(other.dosPath);
        other.descriptor = -1;
    }
    return *this;
}

File::~File() {
    if (descriptor >= 0) ::close(descriptor);
}

// Resolves the name, refuses what is not a regular file, opens, and repeats the check on the
// descriptor, because the entry may have changed in between. Reading and ReadWriteCreate follow
// symbolic links; the creating modes and Append do not.
File OpenFile(std::string_view dosPath, OpenMode mode) {
    File file;
    file.hostPath = ResolveDosPath(dosPath);
    file.dosPath = dosPath;
    const std::string& path = file.hostPath;
    if (!Allowed(FileCall::Open, path)) Fail(errno, path, dosPath);
    int descriptor = -1;
    switch (mode) {
    case OpenMode::Read:
        RefuseIfNotRegular(path, dosPath, true);
        descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        break;
    case OpenMode::ReadWriteCreate:
        RefuseIfNotRegular(path, dosPath, true);
        descriptor = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // A dangling symbolic link also gives ENOENT here. The exclusive create then fails with
        // EEXIST instead of making the file that the link points to.
        if (descriptor < 0 && errno == ENOENT) descriptor = CreateFresh(path, O_RDWR);
        break;
    case OpenMode::CreateTruncate:
    case OpenMode::CreateReadWrite:
        RemoveWhatStands(path, dosPath);
        descriptor = CreateFresh(path, mode == OpenMode::CreateReadWrite ? O_RDWR : O_WRONLY);
        break;
    case OpenMode::Append:
        RefuseIfNotRegular(path, dosPath, false);
        descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        break;
    }
    if (descriptor < 0) Fail(errno, path, dosPath);
    file.descriptor = descriptor;  // closed by the File if a check below fails
    struct stat info;
    if (::fstat(descriptor, &info) != 0) Fail(errno, path, dosPath);
    if (!S_ISREG(info.st_mode)) throw RunTimeError(ErrorPathFileAccess, std::string(dosPath));
    int flags = ::fcntl(descriptor, F_GETFL);
    // O_NONBLOCK was only there so that the open could not hang on a FIFO. It is taken off again
    // before the file is handed out, with the other flags, such as O_APPEND, kept.
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) Fail(errno, path, dosPath);
    return file;
}

File OpenScratchFileBeside(std::string_view dosPath) {
    File file;
    const std::string directory = HostDirectoryOf(dosPath);
    // A file without a name has no path of its own, so the directory stands in for it when the
    // fault hook is asked and when an error is worked out.
    file.hostPath = directory;
    file.dosPath = dosPath;
    if (!Allowed(FileCall::Open, directory)) Fail(errno, directory, dosPath);
    // The file never appears in the directory, and its space is freed when the last descriptor
    // closes, even if the program is killed.
    int descriptor = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a named one, removed at once.
        std::string name = directory + "/.scratchXXXXXX";
        // mkostemp writes the chosen name over the X characters, so it needs the string's own
        // buffer, and the unlink below then uses the changed name.
        descriptor = ::mkostemp(name.data(), O_CLOEXEC);
        if (descriptor >= 0) ::unlink(name.c_str());
    }
    if (descriptor < 0) Fail(errno, directory, dosPath);
    file.descriptor = descriptor;
    return file;
}

void CloseFile(File& file) {
    if (file.descriptor < 0) return;
    int descriptor = file.descriptor;
    // The number is given up before the close, so that a throw below cannot make the destructor
    // close it a second time, when it may already belong to another file.
    file.descriptor = -1;
    bool allowed = Allowed(FileCall::Close, file.hostPath);
    // The descriptor is closed even when the hook refuses, so an injected failure leaks nothing.
    // The hook's errno is saved because close may change it; a real failure of the close is
    // reported first.
    int saved = errno;
    if (::close(descriptor) != 0) Fail(errno, file.hostPath, file.dosPath);
    if (!allowed) Fail(saved, file.hostPath, file.dosPath);
}

std::int64_t FileLength(const File& file) {
    struct stat info;
    if (!Allowed(FileCall::Stat, file.hostPath) || ::fstat(file.descriptor, &info) != 0)
        Fail(errno, file.hostPath, file.dosPath);
    return info.st_size;
}

// Reads until size bytes are there or the file ends, so a short count means the end: 4096 bytes
// asked for 1000 bytes before the end return 1000. pread leaves the file position alone, so calls
// to ReadSome are not disturbed.
std::size_t ReadAt(const File& file, std::int64_t offset, void* buffer, std::size_t size) {
    std::size_t done = 0;
    char* bytes = static_cast<char*>(buffer);
    while (done < size) {
        if (!Allowed(FileCall::Read, file.hostPath)) Fail(errno, file.hostPath, file.dosPath);
        ssize_t got = ::pread(file.descriptor, bytes + done, size - done, offset + done);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(errno, file.hostPath, file.dosPath);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Returns what a single successful read gives, which may be less than size; 0 is the end of the
// file when size is not 0. Only an interrupted read is repeated.
std::size_t ReadSome(const File& file, void* buffer, std::size_t size) {
    for (;;) {
        if (!Allowed(FileCall::Read, file.hostPath)) Fail(errno, file.hostPath, file.dosPath);
        ssize_t got = ::read(file.descriptor, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) Fail(errno, file.hostPath, file.dosPath);
    }
}

// The most one write(2) is given. A write of many megabytes at once into a
// new file was measured several times slower on Linux ext4 than the same
// bytes in pieces of 1 MiB (22 MiB pieces: 1.2 s for 634 MB, 1 MiB: 0.2 s).
constexpr std::size_t MostPerWrite = std::size_t(1) << 20;

// Goes on after a partial write until everything is written, asking the hook before each piece:
// 2.5 MiB take at least three writes, of 1, 1 and 0.5 MiB. After a failure, the earlier pieces are
// already in the file.
void WriteAll(const File& file, const void* buffer, std::size_t size) {
    const char* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
        if (!Allowed(FileCall::Write, file.hostPath)) Fail(errno, file.hostPath, file.dosPath);
        ssize_t put = ::write(file.descriptor, bytes, std::min(size, MostPerWrite));
        if (put < 0) {
            if (errno == EINTR) continue;
            Fail(errno, file.hostPath, file.dosPath);
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
}

// Like WriteAll, but at a given offset and without moving the file position. It does not suit a
// file opened with OpenMode::Append, since Linux lets pwrite append there whatever the offset is.
void WriteAllAt(const File& file, std::int64_t offset, const void* buffer, std::size_t size) {
    const char* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
        if (!Allowed(FileCall::Write, file.hostPath)) Fail(errno, file.hostPath, file.dosPath);
        ssize_t put = ::pwrite(file.descriptor, bytes, std::min(size, MostPerWrite), offset);
        if (put < 0) {
            if (errno == EINTR) continue;
            Fail(errno, file.hostPath, file.dosPath);
        }
        bytes += put;
        offset += put;
        size -= static_cast<std::size_t>(put);
    }
}

void SyncFile(const File& file) {
    if (!Allowed(FileCall::Sync, file.hostPath) || ::fsync(file.descriptor) != 0)
        Fail(errno, file.hostPath, file.dosPath);
}

// Returns -1 for a missing name, a directory, or a path with a NUL byte, so 0 means an empty file
// that exists. Symbolic links are followed, and a dangling one counts as missing.
std::int64_t FileSizeIfExists(std::string_view dosPath) {
    if (HoldsNul(dosPath)) return -1;
    std::string hostPath = ResolveDosPath(dosPath);
    struct stat info;
    if (!Allowed(FileCall::Stat, hostPath)) Fail(errno, hostPath, dosPath);
    if (::stat(hostPath.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return -1;
        Fail(errno, hostPath, dosPath);
    }
    if (S_ISDIR(info.st_mode)) return -1;
    return info.st_size;
}

// A failed stat of any kind answers false, a directory that may not be reached included. The
// resolution of the path can still throw, for two names that differ only in case.
bool DirectoryExists(std::string_view dosPath) {
    if (HoldsNul(dosPath)) return false;
    std::string hostPath = ResolveDosPath(dosPath);
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void DeleteFile(std::string_view dosPath) {
    std::string hostPath = ResolveDosPath(dosPath);
    if (!Allowed(FileCall::Delete, hostPath) || ::unlink(hostPath.c_str()) != 0) Fail(errno, hostPath, dosPath);
}

bool DeleteFileIfExists(std::string_view dosPath) {
    if (HoldsNul(dosPath)) return false;
    std::string hostPath = ResolveDosPath(dosPath);
    if (!Allowed(FileCall::Delete, hostPath)) Fail(errno, hostPath, dosPath);
    if (::unlink(hostPath.c_str()) == 0) return true;
    // Only a missing entry is a quiet false. A missing directory above it also gives ENOENT, while
    // a file standing where a directory should be gives ENOTDIR and throws.
    if (errno == ENOENT) return false;
    Fail(errno, hostPath, dosPath);
}

void RenameFile(std::string_view fromDosPath, std::string_view toDosPath) {
    std::string from = ResolveDosPath(fromDosPath);
    std::string to = ResolveDosPath(toDosPath);
    // rename replaces an existing target in one step, so the name never stands for a half-written
    // file. The hook is asked with the target's path, but an error names the source.
    if (!Allowed(FileCall::Rename, to) || ::rename(from.c_str(), to.c_str()) != 0) Fail(errno, from, fromDosPath);
}

bool LinkFile(std::string_view fromDosPath, std::string_view toDosPath) {
    std::string from = ResolveDosPath(fromDosPath);
    std::string to = ResolveDosPath(toDosPath);
    if (Allowed(FileCall::Link, to) && ::link(from.c_str(), to.c_str()) == 0) return true;
    // These mean that no hard link can be made between the two places, and the caller may choose
    // another way. An existing target is not among them: link does not replace it, and EEXIST
    // throws.
    if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) return false;
    Fail(errno, to, toDosPath);
}

// The source is opened first, so a missing one throws before the old target is removed. Only the
// contents are copied; owner and mode are left to CopyOwnerAndMode.
void CopyFile(std::string_view fromDosPath, std::string_view toDosPath) {
    File source = OpenFile(fromDosPath, OpenMode::Read);
    File target = OpenFile(toDosPath, OpenMode::CreateTruncate);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        std::size_t got = ReadSome(source, buffer.data(), buffer.size());
        if (got == 0) break;
        WriteAll(target, buffer.data(), got);
    }
    // The sync comes before the close so that errors of delayed writes are thrown here and the
    // copy is on disk when the call returns.
    SyncFile(target);
    CloseFile(target);
    CloseFile(source);
}

std::string HostDirectoryOf(std::string_view dosPath) {
    std::string hostPath = ResolveDosPath(dosPath);
    std::string::size_type slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return hostPath.substr(0, slash);
}

// Syncing a file does not secure its name: a create or rename lasts through a crash only once the
// directory that holds the entry is synced too.
void SyncDirectory(std::string_view dosDirectory) {
    std::string hostPath = ResolveDosPath(dosDirectory);
    if (hostPath.empty()) hostPath = ".";
    if (!Allowed(FileCall::Sync, hostPath)) Fail(errno, hostPath, dosDirectory);
    int descriptor = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) Fail(errno, hostPath, dosDirectory);
    int result = ::fsync(descriptor);
    int saved = errno;
    ::close(descriptor);
    // EINVAL comes from file systems that cannot sync a directory and is passed over. The saved
    // errno is used because the close in between may have changed it.
    if (result != 0 && saved != EINVAL) Fail(saved, hostPath, dosDirectory);
}

// Opens the file to prove that it can be read, which a stat alone would not show. The length
// returned is taken from the open descriptor, not from the earlier look by name.
std::int64_t ReadableFileLength(std::string_view dosPath) {
    const std::string hostPath = ResolveDosPath(dosPath);
    struct stat info;
    if (!Allowed(FileCall::Stat, hostPath) || ::stat(hostPath.c_str(), &info) != 0) Fail(errno, hostPath, dosPath);
    // A FIFO or a device is not opened at all: opening one may wait or act.
    if (!S_ISREG(info.st_mode)) throw RunTimeError(ErrorPathFileAccess, std::string(dosPath));
    if (!Allowed(FileCall::Open, hostPath)) Fail(errno, hostPath, dosPath);
    // Without blocking, for a file that turned into a FIFO since the stat.
    int descriptor = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) Fail(errno, hostPath, dosPath);
    bool measured = Allowed(FileCall::Stat, hostPath) && ::fstat(descriptor, &info) == 0;
    int saved = errno;
    ::close(descriptor);
    if (!measured) Fail(saved, hostPath, dosPath);
    if (!S_ISREG(info.st_mode)) throw RunTimeError(ErrorPathFileAccess, std::string(dosPath));
    return info.st_size;
}

void CheckDirectoryTakesNewFile(std::string_view dosDirectory) {
    std::string hostPath = ResolveDosPath(dosDirectory);
    if (hostPath.empty()) hostPath = ".";
    struct stat info;
    if (!Allowed(FileCall::Stat, hostPath) || ::stat(hostPath.c_str(), &info) != 0) {
        // Thrown directly because Fail would look at the parent: with C:\A present and C:\A\B
        // missing it would report a missing file, although here the missing name is itself the
        // directory.
        if (errno == ENOENT || errno == ENOTDIR) throw RunTimeError(ErrorPathNotFound, std::string(dosDirectory));
        Fail(errno, hostPath, dosDirectory);
    }
    if (!S_ISDIR(info.st_mode)) throw RunTimeError(ErrorPathNotFound, std::string(dosDirectory));
    // A new entry needs both write and search permission on the directory. AT_EACCESS checks with
    // the effective user and group, as a real open would.
    if (!Allowed(FileCall::Access, hostPath) || ::faccessat(AT_FDCWD, hostPath.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        Fail(errno, hostPath, dosDirectory);
}

// Tells beforehand whether a write could succeed, without opening or creating anything. An
// existing file must be regular and writable; for a missing one, its directory must exist and take
// new entries.
void CheckFileCanBeWritten(std::string_view spelledPath, NameMatch match) {
    const std::string hostPath = ResolveDosPath(spelledPath, match);
    const std::string dosForm = match == NameMatch::Exact ? DosForm(spelledPath) : std::string(spelledPath);
    // A view into dosForm, which must therefore live until the end of the function.
    const std::string_view dosPath = dosForm;
    struct stat info;
    if (!Allowed(FileCall::Stat, hostPath)) Fail(errno, hostPath, dosPath);
    if (::stat(hostPath.c_str(), &info) != 0) {
        if (errno != ENOENT) Fail(errno, hostPath, dosPath);
        std::string::size_type slash = hostPath.rfind('/');
        std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : hostPath.substr(0, slash));
        if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            throw RunTimeError(ErrorPathNotFound, std::string(dosPath));
        if (!Allowed(FileCall::Access, directory) ||
            ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            Fail(errno, directory, dosPath);
        return;
    }
    if (!S_ISREG(info.st_mode)) throw RunTimeError(ErrorPathFileAccess, std::string(dosPath));
    if (!Allowed(FileCall::Access, hostPath) || ::faccessat(AT_FDCWD, hostPath.c_str(), W_OK, AT_EACCESS) != 0)
        Fail(errno, hostPath, dosPath);
}

// An empty function removes the hook, and Allowed then answers true at once.
void SetFaultHook(std::function<int(FileCall, const std::string&)> hook) { faultHook = std::move(hook); }

}  // namespace Platform
