#pragma once
// The start-up's splash screen, update check and GPU check as the program plugs them into
// its seams (exe/main.cpp). Without them the seams' defaults run: no splash screen, no
// update, any GPU.

#include "fumorant2/monitor/monitor.h"

namespace fumorant2 {

struct App;

// The splash screen around the creation of the simulator's GPU resources, showing
// `App::splash_progress`; "--nosplash" skips it.
void install_splash_screen(App& app);

// Asks the updater beside the executable; one that has not answered in 10 s is ended.
void install_update_check(App& app);

// The current OpenGL context's strings and figures, and the native message box (answered
// Yes when none can be shown).
monitor::Gpu_Access program_gpu_access();
// The Intel warning, and the video-memory figures published each frame in
// `Main_State::gpu_memory`.
void install_gpu_check(App& app, const monitor::Gpu_Access& access = program_gpu_access());

// Runs the update check; a newer version not offered before asks "Update" or "Dismiss".
void check_for_update(App& app);

}  // namespace fumorant2
