#include "platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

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
    return identity;
}

namespace {

[[noreturn]] void FailLook(int errorNumber) { throw RunTimeError(ErrorNumberForErrno(errorNumber)); }

}  // namespace

FileIdentity IdentityOf(std::string_view dosPath, Links links) {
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

bool SameFile(const FileIdentity& first, const FileIdentity& second) {
    return first.exists && second.exists && first.device == second.device && first.inode == second.inode &&
           first.size == second.size && first.modifiedSeconds == second.modifiedSeconds &&
           first.modifiedNanoseconds == second.modifiedNanoseconds;
}

bool IsSymbolicLink(std::string_view dosPath) {
    return IdentityOf(dosPath, Links::DoNotFollow).kind == FileKind::SymbolicLink;
}

bool IsRegularFile(std::string_view dosPath) { return IdentityOf(dosPath, Links::Follow).kind == FileKind::Regular; }

void GiveOwnerAndMode(const File& target, const struct stat& source) {
    struct stat current;
    if (::fstat(target.descriptor, &current) != 0) FailLook(errno);
    if (!S_ISREG(current.st_mode)) throw RunTimeError(ErrorPathFileAccess);

    if (current.st_uid != source.st_uid || current.st_gid != source.st_gid) {
        // Root may give both; another process only a group it belongs to.
        if (::fchown(target.descriptor, source.st_uid, source.st_gid) != 0) {
            if (errno != EPERM) FailLook(errno);
            if (::fchown(target.descriptor, static_cast<uid_t>(-1), source.st_gid) != 0 && errno != EPERM)
                FailLook(errno);
        }
    }
    if (::fchmod(target.descriptor, source.st_mode & 07777) != 0) FailLook(errno);
}

void CopyOwnerAndMode(std::string_view fromDosPath, std::string_view toDosPath) {
    const std::string from = ResolveDosPath(fromDosPath);
    struct stat source;
    if (::stat(from.c_str(), &source) != 0) FailLook(errno);

    File target;
    target.hostPath = ResolveDosPath(toDosPath);
    target.descriptor = ::open(target.hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (target.descriptor < 0) FailLook(errno);
    GiveOwnerAndMode(target, source);
    CloseFile(target);
}

}  // namespace Platform
