#pragma once
// Turns the process into a windowed UI: the platform record, the UI context, SDL and the
// hidden borderless main window, the input callbacks and cursors, the UI renderer with
// the back end chosen by name, the font library, and the content scale on the style.
//
//   Platform_State* state = tessel_sdl::init(options);
//   if (!state) ...                        // logged; nothing is left behind
//   while (tessel_sdl::step(state)) render_proc(state, user_data);
//   tessel_sdl::fini(state);

#include <cstdint>
#include <string_view>

#include "tessel/sdl/platform.h"
#include "tessel/style.h"

namespace tessel_sdl {

struct Init_Options {
    taskpool::Context* taskpool_ctx = nullptr;
    vfsys::Context* vfsys_ctx = nullptr;
    assetry::Context* assetry_ctx = nullptr;
    std::string_view title = "Fumorant";
    int32_t width = 1700, height = 900;  // pixels at 96 dpi
    Frame_Proc update_proc = nullptr;
    void* user_data = nullptr;
    Frame_Proc render_proc = nullptr;
    Keep_Awake_Proc keep_awake_proc = nullptr;  // none: never kept awake
    bool vsync_enabled = true;
    tessel::Style style = tessel::initial_style();
    std::string_view renderer_backend = "gl";  // "gl" or "null"
    void* renderer_user = nullptr;
};

// The platform record, or null when any step failed (logged at Error level).
Platform_State* init(const Init_Options& options);

// Releases the record and all it owns; a null record does nothing. The GL context must
// still be current.
void fini(Platform_State* state);

}  // namespace tessel_sdl
