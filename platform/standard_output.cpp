/*
 * Keeps descriptors 0 to 2 occupied, prints whole texts and remembers why standard output first
 * failed. Print() and StandardOutputFailed() share outputFailure, which is not overwritten once
 * set, so StandardOutputFailure() can still name the original cause after later writes fail too.
 */
#include "platform/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

namespace {

// errno of the first failed write or flush of standard output; 0: none seen.
int outputFailure = 0;

bool IsOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF; }

// /dev/null, read-only, at descriptor `target`.
void NullAt(int target) {
    const int opened = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (opened < 0) return;
    // open() takes the lowest free number: with 0 in use and 1 closed it is already the target,
    // and only close-on-exec has to go.
    if (opened != target) {
        ::dup3(opened, target, 0);
        ::close(opened);
    } else {
        ::fcntl(target, F_SETFD, 0);
    }
}

}  // namespace

void GuardStandardStreams() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
        if (!IsOpen(descriptor)) NullAt(descriptor);
}

void DiscardStandardOutput() {
    std::fflush(stdout);
    const int opened = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (opened < 0) return;
    ::dup3(opened, STDOUT_FILENO, 0);
    ::close(opened);
}

void Print(std::FILE* stream, std::string_view text) {
    // Cleared so that an old errno is not recorded as the cause; EIO stands in when none is set.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    const bool flushed = std::fflush(stream) == 0;
    if (stream == stdout && (!written || !flushed) && outputFailure == 0) outputFailure = errno != 0 ? errno : EIO;
}

bool StandardOutputFailed() {
    if (std::fflush(stdout) != 0 && outputFailure == 0) outputFailure = errno != 0 ? errno : EIO;
    return outputFailure != 0 || std::ferror(stdout);
}

std::string StandardOutputFailure() {
    if (!StandardOutputFailed() || outputFailure == 0) return "";
    return std::strerror(outputFailure);
}

}  // namespace Platform
