/*
 * Pumps SDL's event queue into the UI context. process_event sends each event to a small handler
 * that writes to ctx->io or to the platform state. Every mouse event goes through on_mouse_event,
 * which grabs or frees the mouse and then applies the event with the current time and scale. After
 * the queue is empty, after_events records whether the window is maximized and switches the system
 * cursor when the UI asked for a different one.
 */
#include "tessel/sdl/events.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "tessel/context.h"
#include "tessel/input.h"
#include "tessel/sdl/content_scale.h"
#include "tessel/sdl/key_map.h"
#include "tessel/sdl/mouse_rules.h"
#include "tessel/shortcuts.h"

namespace tessel_sdl {

namespace {

// Below this the window is being collapsed, not sized: the old size stays.
constexpr int32_t MIN_WINDOW_HEIGHT = 101;

// The window is first returned to the maximized or restored state recorded after the last pump and
// raised, then the "quit" shortcut runs.
void on_quit_request(Platform_State* state) {
    if (state->window) {
        if (state->was_maximized)
            SDL_MaximizeWindow(state->window);
        else
            SDL_RestoreWindow(state->window);
        SDL_RaiseWindow(state->window);
    }
    tessel::perform_shortcut(state->ctx, "quit");
}

void on_display_scale(Platform_State* state) {
    const double scale = content_scale();
    // A size change whose scale matches the stored one leaves the style untouched.
    if (scale == state->display_scale) return;
    state->display_scale = scale;
    tessel::apply_content_scale(&state->ctx->style, state->ctx->default_style, scale);
}

void on_window_event(Platform_State* state, const SDL_WindowEvent& event) {
    tessel::Context* ctx = state->ctx;
    switch (event.event) {
    case SDL_WINDOWEVENT_RESIZED:
        if (event.data2 >= MIN_WINDOW_HEIGHT) ctx->io.window_size = {event.data1, event.data2};
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: on_display_scale(state); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: tessel::reset_input(ctx, true); break;
    default: break;
    }
}

void on_mouse_event(Platform_State* state, const Mouse_Event& event) {
    // Grabbing the mouse on a press means the release still arrives when a drag ends outside the
    // window. The grab is freed on release.
    if (event.kind == Mouse_Event_Kind::Press) SDL_CaptureMouse(SDL_TRUE);
    if (event.kind == Mouse_Event_Kind::Release) SDL_CaptureMouse(SDL_FALSE);
    apply_mouse_event(state->ctx->io, event, state->ctx->current_time, state->ctx->style.scale);
}

void on_button(Platform_State* state, const SDL_MouseButtonEvent& event, Mouse_Event_Kind kind) {
    // Buttons with no mapping are dropped.
    if (auto button = sdl_button_to_mouse_button(event.button))
        on_mouse_event(state, {kind, {event.x, event.y}, *button, 0});
}

void on_wheel(Platform_State* state, const SDL_MouseWheelEvent& event) {
    // A flipped wheel reverses both axes, so deltas always carry the same sign for the same
    // motion. Vertical notches become Wheel events and horizontal ones become Tilt_Wheel events.
    const int32_t sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    if (event.y != 0)
        on_mouse_event(state, {Mouse_Event_Kind::Wheel, {}, {}, sign * event.y * WHEEL_DELTA_PER_NOTCH});
    if (event.x != 0)
        on_mouse_event(state, {Mouse_Event_Kind::Tilt_Wheel, {}, {}, sign * event.x * WHEEL_DELTA_PER_NOTCH});
}

void after_events(Platform_State* state) {
    if (state->window) state->was_maximized = (SDL_GetWindowFlags(state->window) & SDL_WINDOW_MAXIMIZED) != 0;
    const tessel::Mouse_Cursor wanted = state->ctx->io.mouse_cursor;
    // The cursor is set only on a change. A null slot leaves the system cursor as it was but still
    // counts as applied.
    if (wanted != state->current_cursor) {
        if (SDL_Cursor* cursor = state->cursors[size_t(wanted)]) SDL_SetCursor(cursor);
        state->current_cursor = wanted;
    }
}

}  // namespace

void process_event(Platform_State* state, const SDL_Event& event) {
    tessel::Context* ctx = state->ctx;
    switch (event.type) {
    case SDL_QUIT: on_quit_request(state); break;
    case SDL_WINDOWEVENT: on_window_event(state, event.window); break;
    case SDL_KEYDOWN:
        if (auto key = keycode_to_key(event.key.keysym.sym)) tessel::input_key_down(ctx, *key, event.key.repeat != 0);
        break;
    case SDL_KEYUP:
        if (auto key = keycode_to_key(event.key.keysym.sym)) tessel::input_key_up(ctx, *key);
        break;
    case SDL_TEXTINPUT:
        // strnlen is bounded by the buffer's size, because the text can fill the whole array.
        tessel::input_text(ctx, {event.text.text, strnlen(event.text.text, sizeof(event.text.text))});
        break;
    case SDL_DROPFILE:
        tessel::input_dropped_file(ctx, event.drop.file ? event.drop.file : "");
        // SDL allocated the path and it is freed right after the handoff, so the pointer must not
        // be kept.
        SDL_free(event.drop.file);
        break;
    case SDL_MOUSEMOTION:
        on_mouse_event(state, {Mouse_Event_Kind::Move, {event.motion.x, event.motion.y}, {}, 0});
        break;
    case SDL_MOUSEBUTTONDOWN: on_button(state, event.button, Mouse_Event_Kind::Press); break;
    case SDL_MOUSEBUTTONUP: on_button(state, event.button, Mouse_Event_Kind::Release); break;
    case SDL_MOUSEWHEEL: on_wheel(state, event.wheel); break;
    default: break;
    }
}

bool process_events(Platform_State* state) {
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        any = true;
        process_event(state, event);
    }
    after_events(state);
    return any;
}

void install_clipboard(Platform_State* state) {
    tessel::Io& io = state->ctx->io;
    io.udata = state;
    // The view is copied into a std::string to get the terminating NUL that SDL needs.
    io.set_clipboard = [](void*, std::string_view text) { SDL_SetClipboardText(std::string(text).c_str()); };
    io.get_clipboard = [](void*) {
        char* text = SDL_GetClipboardText();
        // A null result becomes an empty string. SDL's copy is freed once it has been copied.
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    };
}

}  // namespace tessel_sdl
