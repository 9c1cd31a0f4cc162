/*
 * Turns SIGTERM into an orderly quit. The handler only sets a flag and pushes an SDL user event to
 * wake an idle loop. end_on_terminate_signal, called each frame, then writes unsaved work to the
 * recovery path and sets the platform's quit flag.
 */
#include "fumorant2/app/terminate_signal.h"

#include <SDL2/SDL.h>

#include <csignal>

#include "fumorant2/app/app.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/project/project_save.h"
#include "tessel/sdl/platform.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace {

// This flag is written from the signal handler and never reset, so every later check returns true.
volatile std::sig_atomic_t terminate_received = 0;

void on_terminate(int) {
    terminate_received = 1;
    // Wakes an idle frame loop, as the event system's own handler does for its quit event.
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

}  // namespace

void install_terminate_handler() {
    struct sigaction action{};
    action.sa_handler = on_terminate;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGTERM, &action, nullptr) != 0) runtime::log_warn("Could not handle SIGTERM");
}

bool end_on_terminate_signal(App& app) {
    if (terminate_received == 0) return false;
    // Once quit is set, the recovery file is not written a second time.
    if (app.platform_state->quit) return true;
    runtime::log_info("Ending on SIGTERM");
    // The && chain short-circuits, so the file is kept only when a project exists, has unsaved
    // changes and the dump to recovery_path succeeded.
    app.main.keep_recovery_file = current_project != nullptr && has_unsaved_changes(current_project) &&
                                  dump_project(current_project, &app.services.vfsys, recovery_path);
    app.platform_state->quit = true;
    return true;
}

}  // namespace fumorant2
