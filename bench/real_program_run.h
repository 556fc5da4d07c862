// One of the real programs (build/velmora, build/tazorin, build/pondrel) run
// under a pseudo-terminal of 25 x 80 whose output is read and dropped, as a
// terminal that keeps up would take it.
//
// Calling sequence:
//     RealProgram::Running program = RealProgram::Start("pondrel", directory);
//     RealProgram::Pump(program, 0.5);                 // let it draw
//     RealProgram::Type(program, " ");                 // a key
//     double cpu = RealProgram::CpuSeconds(program);   // so far
//     RealProgram::Ended end = RealProgram::WaitForEnd(program, 300);
//
// Keys are typed with a pause before each (TypeKeys), so that every screen
// has been drawn and is waiting when its key comes; nothing reads the screen.
// The end reports the exit status, the peak resident set of the program
// (wait4's ru_maxrss; the bench process that forks it stays small, so the
// figure is the program's own) and the seconds from the last key typed to
// the end of its output. A program still running at the time limit is
// killed (by its own process id) and reported as not ended.
//
// A batch run has no screen and no keys:
//     RealProgram::Batch run = RealProgram::RunBatch("tazorin", directory, {"-b"}, "RUN.OUT", 600);
// runs build/tazorin -b in directory with its standard output into RUN.OUT
// (relative to directory; empty: discarded) and its standard error
// discarded, on the CPUs this process may use, and reports its exit, the
// seconds from its start to its end, its CPU time and its peak (wait4). The
// wait is on a pidfd, so this process takes no CPU from the program while it
// waits.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace RealProgram {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Running {
    pid_t pid = -1;
    int master = -1;
    long bytes = 0;          // output read so far
    bool outputEnded = false;
    double lastKey = 0;      // when the last key was typed
};

struct Ended {
    bool exited = false;     // ended on its own with an exit status
    int code = -1;
    long peakKilobytes = 0;
    double secondsAfterLastKey = 0;
    double cpuSeconds = 0;   // user + system of the whole program
    long bytes = 0;
};

// build/<name>, next to this benchmark's bench/ directory.
inline std::string ProgramPath(const std::string& name) {
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / name).string();
}

inline Running Start(const std::string& name, const std::string& directory) {
    Running running;
    const std::string program = ProgramPath(name);
    winsize size{25, 80, 0, 0};
    running.pid = ::forkpty(&running.master, nullptr, nullptr, &size);
    if (running.pid < 0) {
        std::perror("forkpty");
        std::exit(1);
    }
    if (running.pid == 0) {
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm", 1);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ::execv(program.c_str(), argv);
        ::_exit(127);
    }
    running.lastKey = Now();
    return running;
}

// Reads and drops output for the given seconds (or until the output ends).
inline void Pump(Running& running, double seconds) {
    const double until = Now() + seconds;
    char buffer[65536];
    while (!running.outputEnded) {
        const double left = until - Now();
        if (left <= 0) break;
        pollfd poller{running.master, POLLIN, 0};
        int ready = ::poll(&poller, 1, static_cast<int>(left * 1000) + 1);
        if (ready > 0) {
            ssize_t got = ::read(running.master, buffer, sizeof buffer);
            if (got > 0) running.bytes += got;
            else running.outputEnded = true;  // EIO: the program closed its terminal
        }
    }
}

inline void Type(Running& running, const std::string& keys) {
    if (::write(running.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::perror("write");
    running.lastKey = Now();
}

// Each key after a pause of pauseSeconds (output drained meanwhile).
inline void TypeKeys(Running& running, const std::vector<std::string>& keys, double pauseSeconds = 0.4) {
    for (const std::string& key : keys) {
        Pump(running, pauseSeconds);
        Type(running, key);
    }
}

// CPU time the program has used so far: /proc/<pid>/schedstat (nanoseconds
// on a core), or utime + stime of /proc/<pid>/stat where that is missing.
inline double CpuSeconds(const Running& running) {
    std::ifstream schedstat("/proc/" + std::to_string(running.pid) + "/schedstat");
    double nanoseconds = 0;
    if (schedstat >> nanoseconds) return nanoseconds / 1e9;
    std::ifstream stat("/proc/" + std::to_string(running.pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t end = line.rfind(')');
    if (end == std::string::npos) return 0;
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = end + 2; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += line[i];
        }
    }
    // Fields after the name: state is the first; utime and stime are 12 and 13.
    if (fields.size() < 13) return 0;
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

inline Ended WaitForEnd(Running& running, double timeoutSeconds) {
    Ended ended;
    const double until = Now() + timeoutSeconds;
    while (!running.outputEnded && Now() < until) Pump(running, 0.5);
    double lastOutput = Now();
    int status = 0;
    rusage usage{};
    pid_t done = 0;
    while ((done = ::wait4(running.pid, &status, WNOHANG, &usage)) == 0 && Now() < until) ::usleep(2000);
    if (done == 0) {
        ::kill(running.pid, SIGKILL);
        ::wait4(running.pid, &status, 0, &usage);
    }
    ended.exited = done == running.pid && WIFEXITED(status);
    ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.peakKilobytes = usage.ru_maxrss;
    ended.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    ended.secondsAfterLastKey = lastOutput - running.lastKey;
    ended.bytes = running.bytes;
    ::close(running.master);
    running.master = -1;
    return ended;
}

struct Batch {
    bool exited = false;  // ended on its own with exit status 0
    int code = -1;
    double seconds = 0;
    double cpuSeconds = 0;  // user + system
    long peakKilobytes = 0;
};

inline Batch RunBatch(const std::string& name, const std::string& directory, const std::vector<std::string>& arguments,
                      const std::string& outputFile, double timeoutSeconds) {
    const std::string program = ProgramPath(name);
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.empty() ? "/dev/null" : outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Batch run;
    const double start = Now();
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    bool timedOut = false;
    if (handle >= 0) {
        pollfd poller{handle, POLLIN, 0};
        timedOut = ::poll(&poller, 1, static_cast<int>(timeoutSeconds * 1000)) == 0;
        ::close(handle);
    }
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.seconds = Now() - start;
    run.exited = !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

// The key sequences of the screens.
inline const std::string F5 = "\x1B[15~";
inline const std::string Enter = "\r";
inline const std::string Escape = "\x1B";

// Title screen, path screen (F5 checks the paths), options screen (Enter
// starts the run).
inline std::vector<std::string> KeysOfWholeRun() { return {" ", F5, Enter}; }

}  // namespace RealProgram
