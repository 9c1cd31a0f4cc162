#pragma once
// The X server asks the clipboard's owner for its text through SDL's event queue, so a
// clipboard peer's command can only finish while this thread keeps pumping events.

#include <SDL2/SDL.h>

#include <atomic>
#include <string>
#include <thread>

#include "testsupport/command.h"

namespace tessel_sdl_test {

// Runs the command on a thread of its own while this thread answers the X server.
inline testsupport::Command_Result run_while_pumping(const std::string& command) {
    testsupport::Command_Result result;
    std::atomic<bool> done = false;
    std::thread peer([&] {
        result = testsupport::run_command(command);
        done = true;
    });
    for (int i = 0; i < 10000 && !done; ++i) {
        SDL_PumpEvents();
        SDL_Delay(1);
    }
    peer.join();
    return result;
}

}  // namespace tessel_sdl_test
