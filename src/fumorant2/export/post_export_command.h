#pragma once
// The user's command run when an export finishes, from the configuration. "$name"
// performs the program's own command "name"; anything else is a shell command line,
// started in the background without waiting for it.

#include <string_view>

namespace tessel {
struct Context;
}

namespace fumorant2 {

// Starts `/bin/sh -c command` detached from the program, with no input; a command that
// cannot be started is logged as a warning.
void run_command(std::string_view command);

// Nothing for an empty command.
void run_post_export_command(tessel::Context* ui, std::string_view command);

}  // namespace fumorant2
