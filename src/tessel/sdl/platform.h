#pragma once
// The platform record: the one main window, its cursors and the application's frame
// callbacks, driven by the frame step. Made by the platform initialisation, released by
// its teardown; the main procedure keeps the one reference.

#include <array>

#include "runtime/context.h"
#include "tessel/io.h"

struct SDL_Window;
struct SDL_Cursor;

namespace taskpool {
struct Context;
}
namespace vfsys {
struct Context;
}
namespace assetry {
struct Context;
}
namespace tessel_renderer {
struct Texture;
}
namespace tessel {
struct Context;
}

namespace tessel_sdl {

struct Platform_State;

using Frame_Proc = void (*)(Platform_State* state, void* user_data);
using Keep_Awake_Proc = bool (*)(Platform_State* state, void* user_data);

struct Platform_State {
    tessel::Context* ctx = nullptr;
    taskpool::Context* taskpool_ctx = nullptr;
    vfsys::Context* vfsys_ctx = nullptr;
    assetry::Context* assetry_ctx = nullptr;
    bool quit = false;  // never goes back to false
    // The display's content scale last seen: the style follows a change of it, not every
    // resize, so a scale the program set stays.
    double display_scale = 1.0;
    SDL_Window* window = nullptr;
    std::array<SDL_Cursor*, tessel::MOUSE_CURSOR_COUNT> cursors{};  // by tessel::Mouse_Cursor
    Frame_Proc update_proc = nullptr;
    Frame_Proc render_proc = nullptr;
    Keep_Awake_Proc keep_awake_proc = nullptr;  // never null once initialised
    bool in_update = false;                     // a step entered while set does not run
    bool first_frame = false;
    void* user_data = nullptr;
    // The logger of the thread that made the platform, for callbacks the system runs
    // outside any of the program's procedures. (Allocators and the temporary arena need
    // no copy: they are the heap and the calling thread's own.)
    runtime::Logger caller_context;
    bool maximized = false;
    bool title_bar_hovered = false;
    tessel::Mouse_Cursor current_cursor = tessel::Mouse_Cursor::Default;
    bool was_maximized = false;
    double last_activity_time = 0;  // seconds, UI clock
    int64_t last_activity_frame = 0;
    tessel_renderer::Texture* shadow_texture = nullptr;
    tessel_renderer::Texture* icons_texture = nullptr;
};

}  // namespace tessel_sdl
