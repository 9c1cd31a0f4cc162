/*
 * Runs each window once per frame through begin_window. It looks the window up by its hashed name
 * and treats it as newly shown when it was skipped for a frame. It then rescales, places and
 * clamps the window's rectangle. After that it draws the modal dimmer, handles the title drag and
 * the resize handles, and draws the shadow, callout, background and title bar before opening the
 * body panel. The rectangle, z_index, open flag and timing live in the Window across frames, and
 * ctx->window_stack holds the window between begin and end. Every true begin_window must be
 * matched by end_window, which pops the panel, the stack entry and the second clip.
 */
#include "tessel/window.h"
#include "tessel/window_open.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/frame_draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

// Far beyond any screen: a clip that clips nothing.
constexpr Rect UNCLIPPED{0, 0, 100000, 100000};

// Converts logical pixels to the current style scale through a pixel Unit.
int32_t scaled(const Context* ctx, int32_t logical) { return resolve_unit(ctx, Unit::px(logical)); }

// Pushes straight onto the renderer's draw-list clip stack, so shadows, dimmers and notches can
// draw outside the window's clip. Every push must be paired with pop_draw_clip.
void push_draw_clip(Context* ctx, bool intersect) {
    tessel_renderer::_internal_add_clip_rect(ctx->renderer.draw_list.get(),
                                             {float(UNCLIPPED.x), float(UNCLIPPED.y), float(UNCLIPPED.w),
                                              float(UNCLIPPED.h)},
                                             intersect);
}
void pop_draw_clip(Context* ctx) { ctx->renderer.draw_list->clip_rect_stack.pop_back(); }

// A window the style scale changed under keeps its place and size in logical pixels.
void follow_scale(Context* ctx, Window* w, bool opened_now) {
    const double scale = ctx->style.scale;
    // A last_scale of zero means the window has never run. As an example, x=100 w=300 at scale 1
    // becomes x=150 w=450 at scale 1.5; casting to int drops the fraction.
    if (w->last_scale != 0 && w->last_scale != scale && !(w->popup && opened_now)) {
        const double f = scale / w->last_scale;
        Rect& r = w->rect;
        r = {int32_t(r.x * f), int32_t(r.y * f), int32_t(r.w * f), int32_t(r.h * f)};
    }
    w->last_scale = scale;
}

void place_pending(Context* ctx, Window* w, uint64_t flags) {
    // An auto-sized window still at zero width waits a frame, so it is placed using its real size.
    if (!w->pending_position || ((flags & Auto_Size) && w->rect.w == 0)) return;
    // dx and dy are the free space. A 1920-wide screen and a 400-wide window give dx 1520, so
    // Center puts x at 760 before the offset is added.
    const int32_t dx = ctx->io.window_size[0] - w->rect.w, dy = ctx->io.window_size[1] - w->rect.h;
    std::array<int32_t, 2> at{};
    switch (w->pending_anchor) {
        case Anchor::Center: at = {dx / 2, dy / 2}; break;
        case Anchor::Top: at = {dx / 2, 0}; break;
        case Anchor::Left: at = {0, dy / 2}; break;
        case Anchor::Bottom: at = {dx / 2, dy}; break;
        case Anchor::Right: at = {dx, dy / 2}; break;
        case Anchor::Top_Left: at = {0, 0}; break;
        case Anchor::Top_Right: at = {dx, 0}; break;
        case Anchor::Bottom_Left: at = {0, dy}; break;
        case Anchor::Bottom_Right: at = {dx, dy}; break;
    }
    w->rect.x = at[0] + w->pending_offset[0];
    w->rect.y = at[1] + w->pending_offset[1];
    // The window is placed once; later frames keep wherever the user moves it.
    w->pending_position = false;
}

// Not while the user drags it (unless it has no title bar to drag it by).
void keep_inside(Context* ctx, Window* w, uint64_t flags) {
    if (!ctx->io.mouse_down.empty() && !(flags & No_Title_Bar)) return;
    Rect& r = w->rect;
    // A window at least as large as the screen on either axis is not clamped.
    if (r.w >= ctx->io.window_size[0] || r.h >= ctx->io.window_size[1]) return;
    const Rect b = ctx->window_bounds;
    // Clamps into window_bounds. With bounds x 0 w 1000, a 300-wide window at x 800 moves to 700.
    r.x = std::min(std::max(r.x, b.x), b.x + b.w - r.w);
    r.y = std::min(std::max(r.y, b.y), b.y + b.h - r.h);
}

void draw_modal_dimmer(Context* ctx, Window* w) {
    push_draw_clip(ctx, false);
    Color dim = ctx->style.color(Color_Id::Modal_Background);
    // Fades in over 0.15 s from open_time; 0.075 s after opening, alpha is half the style's value.
    dim.a = uint8_t(dim.a * std::min(1.0, (ctx->current_time - w->open_time) / 0.15));
    draw_rect(ctx, UNCLIPPED, dim);
    pop_draw_clip(ctx);
    ctx->modal_window_active = true;
    // Raises the modal above every other window once and keeps it open there.
    if (w->z_index != ctx->top_z_index) {
        ctx->top_z_index += 1;
        w->z_index = ctx->top_z_index;
        w->open = true;
    }
}

struct Resize_Handle {
    Mouse_Cursor cursor;
    std::array<int32_t, 2> sign, moves;
};
// sign gives the direction in which mouse travel grows the size on each axis. moves marks the axes
// where the left or top edge follows the mouse, so the opposite edge stays put.
constexpr Resize_Handle RESIZE_HANDLES[] = {
    {Mouse_Cursor::Nwse_Resize, {1, 1}, {0, 0}},    // bottom-right
    {Mouse_Cursor::Nesw_Resize, {-1, 1}, {1, 0}},   // bottom-left
    {Mouse_Cursor::Nesw_Resize, {1, -1}, {0, 1}},   // top-right
    {Mouse_Cursor::Nwse_Resize, {-1, -1}, {1, 1}},  // top-left
};

// The four corner handles; the square of the one under the mouse (empty when none).
Rect resize(Context* ctx, Window* w, uint64_t flags) {
    Io& io = ctx->io;
    const std::array<int32_t, 2> min_size{int32_t(std::lround(180 * ctx->style.scale)),
                                          int32_t(std::lround(120 * ctx->style.scale))};
    // Each handle is a 16-logical-pixel square centred on its corner, half inside the window and
    // half outside it.
    const int32_t v = scaled(ctx, 16), s = v / 2;
    push_id_ptr(ctx, w);
    // The unclipped clip lets the half of each handle outside the window still take input.
    push_clip_rect(ctx, UNCLIPPED, flags & Clip_To_Parent, Square_Corners);
    Rect hovered;
    for (int i = 0; i < 4; ++i) {
        const Resize_Handle& handle = RESIZE_HANDLES[i];
        Rect& r = w->rect;
        const int32_t left = handle.sign[0] > 0 ? r.x + r.w + s - v : r.x - s;
        const int32_t top = handle.sign[1] > 0 ? r.y + r.h + s - v : r.y - s;
        const Rect square{left, top, v, v};
        const uint64_t id = get_id(ctx, "#resize_handle" + std::to_string(i));
        const uint32_t result = update_control(ctx, id, square, High_Priority);
        if (rect_contains(square, io.mouse_pos[0], io.mouse_pos[1])) hovered = square;
        if (ctx->hover_id == id || ctx->active_id == id) io.mouse_cursor = handle.cursor;
        // On press, the starting size is saved; the drag is then measured from it and from
        // mouse_pressed_pos, not summed from frame deltas.
        if (result & Pressed) io.active_in_value = {double(r.w), double(r.h)};
        if (!(result & Held)) continue;
        std::array<int32_t, 2> size{r.w, r.h};
        for (size_t k = 0; k < 2; ++k) {
            // Example with the bottom-left handle: width 400 dragged 50 left gives wanted
            // 400+(-50)(-1)=450 and change 50, so x moves left 50 and the right edge holds. NaN
            // falls back to the minimum of 180×120 scaled.
            const double wanted = io.active_in_value[k] + double(io.mouse_pos[k] - io.mouse_pressed_pos[k]) * handle.sign[k];
            const double next = std::isnan(wanted) ? min_size[k] : std::max(wanted, double(min_size[k]));
            const int32_t change = int32_t(next) - size[k];
            size[k] = int32_t(next);
            if (handle.moves[k]) (k == 0 ? r.x : r.y) -= change;
        }
        r.w = size[0];
        r.h = size[1];
    }
    pop_clip_rect(ctx);
    pop_id(ctx);
    return hovered;
}

// Grows from 0.3 of its size to the full size over 0.2 s after the window shows.
void draw_shadow(Context* ctx, const Window* w, uint64_t flags) {
    push_draw_clip(ctx, flags & Clip_To_Parent);
    const Rect r = w->rect;
    if (r.w != 0 && r.h != 0) {
        // t runs from 0 to 1 over 0.2 s. At t=0, k=0.3, which gives 12 logical pixels of spread
        // and alpha 27; at t=1, k=1, which gives 40 pixels and alpha 90.
        const double t = std::clamp(5 * (ctx->current_time - w->open_time), 0.0, 1.0);
        const double k = 0.7 * std::pow(t, 0.3) + 0.3;
        const int32_t v = scaled(ctx, int32_t(40 * k));
        const Color color{255, 255, 255, uint8_t(90 * k)};
        const int32_t c = ctx->style.size(Size_Id::Corner_Radius2);
        // The rectangle is inset by the corner radius. Four corner pieces and four edge pieces of
        // thickness v surround it, and the uv pairs mirror one texture onto each side. Height is
        // floored at zero.
        const int32_t X = r.x + c, Y = r.y + c, W = r.w - 2 * c, H = std::max(r.h - 2 * c, 0);
        const struct {
            Rect rect;
            std::array<double, 2> uv0, uv1;
        } pieces[] = {
            {{X - v, Y - v, v, v}, {0, 0}, {1, 1}}, {{X + W, Y - v, v, v}, {1, 0}, {0, 1}},
            {{X - v, Y + H, v, v}, {0, 1}, {1, 0}}, {{X + W, Y + H, v, v}, {1, 1}, {0, 0}},
            {{X, Y - v, W, v}, {1, 0}, {1, 1}},     {{X, Y + H, W, v}, {1, 1}, {1, 0}},
            {{X - v, Y, v, H}, {0, 1}, {1, 1}},     {{X + W, Y, v, H}, {1, 1}, {0, 1}},
        };
        for (const auto& p : pieces) draw_texture(ctx, p.rect, uint32_t(Texture_Id::Shadow), p.uv0, p.uv1, color);
    }
    pop_draw_clip(ctx);
}

// A notch in the window's background colour on the edge that points at its widget.
void draw_callout(Context* ctx, const Window* w, uint64_t flags) {
    // Only one notch is drawn; Top takes precedence over Bottom, then Left, then Right.
    if (!(flags & (Callout_Top | Callout_Bottom | Callout_Left | Callout_Right)) || w->rect.w <= 0) return;
    push_draw_clip(ctx, false);
    const Rect r = w->rect;
    const int32_t s = scaled(ctx, 1);
    std::array<int32_t, 2> at;
    if (flags & Callout_Top)
        at = {r.x + r.w / 2, r.y + s};
    else if (flags & Callout_Bottom)
        at = {r.x + r.w / 2, r.y + r.h - s};
    else if (flags & Callout_Left)
        at = {r.x + s, r.y + r.h / 2};
    else
        at = {r.x + r.w - s, r.y + r.h / 2};
    // A 200-pixel icon is centred on a point one scaled pixel inside the chosen edge, with the
    // dimmer's unbounded clip.
    draw_icon_image(ctx, {at[0] - 100, at[1] - 100, 200, 200}, "keyframe_active",
                    ctx->style.color(Color_Id::Background));
    pop_draw_clip(ctx);
}

void offer_hover(Context* ctx, Window* w, Rect hovered_handle, uint64_t flags) {
    const auto [mx, my] = ctx->io.mouse_pos;
    const bool modal = flags & Modal;
    // A hovered resize handle counts as well, since it reaches outside the rectangle.
    const bool over = rect_contains(w->rect, mx, my) || rect_contains(hovered_handle, mx, my);
    if (!over && !modal) return;
    Window* candidate = ctx->pending_hover_window;
    // A higher z_index wins the hover. A modal replaces any earlier candidate even when the mouse
    // is elsewhere.
    if (candidate == nullptr || modal || w->z_index > candidate->z_index) ctx->pending_hover_window = w;
}

// Returns the body rectangle.
Rect title_bar(Context* ctx, Window* w, uint64_t window_id, std::string_view name, uint64_t flags) {
    const Rect r = w->rect;
    const int32_t th = ctx->style.size(Size_Id::Title_Height);
    const Rect title{r.x, r.y, r.w, th};
    draw_rect(ctx, title, ctx->style.color(Color_Id::Background2));
    // The title text stops one title height short of the right edge, leaving room for the close
    // button.
    draw_text_left(ctx, {r.x, r.y, r.w - th, th}, label_display_text(name), ctx->style.color(Color_Id::Text),
                   scaled(ctx, 12));
    const int32_t d = ctx->style.size(Size_Id::Divider);
    draw_rect(ctx, {r.x, r.y + th - d, r.w, d}, ctx->style.color(Color_Id::Divider));
    if (!(flags & No_Close_Button)) {
        const uint64_t close_id = hash_label(window_id, "#close");
        const Rect button{r.x + r.w - th, r.y, th, th};
        // Clearing open hides the window from the next frame on; this frame still builds its body.
        if (update_control(ctx, close_id, button, High_Priority | Hand_Cursor) & Clicked) w->open = false;
        draw_icon(ctx, close_id, button, "close", 0);
    }
    return {r.x, r.y + th, r.w, r.h - th};
}

void set_popups_open(Context* ctx, bool open) {
    for (Window* each : ctx->window_stack)
        if (each->popup) each->open = open;
}

// A press outside closes the popup and the popups it is nested in; a press inside keeps
// them all open.
void close_popups_on_press(Context* ctx, Window* w, uint64_t flags) {
    if (!(flags & Popup)) return;
    const bool pressed = !ctx->io.mouse_pressed.empty();
    const bool outside_modal =
        (flags & Modal) && !rect_contains(w->rect, ctx->io.mouse_pos[0], ctx->io.mouse_pos[1]);
    // A press on another window, or outside a modal popup, closes every popup on window_stack.
    // Otherwise the popups follow this one's open flag.
    if (pressed && (ctx->hover_window != w || outside_modal))
        set_popups_open(ctx, false);
    else
        set_popups_open(ctx, w->open);
    // A press on this popup reopens them all, so the popups it is nested in stay open.
    if (w->open && pressed && ctx->hover_window == w) set_popups_open(ctx, true);
}

}  // namespace

Window* open_window_centred(Context* ctx, uint64_t id) {
    Window* w = get_window_by_id(ctx, id, 0);
    // A zero rect and content size make begin_window treat the window as unsized: a fixed window
    // takes the given rect, an auto-sized one waits for its content, and place_pending then
    // centres it.
    w->panel.content_size = {0, 0};
    w->rect = {};
    w->z_index = ++ctx->top_z_index;
    w->open = true;
    w->pending_position = true;
    w->pending_anchor = Anchor::Center;
    w->pending_offset = {0, 0};
    return w;
}

bool begin_window(Context* ctx, std::string_view name, Rect rect, uint64_t flags) {
    const uint64_t id = get_id(ctx, name);
    Window* w = get_window_by_id(ctx, id, flags);
    if (w == nullptr || !w->open) return false;
    w->popup = flags & Popup;

    // A window skipped for at least one frame counts as new. If it was last updated at frame 10,
    // it is new at frame 12 but not at 11.
    const bool opened_now = ctx->current_frame - w->last_update_frame >= 2;
    if (opened_now) {
        w->open_time = ctx->current_time;
        if (flags & Auto_Size) {
            // Auto size is measured again from zero each time the window is shown.
            w->rect.w = w->rect.h = 0;
            w->panel.content_size = {0, 0};
        }
    }
    w->last_update_frame = ctx->current_frame;
    follow_scale(ctx, w, opened_now);
    // The caller's rect is used only while the window has no size.
    if (!(flags & Auto_Size) && w->rect.w + w->rect.h == 0) w->rect = rect;
    // Placement comes after rescaling and before clamping, so the clamp sees the final position.
    place_pending(ctx, w, flags);
    keep_inside(ctx, w, flags);

    ctx->window_stack.push_back(w);
    if (flags & Modal) draw_modal_dimmer(ctx, w);
    const bool clip_to_parent = flags & Clip_To_Parent;
    // The first clip covers the title drag and the resize handles and is popped before the frame
    // is drawn.
    push_clip_rect(ctx, w->rect, clip_to_parent, Square_Corners);

    const int32_t th = ctx->style.size(Size_Id::Title_Height);
    if (!(flags & No_Title_Bar)) {
        const uint64_t title_id = hash_label(id, "#window-title");
        update_control(ctx, title_id, {w->rect.x, w->rect.y, w->rect.w, th}, 0);
        // The delta of the press frame is travel made before the press.
        if (!(flags & No_Move) && ctx->active_id == title_id && ctx->io.mouse_pressed.empty()) {
            w->rect.x += ctx->io.mouse_delta[0];
            w->rect.y += ctx->io.mouse_delta[1];
        }
    }
    const Rect hovered_handle = (flags & Resizable) ? resize(ctx, w, flags) : Rect{};
    pop_clip_rect(ctx);

    if (!(flags & (No_Background | No_Shadow))) draw_shadow(ctx, w, flags);
    draw_callout(ctx, w, flags);
    // The second clip uses the window's own flags and stays until end_window.
    push_clip_rect(ctx, w->rect, clip_to_parent, flags);
    offer_hover(ctx, w, hovered_handle, flags);
    if (!(flags & No_Background)) draw_rect_rounded(ctx, w->rect, ctx->style.color(Color_Id::Background), 0, 0);

    // The title bar uses Title_Padding_X as Padding_X only while it draws.
    push_size(ctx, Size_Id::Padding_X, Unit::of(Size_Id::Title_Padding_X));
    const Rect body = (flags & No_Title_Bar) ? w->rect : title_bar(ctx, w, id, name, flags);
    pop_size(ctx);

    close_popups_on_press(ctx, w, flags);
    // The window has already drawn the background, so the panel must not draw it again.
    begin_panel_raw(ctx, &w->panel, id, body, flags | No_Background);

    if ((flags & Auto_Size) && (w->panel.content_size[0] != 0 || w->panel.content_size[1] != 0)) {
        const Rect laid = ctx->layout_stack.back().body;
        // An empty body reports a negative extent: it shrinks the window to nothing, not below.
        w->rect.w = std::max(0, w->rect.w + w->panel.content_size[0] - laid.w);
        // Height is capped at the bounds height. A window of height 200 with content 150 and body
        // 170 becomes 180.
        w->rect.h = std::clamp(w->rect.h + w->panel.content_size[1] - laid.h, 0, std::max(0, ctx->window_bounds.h));
        const Unit width[] = {Unit::px(125)};
        layout_row(ctx, width, {}, true);
    }
    return true;
}

void end_window(Context* ctx) {
    // Pops in the reverse order of begin_window: panel, stack entry, then the clip pushed for the
    // body.
    end_panel(ctx, 0);
    ctx->window_stack.pop_back();
    pop_clip_rect(ctx);
}

}  // namespace tessel
