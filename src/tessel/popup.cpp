/*
 * Implements popups, submenus, tooltips and a centred list window, all as windows built with
 * begin_window and end_window. A popup opens through open_popup or toggle_popup, which store the
 * state in Window::open. It is then placed under the widget drawn just before begin_popup, using
 * last_rect. A submenu stays open while the mouse is on its entry or heading towards it with no
 * button pressed. A tooltip opens once the widget has held the hover longer than TOOLTIP_DELAY.
 * Each begin that returns true needs its matching end, since the begins push style sizes, fonts or
 * colors that the ends pop.
 */
#include "tessel/popup.h"

#include <algorithm>
#include <cmath>

#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/frame_draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

void raise(Context* ctx, Window* w) {
    // Each raise takes a fresh, higher z index, so the latest raised window is drawn on top.
    ctx->top_z_index += 1;
    w->z_index = ctx->top_z_index;
}

// One menu column: rows of Menu_Item_Height without spacing between them.
void begin_menu_layout(Context* ctx) {
    // end_popup's pop_size undoes this push.
    push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    const Unit width[] = {Unit::of(Size_Id::Width)};
    const Unit height[] = {Unit::of(Size_Id::Menu_Item_Height)};
    layout_row(ctx, width, height, true);
}

bool was_begun_last_frame(const Context* ctx, const Window* w) {
    // True when the window was begun this frame or the one before.
    return w != nullptr && ctx->current_frame - w->last_update_frame < 2;
}

// Unlike update_control this takes the hover while a button is held, so that a menu can
// be browsed with the button down.
void claim_hover(Context* ctx, uint64_t id, Rect cell) {
    if (mouse_over_rect(ctx, cell)) take_hover(ctx, id);
}

void draw_submenu_entry(Context* ctx, uint64_t id, Rect cell, std::string_view label, std::string_view icon) {
    const bool hovered = ctx->hover_id == id;
    draw_rect(ctx, cell, ctx->style.color(hovered ? Color_Id::Selected : Color_Id::Widget));
    // The arrow fills the entry's rightmost square, an icon takes its leftmost square, and the
    // label sits between them.
    draw_icon(ctx, id, {cell.x + cell.w - cell.h, cell.y, cell.h, cell.h}, "scroll_right", 0);
    int32_t text_x = 0;
    if (!icon.empty()) {
        draw_icon(ctx, id, {cell.x, cell.y, cell.h, cell.h}, icon, 0);
        text_x = cell.h;
    }
    draw_text_left(ctx, {cell.x + text_x, cell.y, cell.w - cell.h - text_x, cell.h}, label_display_text(label),
                   ctx->style.color(Color_Id::Text), ctx->style.size(Size_Id::Padding_X));
    draw_control_highlight(ctx, id, cell, Square_Corners);
}

void pop_tooltip_style(Context* ctx) {
    // These pops undo, in reverse order, the color, two sizes and two fonts pushed in
    // begin_tooltip, so the two must stay in step.
    pop_font(ctx);
    pop_font(ctx);
    pop_size(ctx);
    pop_size(ctx);
    pop_color(ctx);
}

void set_popups_open(Context* ctx) {
    // Reopening every popup on the window stack keeps the parent menus open while a submenu inside
    // them is shown.
    for (Window* each : ctx->window_stack)
        if (each->popup) each->open = true;
}

}  // namespace

void toggle_popup(Context* ctx, std::string_view label) {
    const uint64_t id = get_id(ctx, label);
    // A lookup that does not create, so toggling a popup that was never opened just opens it.
    if (Window* open = get_window_by_id(ctx, id, No_Create); open != nullptr && open->open) {
        open->open = false;
        return;
    }
    open_popup(ctx, label);
}

void open_popup(Context* ctx, std::string_view label) {
    Window* w = get_window_by_id(ctx, get_id(ctx, label), 0);
    raise(ctx, w);
    w->open = true;
    // The size is reset so the popup measures its content anew. begin_popup replaces the position
    // taken from the mouse.
    w->panel.content_size = {0, 0};
    w->rect = {ctx->io.mouse_pos[0], ctx->io.mouse_pos[1], 0, 0};
    // The press that opened it is no press outside it.
    if (!ctx->io.mouse_pressed.empty()) ctx->hover_window = ctx->pending_hover_window = w;
}

bool begin_popup(Context* ctx, std::string_view label, Unit min_width) {
    const uint64_t id = get_id(ctx, label);
    Window* w = get_window_by_id(ctx, id, No_Create);
    if (w == nullptr || !w->open) return false;
    const Rect widget = ctx->last_rect;
    const int32_t divider = ctx->style.size(Size_Id::Divider);
    w->rect.x = widget.x;
    w->rect.y = widget.y + widget.h + divider;
    // The height is the one left from the previous frame. A popup that would pass the bottom of
    // the bounds flips above the widget, but never above the bounds' top.
    if (w->rect.y + w->rect.h > ctx->window_bounds.h)
        w->rect.y = std::max(widget.y - w->rect.h - divider, ctx->window_bounds.y);

    if (!begin_window(ctx, label, {}, POPUP_FLAGS)) return false;
    begin_menu_layout(ctx);
    // The row width is the larger of the widget's width and min_width, given as a negative px
    // unit.
    const int32_t width = std::max(widget.w, resolve_unit(ctx, min_width));
    const Unit row[] = {Unit::px(-width)};
    layout_row(ctx, row, {}, true);
    return true;
}

void end_popup(Context* ctx) {
    pop_size(ctx);
    end_window(ctx);
}

void close_popups(Context* ctx) {
    for (Window* window : ctx->window_stack)
        if (window->popup) window->open = false;
}

bool begin_submenu(Context* ctx, std::string_view label, std::string_view icon) {
    const uint64_t id = get_id(ctx, label);
    const Rect cell = layout_next(ctx, true);
    update_control(ctx, id, cell, 0);
    claim_hover(ctx, id, cell);
    draw_submenu_entry(ctx, id, cell, label, icon);

    const Io& io = ctx->io;
    const auto [mx, my] = io.mouse_pos;
    const bool in_window = !ctx->window_stack.empty() && ctx->window_stack.back() == ctx->hover_window;
    bool over = in_window && rect_contains(cell, mx, my);
    const int32_t divider = ctx->style.size(Size_Id::Divider);
    const int32_t bounds_right = ctx->window_bounds.x + ctx->window_bounds.w;
    // The submenu opens to the left when another entry's width would not fit right of the entry.
    const bool on_left = cell.x + cell.w + cell.w >= bounds_right;

    Window* sub = get_window_by_id(ctx, id, No_Create);
    if (sub != nullptr && sub->open) {
        // Moving towards the open submenu keeps it open with no button pressed, even outside the
        // entry. With a button held, the mouse must be on the entry or the submenu.
        const bool towards = on_left ? mx <= sub->rect.x + sub->rect.w : mx >= sub->rect.x - divider;
        if (towards)
            over = io.mouse_pressed.empty() || rect_contains(cell, mx, my) || rect_contains(sub->rect, mx, my);
    }
    // Any release closes the submenu, as does leaving it.
    const bool close = !io.mouse_released.empty() || !over;
    const bool shown_before = was_begun_last_frame(ctx, sub);

    bool result = false;
    if (begin_window(ctx, label, {}, POPUP_FLAGS)) {
        begin_menu_layout(ctx);
        result = true;
        if (close) {
            // Its items are still drawn this frame, so a release on one of them counts.
            sub->open = false;
            return true;
        }
    } else {
        if (close) {
            if (sub != nullptr) sub->open = false;
            return false;
        }
        // The window is created and marked open, but begin_window failed this frame, so the
        // content starts next frame.
        sub = get_window_by_id(ctx, id, 0);
    }

    sub->open = true;
    sub->rect.x = on_left ? cell.x - sub->rect.w - divider : cell.x + cell.w + divider;
    // The y position and the raise are set only when the submenu was not shown last frame, so it
    // stays put while open.
    if (!shown_before) {
        raise(ctx, sub);
        sub->rect.y = cell.y;
    }
    set_popups_open(ctx);
    return result;
}

bool begin_tooltip(Context* ctx, Rect rect, bool force, bool beside) {
    const uint64_t widget_id = ctx->last_id;
    const Rect widget = ctx->last_rect;
    const uint64_t tip_id = get_id(ctx, "#tooltip");
    Window* w = get_window_by_id(ctx, tip_id, No_Create);
    // Rested means the widget held the hover this frame and the last, is not active, and has been
    // hovered longer than the delay. `force` skips this check.
    const bool rested = ctx->hover_id == widget_id && ctx->last_hover_id == widget_id &&
                        ctx->active_id != widget_id && ctx->current_time - ctx->hover_in_time > TOOLTIP_DELAY;
    if (!force && !rested) {
        if (w != nullptr) w->open = false;
        return false;
    }
    if (w == nullptr) w = get_window_by_id(ctx, tip_id, 0);

    uint64_t callout = 0;
    if (rect.w != 0) {
        w->rect = rect;
    } else {
        // Example: padding 4 and scale 1.5 give a gap of 4+3=7. At any scale the extra part is at
        // least 1 pixel.
        const int32_t gap = ctx->style.size(Size_Id::Padding_Y) + std::max<int32_t>(1, int32_t(std::lround(2 * ctx->style.scale)));
        const Rect b = ctx->window_bounds;
        Rect& r = w->rect;
        // The placement uses the tooltip's size from the previous frame. A beside tooltip flips to
        // the left when it would pass the right bound, and one above flips below when it would
        // pass the top. The callout bit follows the side chosen.
        if (beside) {
            r.x = widget.x + widget.w + gap;
            r.y = widget.y + (widget.h - r.h) / 2;
            callout = Callout_Left;
            if (r.x + r.w > b.x + b.w) {
                r.x = widget.x - gap - r.w;
                callout = Callout_Right;
            }
        } else {
            r.x = widget.x + (widget.w - r.w) / 2;
            r.y = widget.y - gap - r.h;
            callout = Callout_Bottom;
            if (r.y < b.y) {
                r.y = widget.y + widget.h + gap;
                callout = Callout_Top;
            }
        }
    }
    w->z_index = TOOLTIP_Z_INDEX;
    w->open = true;

    Style& style = ctx->style;
    push_color(ctx, Color_Id::Background, style.color(Color_Id::Tooltip_Background));
    push_size(ctx, Size_Id::Content_Padding_X, Unit::of(Size_Id::Padding_X));
    push_size(ctx, Size_Id::Content_Padding_Y, Unit::of(Size_Id::Padding_Y));
    push_font(ctx, Font_Id::Font, style.font(Font_Id::Font_Small_Bold));
    push_font(ctx, Font_Id::Font_Bold, style.font(Font_Id::Font_Small_Bold));
    const bool opened = begin_window(ctx, "#tooltip", {}, TOOLTIP_FLAGS | callout);
    if (!opened) {
        // Pops the style pushed above, because end_tooltip pops only when `opened` is true.
        pop_tooltip_style(ctx);
        return false;
    }
    const Unit fill[] = {Unit::fill()};
    const Unit line[] = {Unit::px(16)};
    layout_row(ctx, fill, line, true);
    return true;
}

void end_tooltip(Context* ctx, bool opened) {
    if (!opened) return;
    pop_tooltip_style(ctx);
    end_window(ctx);
}

bool searchable_list_window(Context* ctx, std::string_view name, List_Window_Body body, void* data) {
    // An existing window is recentred with zero offset on every call, not only on its first frame.
    if (Window* w = get_window_by_id(ctx, get_id(ctx, name), No_Create); w != nullptr) {
        w->pending_position = true;
        w->pending_anchor = Anchor::Center;
        w->pending_offset = {0, 0};
    }
    push_color(ctx, Color_Id::Background, ctx->style.color(Color_Id::Background3));
    bool result = false;
    const double scale = ctx->style.scale;
    // The first size is 600×500 scaled, so a scale of 2 gives 1200×1000.
    const Rect first{0, 0, int32_t(std::lround(600 * scale)), int32_t(std::lround(500 * scale))};
    if (begin_window(ctx, name, first, PALETTE_FLAGS)) {
        push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font2));
        push_font(ctx, Font_Id::Font_Bold, ctx->style.font(Font_Id::Font2_Bold));
        push_size(ctx, Size_Id::Height, Unit::px(34));
        const Unit fill[] = {Unit::fill()};
        layout_row(ctx, fill, fill, true);
        // The result is the body's. It is false when the window did not begin.
        result = body(ctx, data);
        pop_size(ctx);
        pop_font(ctx);
        pop_font(ctx);
        end_window(ctx);
    }
    pop_color(ctx);
    return result;
}

}  // namespace tessel
