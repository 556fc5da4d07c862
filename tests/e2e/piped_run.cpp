/*
 * Runs a program without a terminal and collects its standard output, standard error and way of
 * ending. StartPiped forks the child with its input on /dev/null and one pipe per output stream,
 * and hands the pid and both read ends to the caller. FinishPiped takes them over: it drains both
 * pipes together until they close or the deadline passes, then reaps the child and clears the
 * handle. RunPiped does the two in a row.
 */
#include "tests/e2e/piped_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace TestSupport {

namespace {

double Now() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

PipedProgram StartPiped(const std::string& program, const std::string& workingDirectory,
                        const std::vector<std::string>& arguments) {
    PipedProgram running;
    int out[2];
    int err[2];
    // Close-on-exec drops the pipe's own descriptors at execv, while the dup2 copies on 1 and 2
    // lack the flag and stay open for the program.
    if (::pipe2(out, O_CLOEXEC) != 0) return running;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return running;
    }
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, so words must be complete before this loop
    // and stay unchanged until execv.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        int input = ::open("/dev/null", O_RDONLY);
        if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0 ||
            ::chdir(workingDirectory.c_str()) != 0)
            ::_exit(127);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    if (child < 0) {
        ::close(out[0]);
        ::close(err[0]);
        return running;
    }
    running.pid = child;
    running.out = out[0];
    running.err = err[0];
    return running;
}

PipedEnd FinishPiped(PipedProgram& running, double timeoutSeconds) {
    PipedEnd end;
    if (running.pid < 0) return end;
    const pid_t child = running.pid;
    const double deadline = Now() + timeoutSeconds;
    pollfd streams[2] = {{running.out, POLLIN, 0}, {running.err, POLLIN, 0}};
    std::string* texts[2] = {&end.out, &end.err};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        double left = deadline - Now();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        // poll takes whole milliseconds and the cast cuts the fraction off: with 0.0004 s left,
        // the added 1 makes it wait 1 ms instead of spinning on 0.
        int ready = ::poll(streams, 2, static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) continue;
            char buffer[4096];
            ssize_t got = ::read(streams[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(streams[i].fd);
                // poll skips a negative descriptor, so the other stream can go on alone.
                streams[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& stream : streams)
        if (stream.fd >= 0) ::close(stream.fd);
    // Must come before waitpid, which would otherwise block for as long as the child runs.
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    end.finished = !timedOut;
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : -1;
    end.signalled = WIFSIGNALED(status);
    end.signalNumber = end.signalled ? WTERMSIG(status) : 0;
    running = PipedProgram{};
    return end;
}

PipedEnd RunPiped(const std::string& program, const std::string& workingDirectory,
                  const std::vector<std::string>& arguments, double timeoutSeconds) {
    PipedProgram running = StartPiped(program, workingDirectory, arguments);
    return FinishPiped(running, timeoutSeconds);
}

}  // namespace TestSupport
