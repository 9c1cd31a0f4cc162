/*
 * Forks and caps the child's RLIMIT_AS at its current address space plus the allowance, so only
 * the child can hit the limit. The result comes back through the child's exit code.
 */
#include "testsupport/memory_limit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace testsupport {

namespace {

// The process's address space now, in bytes.
uint64_t address_space() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    // The first field of statm is the total program size in pages.
    return pages * uint64_t(sysconf(_SC_PAGESIZE));
}

}  // namespace

bool runs_within_memory(uint64_t bytes, const std::function<bool()>& work) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const rlimit limit{address_space() + bytes, address_space() + bytes};
        const bool ok = setrlimit(RLIMIT_AS, &limit) == 0 && work();
        // _exit ends the child without running atexit handlers or static destructors.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
