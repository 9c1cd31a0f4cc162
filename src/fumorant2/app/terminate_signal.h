#pragma once
// SIGTERM, as a desktop session ending sends it: the program leaves at its next frame
// without asking to save, and work not saved stays in the recovery file for the next
// start to offer.

namespace fumorant2 {

struct App;

// After the window's event system has started (it would otherwise take the signal over).
void install_terminate_handler();
// True when the signal has come: the program is on its way out and the frame does no
// other work.
bool end_on_terminate_signal(App& app);

}  // namespace fumorant2
