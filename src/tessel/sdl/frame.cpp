/*
 * begin_frame resets the context's per-frame state before the application's update, and end_frame
 * settles it afterwards. begin_frame stamps the time and frame number, clears last frame's wheel
 * claim, draw list, lookup and atlas nodes, and derives the mouse's motion. end_frame keeps the
 * active and hovered ids only if some control renewed them during the frame, and gives the wheel
 * to the panel that claimed it. It then raises the hovered window on a click and clears per-frame
 * input.
 */
#include "tessel/sdl/frame.h"

#include "tessel/context.h"
#include "tessel/input.h"
#include "tessel/renderer/renderer.h"
#include "tessel/shortcuts.h"
#include "tessel/style_stack.h"

namespace tessel_sdl {

void begin_frame(Platform_State* state) {
    tessel::Context* ctx = state->ctx;
    tessel::Io& io = ctx->io;
    ctx->current_time = tessel::now(ctx);
    ctx->current_frame += 1;
    ctx->scroll_target = nullptr;
    ctx->window_bounds = {0, 0, io.window_size[0], io.window_size[1]};
    ctx->widget_counter = -1;
    ctx->frame_start_top_z_index = ctx->top_z_index;
    // The pressed panel is forgotten only when the left button alone was pressed this frame.
    if (io.mouse_pressed == tessel::set_of(tessel::Mouse_Button::Left)) io.pressed_panel = nullptr;
    io.mouse_delta = {io.mouse_pos[0] - io.last_mouse_pos[0], io.mouse_pos[1] - io.last_mouse_pos[1]};
    io.mouse_cursor = tessel::Mouse_Cursor::Default;
    tessel::init_shortcuts(ctx);
    if (io.mouse_delta != std::array<int32_t, 2>{0, 0}) io.last_mouse_move_time = ctx->current_time;
    // While left and middle are both held, mouse motion stands in for the wheel: moving 3 right
    // and 2 up gives a delta of 3 - (-2) = 5.
    if (io.use_scroll_wheel_emulation &&
        io.mouse_down == tessel::set_of(tessel::Mouse_Button::Left, tessel::Mouse_Button::Middle))
        io.scroll_delta[1] = io.mouse_delta[0] - io.mouse_delta[1];
    ctx->modal_window_active = false;
    // A change of display scale changes the font sizes; the fonts follow here.
    tessel::reload_resized_fonts(ctx);
    ctx->lookup.items.clear();
    tessel_renderer::Renderer& renderer = ctx->renderer;
    if (renderer.draw_list) tessel_renderer::reset_draw_list(renderer.draw_list.get());
    if (tessel::shortcut_performed(ctx, "tessel-debug-trap-next-pressed")) ctx->debug_trap_next_pressed = true;
    tessel_atlas::reset_nodes(&ctx->atlas);
    for (tessel_renderer::Texture* texture : {state->icons_texture, state->shadow_texture})
        if (texture != nullptr) renderer.backend->texture_reference(renderer.ctx, texture);
}

void end_frame(Platform_State* state) {
    tessel::Context* c = state->ctx;
    // The hover timer restarts when the hovered id changes, or while the hovered control is also
    // the active one.
    if (c->hover_id != c->last_hover_id || c->active_id == c->hover_id) c->hover_in_time = c->current_time;
    c->last_active_id = c->active_id;
    c->last_hover_id = c->hover_id;
    // Each control that wants to stay active or hovered must renew its claim every frame;
    // otherwise the id drops to 0, and the hover priority to -1.
    if (!c->updated_active) c->active_id = 0;
    c->updated_active = false;
    if (!c->updated_hover) {
        c->hover_id = 0;
        c->hover_priority = -1;
    }
    c->updated_hover = false;
    const tessel::Modifiers held = c->io.modifiers;
    // Holding Ctrl or Alt stops the wheel from scrolling. The delta is subtracted, so a positive
    // wheel value moves the panel toward 0.
    if (c->scroll_target != nullptr && !held.has(tessel::Modifier_Key::Ctrl) && !held.has(tessel::Modifier_Key::Alt)) {
        c->scroll_target->scroll_target[0] -= c->io.scroll_delta[0];
        c->scroll_target->scroll_target[1] -= c->io.scroll_delta[1];
    }
    c->hover_window = c->pending_hover_window;
    c->pending_hover_window = nullptr;
    tessel::Window* w = c->hover_window;
    // A click that opened or raised a window this frame (press and release can share a
    // slow frame) leaves it on top rather than burying it under the window clicked in.
    const bool raised_this_frame = c->top_z_index != c->frame_start_top_z_index;
    // Only a press raises a window, only a window with a non-negative z index, and only one that
    // is below the current top.
    if (!c->io.mouse_pressed.empty() && w != nullptr && w->z_index >= 0 && w->z_index < c->top_z_index &&
        !raised_this_frame) {
        c->top_z_index += 1;
        w->z_index = c->top_z_index;
    }
    tessel::reset_input(c, false);
}

}  // namespace tessel_sdl
