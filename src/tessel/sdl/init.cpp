/*
 * Builds the platform state and UI context from the options, then runs init_steps. Those steps set
 * SDL's hints, create the window and pick its graphics API from the backend name, wire the input
 * record's callbacks and cursors, start the renderer, and apply the content scale and the real
 * window size. The steps stop at the first failure. In that case fini frees whatever was built and
 * init returns null; on success, the time taken is logged.
 */
#include "tessel/sdl/init.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <string>

#include "runtime/log.h"
#include "tessel/context.h"
#include "tessel/input.h"
#include "tessel/renderer/gl/gl_backend.h"
#include "tessel/renderer/renderer.h"
#include "tessel/sdl/content_scale.h"
#include "tessel/sdl/events.h"
#include "tessel/session/session.h"

namespace tessel_sdl {

namespace {

constexpr int MIN_WINDOW_WIDTH = 800, MIN_WINDOW_HEIGHT = 600;

// On failure this logs shown_name and SDL's error, then returns false.
bool set_hint(const char* name, const char* value, const char* shown_name) {
    if (SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE)) return true;
    runtime::log_error("Could not set '{}': {}", shown_name, SDL_GetError());
    return false;
}

// The backend name picks the graphics flag. Any name containing "gl" gets OpenGL, and exactly
// "rendra-vk" gets Vulkan. Any other name gets no graphics flag. Every window starts hidden,
// borderless, resizable and high-DPI.
Uint32 window_flags(std::string_view backend) {
    const Uint32 common = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE |
                          SDL_WINDOW_ALLOW_HIGHDPI;
    if (backend.find("gl") != std::string_view::npos) return common | SDL_WINDOW_OPENGL;
    if (backend == "rendra-vk") return common | SDL_WINDOW_VULKAN;
#ifdef __APPLE__
    // Elsewhere SDL refuses a Metal window, which would hide the unknown name behind it.
    if (backend.find("metal") != std::string_view::npos) return common | SDL_WINDOW_METAL;
#endif
    return common;
}

// Requests an OpenGL 4.5 core context and stops at the first attribute SDL rejects. SDL reads
// these attributes when the window is created, so this must run before SDL_CreateWindow.
bool set_gl_attributes() {
    const struct {
        SDL_GLattr attr;
        int value;
        const char* name;
    } attributes[] = {
        {SDL_GL_CONTEXT_MAJOR_VERSION, 4, "CONTEXT_MAJOR_VERSION"},
        {SDL_GL_CONTEXT_MINOR_VERSION, 5, "CONTEXT_MINOR_VERSION"},
        {SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE, "CONTEXT_PROFILE_MASK"},
    };
    for (const auto& a : attributes) {
        if (SDL_GL_SetAttribute(a.attr, a.value) != 0) {
            runtime::log_error("Could not set 'SDL_GL_{}': {}", a.name, SDL_GetError());
            return false;
        }
    }
    return true;
}

bool init_sdl(Platform_State* state, const Init_Options& options) {
    // The misspelt name in the message is the one users have always seen.
    if (!SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE)) {
        runtime::log_error("Could not set 'SDL_FRAMEBFFER_ACCELERATION': {}", SDL_GetError());
        return false;
    }
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        runtime::log_error("Failed to initialize SDL: {}", SDL_GetError());
        return false;
    }
    for (const char* hint : {"SDL_BORDERLESS_WINDOWED_STYLE", "SDL_BORDERLESS_RESIZABLE_STYLE",
                             "SDL_MOUSE_TOUCH_EVENTS", "SDL_MOUSE_FOCUS_CLICKTHROUGH",
                             "SDL_VIDEO_EGL_ALLOW_TRANSPARENCY"}) {
        if (!set_hint(hint, "1", hint)) return false;
    }
    // The requested size is multiplied by the scale and truncated, so 1280 by 720 at scale 1.5
    // opens at 1920 by 1080.
    const double scale = content_scale();
    const Uint32 flags = window_flags(options.renderer_backend);
    if ((flags & SDL_WINDOW_OPENGL) && !set_gl_attributes()) return false;
    const std::string title(options.title);
    state->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     int(options.width * scale), int(options.height * scale), flags);
    if (state->window == nullptr) {
        runtime::log_error("Could not create window: {}", SDL_GetError());
        return false;
    }
    // The 800 by 600 minimum is in raw pixels and does not follow the scale.
    SDL_SetWindowMinimumSize(state->window, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

bool init_cursors(Platform_State* state) {
    using tessel::Mouse_Cursor;
    // The arrow is required. Every cursor below that SDL cannot create falls back to it, which is
    // why free_cursors skips duplicates.
    SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow == nullptr) {
        runtime::log_error("Could not create cursor: {}", SDL_GetError());
        return false;
    }
    auto& cursors = state->cursors;
    auto system = [arrow](SDL_SystemCursor id) {
        SDL_Cursor* c = SDL_CreateSystemCursor(id);
        return c != nullptr ? c : arrow;
    };
    cursors[size_t(Mouse_Cursor::Default)] = arrow;
    const Uint8 blank_bits[1] = {0};
    // Mouse_Cursor::None gets a 1 by 1 cursor made from a bitmap, or the arrow if SDL refuses it.
    SDL_Cursor* blank = SDL_CreateCursor(blank_bits, blank_bits, 1, 1, 0, 0);
    cursors[size_t(Mouse_Cursor::None)] = blank != nullptr ? blank : arrow;
    cursors[size_t(Mouse_Cursor::I_Beam)] = system(SDL_SYSTEM_CURSOR_IBEAM);
    cursors[size_t(Mouse_Cursor::Crosshair)] = system(SDL_SYSTEM_CURSOR_CROSSHAIR);
    cursors[size_t(Mouse_Cursor::Hand)] = system(SDL_SYSTEM_CURSOR_HAND);
    cursors[size_t(Mouse_Cursor::Horizontal_Resize)] = system(SDL_SYSTEM_CURSOR_SIZEWE);
    cursors[size_t(Mouse_Cursor::Vertical_Resize)] = system(SDL_SYSTEM_CURSOR_SIZENS);
    cursors[size_t(Mouse_Cursor::Nwse_Resize)] = system(SDL_SYSTEM_CURSOR_SIZENWSE);
    cursors[size_t(Mouse_Cursor::Nesw_Resize)] = system(SDL_SYSTEM_CURSOR_SIZENESW);
    return true;
}

bool init_io(Platform_State* state) {
    tessel::Io& io = state->ctx->io;
    io.udata = state;
    // Warps the pointer inside the state's window and always reports success.
    io.set_mouse_pos = [](void* udata, std::array<int32_t, 2> position) {
        SDL_WarpMouseInWindow(static_cast<Platform_State*>(udata)->window, position[0], position[1]);
        return true;
    };
    install_clipboard(state);
    return init_cursors(state);
}

bool init_renderer(Platform_State* state, const Init_Options& options) {
    static const tessel_renderer::Backend* const tables[] = {&tessel_renderer::null_backend,
                                                             &tessel_renderer_gl::gl_backend};
    tessel_renderer::Backend_Options backend_options;
    backend_options.window = state->window;
    backend_options.taskpool_ctx = options.taskpool_ctx;
    backend_options.vfsys_ctx = options.vfsys_ctx;
    backend_options.assetry_ctx = options.assetry_ctx;
    backend_options.backend = options.renderer_backend;
    backend_options.user = options.renderer_user;
    tessel_renderer::Renderer* renderer = &state->ctx->renderer;
    // The font library is started only if it is not already running.
    return tessel_renderer::init(renderer, backend_options, tables) &&
           (renderer->font_library.initialized || tessel_renderer::init_font_library(renderer));
}

bool init_steps(Platform_State* state, const Init_Options& options) {
    if (!init_sdl(state, options) || !init_io(state) || !init_renderer(state, options)) return false;
    tessel::Context* ctx = state->ctx;
    // The scale is stored so that on_display_scale can tell when a size change altered it.
    state->display_scale = content_scale();
    tessel::apply_content_scale(&ctx->style, ctx->default_style, state->display_scale);
    int w = 0, h = 0;
    // The size is read back from SDL rather than taken from the request, and becomes the input
    // record's window size.
    SDL_GetWindowSize(state->window, &w, &h);
    ctx->io.window_size = {w, h};
    ctx->vsync = options.vsync_enabled;
    return true;
}

}  // namespace

Platform_State* init(const Init_Options& options) {
    const auto start = std::chrono::steady_clock::now();
    // The state and context are owned through raw pointers released here, and both are deleted
    // only in fini.
    auto* state = new Platform_State{};
    state->caller_context = runtime::context().logger;
    static const tessel_session::Backend* const sessions[] = {&tessel_session::x11_backend};
    tessel::Context_Options context_options;
    context_options.taskpool_ctx = options.taskpool_ctx;
    context_options.vfsys_ctx = options.vfsys_ctx;
    context_options.assetry_ctx = options.assetry_ctx;
    context_options.style = options.style;
    context_options.session_backends = sessions;
    state->ctx = tessel::create_context(context_options).release();
    state->taskpool_ctx = options.taskpool_ctx;
    state->vfsys_ctx = options.vfsys_ctx;
    state->assetry_ctx = options.assetry_ctx;
    state->update_proc = options.update_proc;
    state->render_proc = options.render_proc;
    state->first_frame = true;
    state->user_data = options.user_data;
    // With no keep-awake callback given, one that always returns false is put in its place.
    state->keep_awake_proc = options.keep_awake_proc != nullptr
                                 ? options.keep_awake_proc
                                 : [](Platform_State*, void*) { return false; };
    // in_update is set for the duration of the init steps and cleared before either outcome is
    // handled.
    state->in_update = true;
    const bool ok = init_steps(state, options);
    state->in_update = false;
    // On failure, fini frees whatever was built so far, and null is returned.
    if (!ok) {
        fini(state);
        return nullptr;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    runtime::log_debug("Initialized TESSEL in {:.3f}ms", took.count());
    return state;
}

}  // namespace tessel_sdl
