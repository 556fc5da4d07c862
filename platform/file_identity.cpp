/*
 * Takes metadata looks at host files and copies owner, group and permission bits from one file to
 * another. Looks by name resolve the DOS path first and use stat or lstat, a look at an open file
 * uses fstat, and a successful one of either kind goes through the same conversion, so that their
 * results can be compared. The copy opens its target, then works on the descriptor alone, owner
 * before mode. A refusal injected by the hook arrives in errno and is judged like a real one.
 */
#include "platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/run_time_error.h"

namespace Platform {

FileIdentity IdentityOfStat(const struct stat& info) {
    FileIdentity identity;
    identity.exists = true;
    if (S_ISREG(info.st_mode)) identity.kind = FileKind::Regular;
    else if (S_ISDIR(info.st_mode)) identity.kind = FileKind::Directory;
    else if (S_ISLNK(info.st_mode)) identity.kind = FileKind::SymbolicLink;
    else identity.kind = FileKind::Other;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = info.st_size;
    identity.modifiedSeconds = info.st_mtim.tv_sec;
    identity.modifiedNanoseconds = info.st_mtim.tv_nsec;
    // Only the owner's write bit counts, whoever runs the program: mode 0464 is read-only here
    // although the group may write.
    identity.readOnly = (info.st_mode & S_IWUSR) == 0;
    return identity;
}

namespace {

[[noreturn]] void FailLook(int errorNumber) { throw RunTimeError(ErrorNumberForErrno(errorNumber)); }

}  // namespace

FileIdentity IdentityOf(std::string_view dosPath, Links links) {
    // This test must come before ResolveDosPath, which throws for a NUL; here such a name simply
    // counts as missing.
    if (dosPath.find('\0') != std::string_view::npos) return {};
    const std::string hostPath = ResolveDosPath(dosPath);
    struct stat info;
    int result = links == Links::Follow ? ::stat(hostPath.c_str(), &info) : ::lstat(hostPath.c_str(), &info);
    if (result != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        FailLook(errno);
    }
    return IdentityOfStat(info);
}

FileIdentity IdentityOf(const File& file) {
    struct stat info;
    if (::fstat(file.descriptor, &info) != 0) FailLook(errno);
    return IdentityOfStat(info);
}

// Two looks that both found nothing are not the same file. Owner and mode are not compared, so a
// chmod between the looks goes unnoticed.
bool SameFile(const FileIdentity& first, const FileIdentity& second) {
    return first.exists && second.exists && first.device == second.device && first.inode == second.inode &&
           first.size == second.size && first.modifiedSeconds == second.modifiedSeconds &&
           first.modifiedNanoseconds == second.modifiedNanoseconds;
}

bool IsSymbolicLink(std::string_view dosPath) {
    return IdentityOf(dosPath, Links::DoNotFollow).kind == FileKind::SymbolicLink;
}

bool IsRegularFile(std::string_view dosPath) { return IdentityOf(dosPath, Links::Follow).kind == FileKind::Regular; }

namespace {

std::function<int(MetadataCall)> metadataHook;

// Asks the test hook; sets errno and returns false when the call must fail.
bool MetadataAllowed(MetadataCall call) {
    if (!metadataHook) return true;
    const int failure = metadataHook(call);
    if (failure == 0) return true;
    errno = failure;
    return false;
}

int ChangeOwner(int descriptor, uid_t owner, gid_t group) {
    return MetadataAllowed(MetadataCall::ChangeOwner) ? ::fchown(descriptor, owner, group) : -1;
}

// A file system that keeps no owners or permission bits of its own (FAT,
// also through FUSE) refuses to change them: ENOSYS or EOPNOTSUPP, or EPERM
// for a file this process made. The file then keeps what the file system
// gives every file.
bool KeepsNoOwnersOrModes(int errorNumber) {
    return errorNumber == ENOSYS || errorNumber == EOPNOTSUPP || errorNumber == EPERM;
}

}  // namespace

void SetMetadataFaultHook(std::function<int(MetadataCall)> hook) { metadataHook = std::move(hook); }

void GiveOwnerAndMode(const File& target, const struct stat& source) {
    struct stat current;
    if (::fstat(target.descriptor, &current) != 0) FailLook(errno);
    if (!S_ISREG(current.st_mode)) throw RunTimeError(ErrorPathFileAccess);

    if (current.st_uid != source.st_uid || current.st_gid != source.st_gid) {
        // Root may give both; another process only a group it belongs to.
        if (ChangeOwner(target.descriptor, source.st_uid, source.st_gid) != 0) {
            if (!KeepsNoOwnersOrModes(errno)) FailLook(errno);
            // An owner of -1 leaves the owner alone. If a process of user 1000 in group 100 copies
            // from a file of 0:100, the first call fails with EPERM and this one still gives group
            // 100.
            if (errno == EPERM && ChangeOwner(target.descriptor, static_cast<uid_t>(-1), source.st_gid) != 0 &&
                !KeepsNoOwnersOrModes(errno))
                FailLook(errno);
        }
    }
    // The mask drops the file type bits: 0100644 becomes 0644. When the hook refuses, fchmod is
    // not called and errno holds the hook's value for the test below.
    const bool changed =
        MetadataAllowed(MetadataCall::ChangeMode) && ::fchmod(target.descriptor, source.st_mode & 07777) == 0;
    if (!changed && !KeepsNoOwnersOrModes(errno)) FailLook(errno);
}

void CopyOwnerAndMode(std::string_view fromDosPath, std::string_view toDosPath) {
    const std::string from = ResolveDosPath(fromDosPath);
    struct stat source;
    if (::stat(from.c_str(), &source) != 0) FailLook(errno);

    File target;
    target.hostPath = ResolveDosPath(toDosPath);
    // Read access is enough for fchown and fchmod. O_NONBLOCK keeps a FIFO under the name from
    // holding up the open; GiveOwnerAndMode then refuses it as not regular.
    target.descriptor = ::open(target.hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (target.descriptor < 0) FailLook(errno);
    GiveOwnerAndMode(target, source);
    CloseFile(target);
}

}  // namespace Platform
