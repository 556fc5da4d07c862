/*
 * Splits work over a few threads. PartsFor picks a part count from the amount of work and the
 * processors the process may run on; RunInParts starts a thread for each part but the first, does
 * part 0 itself and joins the rest. Each part writes only its own slot of the failures vector, so
 * no lock is needed.
 */
#include "platform/parallel_parts.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace Platform {

namespace {

std::size_t UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

std::size_t PartsFor(std::size_t units, std::size_t unitsPerPart) {
    // Asked once, on the first call, so a later change of the affinity mask is not noticed.
    static const std::size_t processors = UsableProcessors();
    const std::size_t wanted = unitsPerPart == 0 ? 1 : units / unitsPerPart;
    return std::clamp<std::size_t>(wanted, 1, std::min(PartsAtMost, processors));
}

void RunInParts(std::size_t parts, const std::function<void(std::size_t part)>& work) {
    std::vector<std::exception_ptr> failures(parts);
    auto run = [&](std::size_t part) {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };

    // New threads inherit the signal mask of the thread that starts them.
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::vector<std::thread> threads;
    std::vector<std::size_t> leftOver;
    // With the room reserved up front, emplace_back never has to move threads that already run.
    threads.reserve(parts);
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(run, part);
        } catch (const std::system_error&) {
            leftOver.push_back(part);
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    if (parts > 0) run(0);
    for (std::size_t part : leftOver) run(part);
    // Every thread must be joined before anything is rethrown: they use failures and work by
    // reference.
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace Platform
