// This benchmark run again as a child process, for a pass measured in a
// fresh process: with its screen going to a pseudo-terminal, or discarded.
//
//   bool ok = SelfChild::Run({"--pass", directory, resultFile, "terminal"}, true).ok;
//
// arguments follow the program's own path. With terminal, the child's
// standard input and output are a pseudo-terminal of 25 x 80 whose output
// this process reads and drops as it comes (a terminal that keeps up); the
// child opens it with Platform::OpenTerminal(). Without, its standard output
// is /dev/null and it opens no terminal: the screen stays in the grid.
// The outcome: ok when the child exited with status 0, its wait status, its
// peak resident set and its CPU time. The child reports its own figures
// through a file of its own.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace SelfChild {

struct Outcome {
    bool ok = false;
    int status = 0;
    long peakKilobytes = 0;
    double cpuSeconds = 0;  // user + system
};

inline double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

inline Outcome Run(const std::vector<std::string>& arguments, bool terminal) {
    static const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<std::string> words = {self};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int master = -1, slave = -1;
    if (terminal) {
        winsize size{25, 80, 0, 0};
        if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::abort();
        posix_spawn_file_actions_adddup2(&actions, slave, 0);
        posix_spawn_file_actions_adddup2(&actions, slave, 1);
        posix_spawn_file_actions_addclose(&actions, master);
        posix_spawn_file_actions_addclose(&actions, slave);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    pid_t child = 0;
    const bool started = ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (terminal) ::close(slave);
    if (!started) {
        if (terminal) ::close(master);
        return {};
    }
    if (terminal) {
        char buffer[1 << 16];
        for (;;) {
            pollfd poller{master, POLLIN, 0};
            if (::poll(&poller, 1, 100) > 0) {
                if (::read(master, buffer, sizeof buffer) <= 0) break;
            } else {
                siginfo_t info{};  // ended, output all read: the child is left to reap
                if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
                    break;
            }
        }
    }
    Outcome outcome;
    rusage usage{};
    ::wait4(child, &outcome.status, 0, &usage);
    if (terminal) ::close(master);
    outcome.ok = WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0;
    outcome.peakKilobytes = usage.ru_maxrss;
    outcome.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    return outcome;
}

}  // namespace SelfChild
