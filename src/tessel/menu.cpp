/*
 * Builds menu, dropdown and toolbar entries on the generic control path. Each entry takes its cell
 * from layout_next and its interaction from update_control, then draws its background, text and
 * highlight in that order. Menu rows claim the hover by their own rule, so a press begun
 * elsewhere, such as on a menu title, still chooses the row under the mouse when it is released. A
 * chosen entry closes the popups, and the command variants pass the choice on to perform_shortcut.
 * The separators and the header button change the layout row and set a standard row height again
 * before they return.
 */
#include "tessel/menu.h"

#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/link.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/shortcuts.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel {
namespace {

// Shared by the link, dropdown and tool entries: a hand cursor and square corners.
constexpr uint64_t ENTRY_OPTIONS = Hand_Cursor | Square_Corners;

// Menus take the hover from the ordinary rules so that a drag from the title lands on
// the item under the mouse.
bool claim_menu_hover(Context* ctx, uint64_t id, Rect rect) {
    // Without the mouse over the row there is no claim, and the previous hover stays as it was.
    if (!mouse_over_rect(ctx, rect)) return false;
    // Id 0 clears the hover and resets the priority to -1, so a later claim with a counter of zero
    // or more wins.
    if (id == 0) {
        ctx->hover_id = 0;
        ctx->hover_priority = -1;
    } else if (ctx->widget_counter >= ctx->hover_priority) {
        // A widget takes the hover when its counter is at least the stored priority, so the later
        // of two overlapping widgets wins: priority 5 and counter 7 give the hover to this id and
        // store 7.
        ctx->hover_id = id;
        ctx->hover_priority = ctx->widget_counter;
    }
    // True only when this id holds the hover after the claim, including a hover that
    // update_control already gave it.
    return ctx->hover_id == id;
}

void draw_entry_background(Context* ctx, uint64_t id, Rect rect, uint64_t options) {
    if (options & No_Background) return;
    // The Selected colour follows the hover, so the row under the mouse shows as the current
    // choice.
    draw_rect(ctx, rect, ctx->style.color(ctx->hover_id == id ? Color_Id::Selected : Color_Id::Widget));
}

}  // namespace

uint32_t menu_item(Context* ctx, std::string_view label, std::string_view secondary, std::string_view icon,
                   uint64_t options) {
    const uint64_t id = get_id(ctx, label);
    const Rect rect = layout_next(ctx);
    // Clicked from update_control covers a press and a release on this row; the check below covers
    // a release after a press made elsewhere.
    uint32_t result = update_control(ctx, id, rect, uint32_t(options));
    const bool hovered = claim_menu_hover(ctx, id, rect);
    // A drag that started on a menu title ends here without a press on this row; Disabled and drag
    // protection both block this path.
    const bool released_here = hovered && !(options & Disabled) && ctx->io.mouse_released.has(Mouse_Button::Left) &&
                               !ctx->io.mouse_drag_protection;
    const bool activated = released_here || (result & Clicked);
    draw_entry_background(ctx, id, rect, options);
    draw_control_text_icon(ctx, id, rect, label_display_text(label), icon, ctx->style.color(Color_Id::Text),
                           Font_Id::Font_Bold, options);
    if (!secondary.empty())
        draw_control_text(ctx, rect, secondary, ctx->style.color(Color_Id::Text_Dim), Font_Id::Font,
                          options | TEXT_RIGHT);
    draw_control_highlight(ctx, id, rect, options);
    // Submitted tells the caller, and the popups close so that a nested menu cascade goes along
    // with it.
    if (activated) {
        result |= Submitted;
        close_popups(ctx);
    }
    return result;
}

uint32_t shortcut_menu_item(Context* ctx, std::string_view command, std::string_view label, std::string_view icon,
                            uint64_t options) {
    // The first registered shortcut for the command supplies the key text; with none, the
    // secondary text stays empty and nothing is drawn on the right.
    std::string key;
    for (const Shortcut_Item& item : ctx->io.shortcuts.registered) {
        if (item.command != command) continue;
        key = key_stroke_to_string(item.key_stroke);
        break;
    }
    const uint32_t result = menu_item(ctx, label, key, icon, options);
    // The command runs only on the frame the row is chosen.
    if (result & Submitted) perform_shortcut(ctx, command);
    return result;
}

void menu_link_item(Context* ctx, std::string_view label, std::string_view target) {
    if (menu_item(ctx, label, "", "", ENTRY_OPTIONS) & Submitted) follow_link(ctx, target, Text_Origin::Built_In);
    // last_rect is the row just drawn; a square as tall as the row at its right end is queued as
    // the next cell for the icon, so a 200 by 24 row at x 10 gives a 24 by 24 square at x 186.
    const Rect r = ctx->last_rect;
    queue_rect(ctx, {r.x + r.w - r.h, r.y, r.h, r.h});
    draw_icon(ctx, ctx->last_id, layout_next(ctx), "external_link_small", 0);
}

Dropdown_Choice dropdown_item(Context* ctx, std::string_view label, int64_t value, int64_t* current,
                              std::span<const std::array<int32_t, 2>> highlights) {
    bool chosen = false;
    Rect rect;
    // Without search matches this is an ordinary menu row; with them the label is drawn with its
    // matched ranges marked, so the row is built by hand from the same steps.
    if (highlights.empty()) {
        chosen = menu_item(ctx, label, "", "", ENTRY_OPTIONS) & Submitted;
        rect = ctx->last_rect;
    } else {
        const uint64_t id = get_id(ctx, label);
        rect = layout_next(ctx);
        // On this path only a click chooses, not a release after a drag.
        chosen = update_control(ctx, id, rect, ENTRY_OPTIONS) & Clicked;
        if (chosen) close_popups(ctx);
        draw_entry_background(ctx, id, rect, ENTRY_OPTIONS);
        draw_text_highlighted(ctx, rect, label_display_text(label), highlights, 0);
        draw_control_highlight(ctx, id, rect, ENTRY_OPTIONS);
    }
    // Keyboard use means the last key press came later than the last mouse press.
    const bool keyboard_used = ctx->io.last_key_press_time > ctx->io.last_mouse_press_time;
    // The current value gets the highlight colour drawn over its row while searching or after
    // keyboard use.
    if (value == *current && (!highlights.empty() || keyboard_used))
        draw_rect(ctx, rect, ctx->style.color(Color_Id::Widget_Highlight));
    if (!chosen) return Dropdown_Choice::None;
    // Same tells a re-pick of the current value from a change; current is written in both cases.
    const bool same = value == *current;
    *current = value;
    return same ? Dropdown_Choice::Same : Dropdown_Choice::Changed;
}

void separator(Context* ctx, Color_Id color) {
    const Rect cell = layout_next(ctx);
    // The cell is queued back, so the next widget takes the same cell and draws over the band.
    queue_rect(ctx, cell);
    // The band starts at x 0, is 100000 wide and is then cut to the innermost clip; with no clip
    // it stays uncut.
    Rect band{0, cell.y, 100000, cell.h};
    if (!ctx->clip_stack.empty()) band = rect_intersect(band, ctx->clip_stack.back());
    draw_rect(ctx, band, ctx->style.color(color));
}

void menu_separator(Context* ctx) {
    const Unit thin[] = {Unit::px(6)};
    layout_row(ctx, {}, thin, true);
    const Rect cell = layout_next(ctx);
    // The cell is queued back, so the line below is drawn in the same cell, over the
    // widget-coloured fill.
    queue_rect(ctx, cell);
    draw_rect(ctx, cell, ctx->style.color(Color_Id::Widget));
    const Rect line = layout_next(ctx);
    const int32_t thickness = ctx->style.size(Size_Id::Divider);
    // The line is centred: a 2 pixel divider in a 6 pixel row starts 2 pixels down.
    draw_rect(ctx, {line.x, line.y + (line.h - thickness) / 2, line.w, thickness},
              ctx->style.color(Color_Id::Dimmer));
    // The following entries get rows of menu item height again.
    const Unit item[] = {Unit::of(Size_Id::Menu_Item_Height)};
    layout_row(ctx, {}, item, true);
}

uint32_t header_button(Context* ctx, std::string_view label, std::string_view icon, std::string_view tooltip_text,
                       uint64_t options) {
    const Unit fill[] = {Unit::fill()};
    const Unit tall[] = {Unit::px(34)};
    // A 34 pixel full-width row; separator queues its cell back, so the button lands on the band.
    layout_row(ctx, fill, tall, true);
    separator(ctx, Color_Id::Background2);
    const Rect cell = layout_next(ctx);
    const int32_t shift = resolve_unit(ctx, Unit::px(4));
    // The button's cell moves 4 scaled pixels left and keeps its width.
    queue_rect(ctx, {cell.x - shift, cell.y, cell.w, cell.h});
    push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Bold));
    // No background and no highlight, so the band is the button's only fill.
    const uint32_t result = button(ctx, label, icon, options | No_Background | HIGHLIGHT_NONE);
    if (!tooltip_text.empty()) {
        // Placed as for a narrow button, so that it stands near the label.
        const Rect button_rect = ctx->last_rect;
        ctx->last_rect.w = resolve_unit(ctx, Unit::px(200));
        tooltip(ctx, tooltip_text, "", false, false);
        // The real rect comes back, so later code sees the button as it was laid out.
        ctx->last_rect = button_rect;
    }
    pop_font(ctx);
    const Unit normal[] = {Unit::of(Size_Id::Height)};
    // Rows return to the standard widget height.
    layout_row(ctx, fill, normal, true);
    return result;
}

uint32_t tab_button(Context* ctx, std::string_view label, bool selected) {
    constexpr uint64_t options = Square_Corners | TEXT_CENTER;
    if (!selected) return button(ctx, label, "", options);
    // The selected tab gets the bold font and the accent as widget fill, popped in reverse order
    // of the pushes.
    push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Bold));
    push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Accent));
    const uint32_t result = button(ctx, label, "", options);
    pop_color(ctx);
    pop_font(ctx);
    return result;
}

void shortcut_button(Context* ctx, std::string_view icon, std::string_view command, int64_t tool) {
    // The app's current tool is read through the hooks; the colour is pushed and popped under the
    // same condition, so the pair stays matched.
    const bool current = ctx->hooks.manipulator_tool(ctx->hooks.app) == tool;
    if (current) push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Accent_Background));
    // The icon names the button; "##" keeps the name out of sight.
    if (button(ctx, "##" + std::string(icon), icon, ENTRY_OPTIONS) & Clicked) perform_shortcut(ctx, command);
    if (current) pop_color(ctx);
}

}  // namespace tessel
