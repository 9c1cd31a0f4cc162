#pragma once
// Runs a shell command for a test (a peer tool that checks or makes a file) and keeps what
// it wrote to its standard output; add " 2>&1" to the command to keep its errors too.

#include <string>

namespace testsupport {

struct Command_Result {
    int status = -1;  // as pclose gives it: 0 when the command succeeded
    std::string output;
};

Command_Result run_command(const std::string& command);

}  // namespace testsupport
