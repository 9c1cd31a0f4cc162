#pragma once
// The program is its own crash reporter: a second instance started with "--crash-handler"
// waits on a pipe for the whole run, and writes a dump, asks the user and sends the
// report when the program crashes.

#include <string_view>

namespace crash_handler {

// The program's side: starts the reporter and installs the crash signal handlers.
// False (with its line on standard error) when the reporter could not start.
bool start_reporter(std::string_view version);

// The program's last act on an ordinary exit: the reporter ends without a dump.
void send_exit();

// The reporter's whole life, on the pipe that is its standard input.
void crash_handler_entry();

}  // namespace crash_handler
