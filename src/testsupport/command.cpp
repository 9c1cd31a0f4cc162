/*
 * Runs the command through popen and appends each chunk it reads until end of output. The status
 * stays -1 when the pipe cannot be opened.
 */
#include "testsupport/command.h"

#include <cstdio>

namespace testsupport {

Command_Result run_command(const std::string& command) {
    Command_Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    result.status = pclose(pipe);
    return result;
}

}  // namespace testsupport
