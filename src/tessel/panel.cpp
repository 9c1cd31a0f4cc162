/*
 * Opens and closes scrollable panels. begin_panel_raw pushes the panel's id, the panel, a layout
 * over the padded body and a clip, then draws the background and handles mouse scrolling;
 * end_panel pops them in reverse order. Scroll bars are sized from the previous frame's content
 * and body sizes, which end_panel and reserve_scrollbars store back into the panel. Tab focus
 * lives in pending_focus and focus_counter: begin resets the counter that each focusable field
 * advances, and end wraps the pending position around. Each begin needs its end, with nothing
 * pushed in between left on the stacks.
 */
#include "tessel/panel.h"

#include <algorithm>
#include <cmath>

#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

const Window* current_window(const Context* ctx) {
    return ctx->window_stack.empty() ? nullptr : ctx->window_stack.back();
}

bool scrollbars_considered(const Context* ctx, uint64_t flags) {
    // Bars are considered for panels that are not auto-sized or that force a vertical bar; an
    // auto-sized panel considers them only once its window is as tall as the window bounds.
    if (!(flags & Auto_Size) || (flags & Always_Vertical_Scrollbar)) return true;
    const Window* window = current_window(ctx);
    return window != nullptr && window->rect.h == ctx->window_bounds.h;
}

// Takes the scroll bars' room off the body (from the previous frame's sizes) and runs
// them; returns the body size left.
std::array<int32_t, 2> reserve_scrollbars(Context* ctx, Panel* panel, Rect rect, uint64_t flags) {
    std::array<int32_t, 2> size{rect.w, rect.h};
    if (!scrollbars_considered(ctx, flags)) return size;
    push_clip_rect(ctx, rect, true, Square_Corners);
    // Needed size is last frame's content plus padding on both sides.
    const std::array<int32_t, 2> needed{
        panel->content_size[0] + 2 * ctx->style.size(Size_Id::Content_Padding_X),
        panel->content_size[1] + 2 * ctx->style.size(Size_Id::Content_Padding_Y)};
    const int32_t t = ctx->style.size(Size_Id::Scrollbar_Size);
    // Each bar takes its thickness off the other axis, never below 1: content needing 400 against
    // last frame's body height of 200, with bars 10 thick, turns a width of 300 into 290.
    if ((flags & Always_Vertical_Scrollbar) ||
        (needed[1] > panel->last_body_size[1] && !(flags & No_Vertical_Scrollbar)))
        size[0] = std::max(1, size[0] - t);
    if ((flags & Always_Horizontal_Scrollbar) ||
        (needed[0] > panel->last_body_size[0] && !(flags & No_Horizontal_Scrollbar)))
        size[1] = std::max(1, size[1] - t);
    // Each bar runs unless it is disabled and gets the body size left after both reservations.
    if (!(flags & No_Vertical_Scrollbar)) scrollbar(ctx, panel, {rect.x, rect.y}, size, needed, false, 1, flags);
    if (!(flags & No_Horizontal_Scrollbar)) scrollbar(ctx, panel, {rect.x, rect.y}, size, needed, true, 0, flags);
    // Kept for the next frame's comparison.
    panel->last_body_size = size;
    pop_clip_rect(ctx);
    return size;
}

void draw_background(Context* ctx, Rect rect, uint64_t flags) {
    if (flags & No_Background) return;
    const Color color = ctx->style.color(Color_Id::Background);
    if (flags & Square_Corners) {
        draw_rect_rounded(ctx, rect, color, 0, 0);
        return;
    }
    const Size_Id radius = (flags & Use_Corner_Radius2) ? Size_Id::Corner_Radius2 : Size_Id::Corner_Radius;
    draw_rect_rounded(ctx, rect, color, ctx->style.size(radius), corner_mask(flags));
}

// Which panel owns a left press (for drag auto-scroll) or a middle drag.
void claim_mouse(Context* ctx, Panel* panel, Rect rect, std::array<int32_t, 2> body_size, uint64_t flags) {
    Io& io = ctx->io;
    // Only a panel in the hovered window, with the mouse inside the current clip, can claim.
    if (current_window(ctx) != ctx->hover_window) return;
    const auto [mx, my] = io.mouse_pos;
    if (!rect_contains(ctx->clip_stack.back(), mx, my)) return;
    // Only a press of the left button alone counts, and only inside the body, which leaves out the
    // bars; nested panels claim after their parent, so the innermost wins.
    if (io.mouse_pressed == set_of(Mouse_Button::Left)) {
        if (rect_contains({rect.x, rect.y, body_size[0], body_size[1]}, mx, my)) io.pressed_panel = panel;
    } else if (io.mouse_pressed == set_of(Mouse_Button::Middle) && (flags & Middle_Drag_Scroll) &&
               rect_contains(rect, mx, my)) {
        // A middle press anywhere in the rect starts drag scrolling if the panel allows it.
        ctx->drag_scroll_target = panel;
    }
}

void scroll_by(Panel* panel, std::array<int32_t, 2> d) {
    for (int k = 0; k < 2; ++k) {
        // Both move together, so the gap between target and current scroll stays the same.
        panel->scroll_target[k] += d[k];
        panel->scroll[k] += d[k];
    }
}

void middle_drag_scroll(Context* ctx, Panel* panel) {
    if (ctx->drag_scroll_target != panel) return;
    const Io& io = ctx->io;
    // The scroll moves against the mouse delta: a move of 5 pixels down lowers the scroll by 5.
    if (io.mouse_down == set_of(Mouse_Button::Middle))
        scroll_by(panel, {-io.mouse_delta[0], -io.mouse_delta[1]});
    else
        ctx->drag_scroll_target = nullptr;
}

// A tenth of the distance from the body's edge to the mouse, per frame. The press
// position and the delta move with the content so that a drag keeps its anchor.
void drag_auto_scroll(Context* ctx, Panel* panel, Rect rect, std::array<int32_t, 2> body_size) {
    Io& io = ctx->io;
    // Works only while the left button alone stays down, after the frame of the press.
    if (io.pressed_panel != panel || io.mouse_down != set_of(Mouse_Button::Left) || !io.mouse_pressed.empty())
        return;
    const auto [mx, my] = io.mouse_pos;
    std::array<int32_t, 2> d{};
    // Only one axis moves per frame, and horizontal comes first.
    if (mx < rect.x)
        d[0] = mx - rect.x;
    else if (mx > rect.x + body_size[0])
        d[0] = mx - (rect.x + body_size[0]);
    else if (my < rect.y)
        d[1] = my - rect.y;
    else if (my > rect.y + body_size[1])
        d[1] = my - (rect.y + body_size[1]);
    // Division truncates toward zero, so up to 9 pixels past an edge nothing moves, and 35 pixels
    // past the right edge scroll 3.
    d = {d[0] / 10, d[1] / 10};
    scroll_by(panel, d);
    for (int k = 0; k < 2; ++k) {
        io.mouse_pressed_pos[size_t(k)] -= d[size_t(k)];
        io.mouse_delta[size_t(k)] += d[size_t(k)];
    }
}

}  // namespace

void begin_panel_raw(Context* ctx, Panel* panel, uint64_t id, Rect rect, uint64_t flags) {
    // The id is pushed so that ids inside the panel are scoped to it; end_panel pops it.
    ctx->id_stack.push_back(id);
    ctx->panel_stack.push_back(panel);

    const bool no_padding = flags & No_Content_Padding;
    // Zero padding holds only for the bar and body sizing, then the sizes are restored.
    if (no_padding) {
        push_size(ctx, Size_Id::Content_Padding_X, Unit::px(0));
        push_size(ctx, Size_Id::Content_Padding_Y, Unit::px(0));
    }
    const std::array<int32_t, 2> size = reserve_scrollbars(ctx, panel, rect, flags);
    const int32_t px = ctx->style.size(Size_Id::Content_Padding_X), py = ctx->style.size(Size_Id::Content_Padding_Y);
    // A 300 by 200 size with padding 8 gives a 284 by 184 body at x + 8, y + 8.
    const Rect body{rect.x + px, rect.y + py, size[0] - 2 * px, size[1] - 2 * py};
    if (no_padding) {
        pop_size(ctx);
        pop_size(ctx);
    }

    // Layout begins at the scroll offset; the clip covers the whole rect, bars included.
    push_layout(ctx, body, panel->scroll);
    push_clip_rect(ctx, rect, true, flags);
    draw_background(ctx, rect, flags);

    // Runs after the clip is pushed, since claim_mouse tests the panel's own clip.
    claim_mouse(ctx, panel, rect, size, flags);
    middle_drag_scroll(ctx, panel);
    if (flags & Drag_Auto_Scroll) drag_auto_scroll(ctx, panel, rect, size);

    // Counting starts at 2 because end_panel reads a pending_focus of 0 as none and 1 as the last
    // field.
    panel->focus_counter = 2;
    if (panel->pending_focus != 0) {
        // No control stays active while the keyboard focus moves.
        ctx->active_id = FOCUS_MOVING_ID;
        ctx->updated_active = true;
    }
}

void begin_panel(Context* ctx, std::string_view label, uint64_t flags) {
    const Rect cell = layout_next(ctx, true);
    const uint64_t id = get_id(ctx, label);
    begin_panel_raw(ctx, get_panel_by_id(ctx, id), id, cell, flags);
}

void end_panel(Context* ctx, uint64_t flags) {
    Panel* panel = ctx->panel_stack.back();
    if (panel->pending_focus != 0) {
        // Past the last field wraps to the first, at 2; 1 becomes the last field, so after three
        // fields the counter is 5 and 1 becomes 4.
        if (panel->pending_focus >= panel->focus_counter)
            panel->pending_focus = 2;
        else if (panel->pending_focus == 1)
            panel->pending_focus = panel->focus_counter - 1;
    }
    const Layout& layout = ctx->layout_stack.back();
    // How far the layout reached from the body's origin, for the next frame's scroll bars.
    panel->content_size = {layout.max[0] - layout.body.x, layout.max[1] - layout.body.y};

    // A top shadow shows once the content is scrolled down and reaches full strength at 20 scaled
    // pixels of scroll.
    if (panel->scroll[1] > 0 && !(flags & NO_SCROLL_SHADOW_BITS)) {
        const Rect clip = ctx->clip_stack.back();
        const double scale = ctx->style.scale;
        // At scale 1.5 the shadow is 42 pixels high; 10 pixels of scroll at scale 1 give alpha 25.
        const int32_t height = std::max<int32_t>(1, int32_t(std::lround(28 * scale)));
        const double darkness = std::min(1.0, double(panel->scroll[1]) / 20.0 / scale);
        draw_texture(ctx, {clip.x, clip.y, clip.w, height}, uint32_t(Texture_Id::Shadow), {1, 1}, {1, 0},
                     {255, 255, 255, uint8_t(50 * darkness)});
    }

    // Pops in reverse order of the pushes in begin_panel_raw.
    pop_clip_rect(ctx);
    ctx->layout_stack.pop_back();
    ctx->panel_stack.pop_back();
    pop_id(ctx);
}

}  // namespace tessel
