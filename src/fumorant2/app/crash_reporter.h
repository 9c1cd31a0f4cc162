#pragma once
// The crash reporter in the program: the reporter's mode, its start and the exit message.

namespace fumorant2 {

struct App;

void install_crash_reporter(App& app);

}  // namespace fumorant2
