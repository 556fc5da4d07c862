// The baselines the benchmarks measure against, run in the benchmark's own
// process or as /usr/bin/sort (started only here, never by the programs).
//
//   double seconds = Baseline::Copy(from, to, true);        // with fsync
//   double seconds = Baseline::OutsideSort(input, output, "64M");
//
// Copy copies a file in 1 MiB blocks; with sync it is fsync'ed, as a rewrite
// must do with INDEX.NEW before it may replace the index. OutsideSort runs
// `LC_ALL=C sort [-S memory] -o output input` and waits for it; an empty
// memory gives sort its own default. Both return their wall time and abort
// the benchmark on a failure.
//
//   Baseline::Measured m = Baseline::CopyMeasured(from, to);  // durable copy
//   Baseline::Measured m = Baseline::SortMeasured(input, output);
//   Baseline::Measured m = Baseline::ReadMeasured(file);
//
// The Measured forms also give the CPU time (user + system) of the work: for
// the copy and the read, this process's own (getrusage RUSAGE_SELF, before
// and after: the benchmark is one thread and does nothing else meanwhile);
// for the sort, the child's from wait4. Each runs on the CPUs this process
// may use (a child started by posix_spawn inherits them), so a benchmark
// that pins itself pins its baselines alike.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Baseline {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double Copy(const std::filesystem::path& from, const std::filesystem::path& to, bool sync) {
    const double start = Now();
    int in = ::open(from.c_str(), O_RDONLY);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) std::abort();
    std::vector<char> buffer(1 << 20);
    for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;)
        if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) std::abort();
    if (sync && ::fsync(out) != 0) std::abort();
    ::close(in);
    ::close(out);
    return Now() - start;
}

struct Measured {
    double seconds = 0;
    double cpuSeconds = 0;  // user + system
};

inline double CpuOf(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double OwnCpu() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return CpuOf(usage);
}

// A durable copy (fsync'ed), as a rewrite must make INDEX.NEW.
inline Measured CopyMeasured(const std::filesystem::path& from, const std::filesystem::path& to) {
    const double cpu = OwnCpu();
    const double seconds = Copy(from, to, true);
    return {seconds, OwnCpu() - cpu};
}

// Reading a whole file in 1 MiB blocks.
inline Measured ReadMeasured(const std::filesystem::path& file) {
    const double cpu = OwnCpu();
    const double start = Now();
    const int in = ::open(file.c_str(), O_RDONLY);
    if (in < 0) std::abort();
    std::vector<char> buffer(1 << 20);
    while (::read(in, buffer.data(), buffer.size()) > 0) {
    }
    ::close(in);
    return {Now() - start, OwnCpu() - cpu};
}

// `LC_ALL=C sort [-S memory] -o output input` (an empty memory: sort's own
// defaults for memory and threads), its wall time and its CPU.
inline Measured SortMeasured(const std::filesystem::path& input, const std::filesystem::path& output,
                             const std::string& memory = "") {
    std::vector<std::string> arguments = {"/usr/bin/sort"};
    if (!memory.empty()) arguments.insert(arguments.end(), {"-S", memory});
    arguments.insert(arguments.end(), {"-o", output.string(), input.string()});
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const double start = Now();
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) std::abort();
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return {Now() - start, CpuOf(usage)};
}

inline double OutsideSort(const std::filesystem::path& input, const std::filesystem::path& output,
                          const std::string& memory) {
    return SortMeasured(input, output, memory).seconds;
}

}  // namespace Baseline
