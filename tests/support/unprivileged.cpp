/*
 * Runs a check in a forked child without root rights and brings its text back through a pipe.
 */
#include "tests/support/unprivileged.h"

#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

std::string RunUnprivileged(const std::function<std::string()>& check) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "(child failed)";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group goes first: after setuid the process could no longer change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const std::string text = check();
        std::size_t done = 0;
        while (done < text.size()) {
            // A write may take only part of the text.
            ssize_t put = ::write(pipeEnds[1], text.data() + done, text.size() - done);
            if (put <= 0) ::_exit(3);
            done += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        // Read to the end before waiting; a child with more text than the pipe holds would
        // otherwise block forever.
        ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "(child failed)";
    return text;
}

}  // namespace TestSupport
