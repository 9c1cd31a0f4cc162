/*
 * Reads the TracerPid line of /proc/self/status to tell whether a debugger is attached, and raises
 * SIGTRAP only then. A missing file or line counts as no tracer.
 */
#include "tessel/debug_trap.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tessel {

bool tracer_attached() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return false;
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            tracer = std::strtol(line + 10, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return tracer != 0;
}

void debug_trap() {
    if (tracer_attached()) std::raise(SIGTRAP);
}

}  // namespace tessel
