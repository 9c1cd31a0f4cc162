/*
 * Draws section headers and tab strips for docked panels. begin_section splits off a fixed-height
 * band with a splitter, clips to it and fills it. It then lays out a header row of a drag handle,
 * a free middle, an optional search cell, icon buttons and a right margin. After popping that row
 * it queues the middle cell again, so the caller's next widget lands there. The search box's open
 * flag and the tab index live in widget state under ids scoped by the section or group label, and
 * the label id stays pushed until end_section pops it.
 */
#include "tessel/section.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/font.h"
#include "tessel/shortcuts.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"

namespace tessel {

namespace {

// Logical pixels of the header row.
constexpr int32_t BAND_HEIGHT = 24, DRAG_HANDLE_WIDTH = 18, SEARCH_OPEN_WIDTH = 172, SEARCH_BUTTON_WIDTH = 20,
                  BUTTON_WIDTH = 20, RIGHT_MARGIN = 4;
constexpr uint64_t ICON_BUTTON = TEXT_CENTER | No_Background | Hand_Cursor;
constexpr uint64_t SEARCH_BOX_OPTIONS = Live_Update | Search_Icon | Clear_Button;

// No stored value, or a stored value that is not a bool, reads as false.
bool stored_bool(const Context* ctx, uint64_t id) {
    const Basic value = get_state(ctx, id, Basic{false});
    const bool* b = std::get_if<bool>(&value);
    return b != nullptr && *b;
}

// Widths in order: the handle, the fill for the middle, the search cell (wide when open), one per
// button, and the margin. For example, a closed search with two buttons gives 18, fill, 20, 20,
// 20, 4.
void header_row(Context* ctx, bool with_search, bool search_open, size_t button_count) {
    std::vector<Unit> widths{Unit::px(DRAG_HANDLE_WIDTH), Unit::fill()};
    if (with_search) widths.push_back(Unit::px(search_open ? SEARCH_OPEN_WIDTH : SEARCH_BUTTON_WIDTH));
    widths.insert(widths.end(), button_count, Unit::px(BUTTON_WIDTH));
    widths.push_back(Unit::px(RIGHT_MARGIN));
    const Unit fill[] = {Unit::fill()};
    layout_row(ctx, widths, fill, true);
}

// The search cell; whether the box is open after this frame.
bool search_cell(Context* ctx, std::string* search, bool open) {
    const bool performed = shortcut_performed(ctx, "search-section");
    const uint64_t box_id = get_id_ptr(ctx, search);
    // When closed without the shortcut, the button is shown and the function goes on only if it
    // was clicked. When open without the shortcut, the box sits in its cell. When the shortcut
    // fires, in either state, the cell is skipped and the box is reopened and focused.
    if (!open && !performed) {
        const bool clicked = button(ctx, "##search", "search", ICON_BUTTON) & Submitted;
        tooltip(ctx, "Open search box", "", false, false);
        if (!clicked) return false;
    } else if (open && !performed) {
        textbox_raw(ctx, box_id, layout_next(ctx), search, "Search", SEARCH_BOX_OPTIONS);
        // The box stays open while it has the focus or holds text; leaving it empty and unfocused
        // closes it from the next frame.
        return ctx->active_id == box_id || !search->empty();
    } else {
        layout_next(ctx);  // the cell the button or the box would have taken
    }
    // Opened this frame: the box runs out of sight to take the keyboard, and moves into its
    // wide cell from the next frame on.
    queue_rect(ctx, {});
    textbox_raw(ctx, box_id, layout_next(ctx), search, "Search", SEARCH_BOX_OPTIONS);
    ctx->active_id = box_id;
    ctx->updated_active = true;
    return true;
}

// Splits on '\n' and keeps the widest measured line, truncated to an int. The `<=` lets the last
// line, which has no newline after it, be measured. An empty text, or one ending in '\n', measures
// one empty line.
int32_t widest_line(tessel_renderer::Font* font, std::string_view text) {
    float widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, tessel_renderer::measure_text(font, text.substr(start, end - start)));
        start = end + 1;
    }
    return int32_t(widest);
}

// lround rounds halves away from zero, so 1.5 gives 2 and 2.5 gives 3.
int32_t round_half_away(double v) { return int32_t(std::lround(v)); }

}  // namespace

Section_Click begin_section(Context* ctx, std::string_view label, std::string* search,
                            std::span<const Section_Button> buttons) {
    Style& style = ctx->style;
    push_font(ctx, Font_Id::Font, style.font(Font_Id::Font_Small));
    push_id_raw(ctx, label);

    push_size(ctx, Size_Id::Divider, Unit::px(0));
    splitter(ctx, "#split", BAND_HEIGHT, false, nullptr, true);
    pop_size(ctx);
    const Rect band = layout_next(ctx);
    queue_rect(ctx, band);
    push_clip_rect(ctx, band, true, Square_Corners);
    draw_rect(ctx, band, style.color(Color_Id::Section_Header_Background));

    const uint64_t search_id = get_id(ctx, "#search");
    // Only a section given a search string has an open flag; without one the cell is never laid
    // out.
    const bool search_open = search != nullptr && stored_bool(ctx, search_id);
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    header_row(ctx, search != nullptr, search_open, buttons.size());

    Section_Click click;
    // A button pressed later in the row overwrites the handle's click, since buttons are checked
    // after it.
    if (button(ctx, "", "section_drag", TEXT_CENTER | HIGHLIGHT_NONE | No_Background) & Pressed)
        click = {-1, true};
    const Rect middle = layout_next(ctx);
    // Written every frame with what search_cell returned, so closing takes effect on the next
    // frame.
    if (search != nullptr) set_state(ctx, search_id, Basic{search_cell(ctx, search, search_open)});
    for (size_t i = 0; i < buttons.size(); ++i) {
        push_id_int(ctx, int64_t(i));
        const uint32_t result = button(ctx, "##icon", buttons[i].icon, ICON_BUTTON);
        if (!buttons[i].tooltip.empty()) tooltip(ctx, buttons[i].tooltip, "", false, false);
        pop_id(ctx);
        if (result & Pressed) click = {int64_t(i), true};
    }

    pop_size(ctx);
    pop_layout(ctx);
    // Queued after the header row is popped, so the caller's next widget takes the middle cell;
    // last_rect then reports the whole band rather than the last button.
    queue_rect(ctx, middle);
    ctx->last_rect = band;
    pop_clip_rect(ctx);
    pop_font(ctx);
    return click;
}

void end_section(Context* ctx) { pop_id(ctx); }

Tab_Group section_tab_group(Context* ctx, std::string_view label, std::span<const std::string_view> tabs,
                            int64_t requested) {
    push_id_raw(ctx, label);
    const uint64_t state_id = get_id(ctx, "#tab_idx");
    Tab_Group group;
    group.selected = requested;
    // A negative request reads the stored index, and a stored value that is not an integer reads
    // as 0.
    if (requested < 0) {
        const Basic stored = get_state(ctx, state_id, Basic{int64_t(0)});
        const int64_t* index = std::get_if<int64_t>(&stored);
        group.selected = index != nullptr ? *index : 0;
    }

    Style& style = ctx->style;
    push_font(ctx, Font_Id::Font, style.font(Font_Id::Font_Small));
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    push_size(ctx, Size_Id::Spacing_X, Unit::px(1));
    std::vector<Unit> widths;
    const int32_t padding = style.size(Size_Id::Padding_X);
    // Each width is the tab text's widest line plus padding on both sides, negated: for a 40 px
    // text with padding 6, this gives Unit::px(-52).
    for (std::string_view tab : tabs) widths.push_back(Unit::px(-(widest_line(style.font(Font_Id::Font), tab) + 2 * padding)));
    const Unit fill[] = {Unit::fill()};
    layout_row(ctx, widths, fill, true);
    std::vector<Rect> rects;
    for (size_t i = 0; i < tabs.size(); ++i) rects.push_back(layout_next(ctx));

    // Corners are drawn only for an index inside the tabs. A request of 5 with three tabs selects
    // no tab, but 5 is still stored.
    if (group.selected >= 0 && group.selected < int64_t(rects.size())) {
        const Rect t = rects[size_t(group.selected)];
        const int32_t r = style.size(Size_Id::Corner_Radius);
        const Color fill_color = style.color(Color_Id::Background);
        const Color corner_color = style.color(Color_Id::Section_Header_Background);
        // Two r by r squares just outside the selected tab's bottom-left and bottom-right corners,
        // in the header and background colours.
        draw_tab_corner(ctx, {t.x - r, t.y + t.h - r, r, r}, 8, corner_color, fill_color);
        draw_tab_corner(ctx, {t.x + t.w, t.y + t.h - r, r, r}, 7, corner_color, fill_color);
    }
    // The insets are at least 1 px: at scale 1.5, inset_x = lround(1.5) = 2 and inset_y =
    // lround(3.0) = 3.
    const int32_t inset_x = std::max(1, round_half_away(style.scale));
    const int32_t inset_y = std::max(1, round_half_away(2 * style.scale));
    for (size_t i = 0; i < tabs.size(); ++i) {
        Rect t = rects[i];
        uint32_t result = 0;
        if (int64_t(i) == group.selected) {
            push_font(ctx, Font_Id::Font, style.font(Font_Id::Font_Small_Bold));
            // The selected tab takes the background colour as its widget colour, so it joins the
            // body below it.
            push_color(ctx, Color_Id::Widget, style.color(Color_Id::Background));
            queue_rect(ctx, t);
            result = button(ctx, tabs[i], "", TEXT_CENTER | HIGHLIGHT_NONE | TEXT_NO_ELLIPSIS | Top_Corners_Only);
            pop_color(ctx);
            pop_font(ctx);
        } else {
            push_color(ctx, Color_Id::Widget, Color{});
            push_color(ctx, Color_Id::Text, style.color(Color_Id::Text_Dim));
            // Unselected tabs have no widget colour and are shrunk by the insets inside their
            // cells.
            queue_rect(ctx, {t.x + inset_x, t.y + inset_y, t.w - 2 * inset_x, t.h - 2 * inset_y});
            result = button(ctx, tabs[i], "", TEXT_CENTER | TEXT_NO_ELLIPSIS);
            pop_color(ctx);
            pop_color(ctx);
        }
        // A pressed tab becomes the selection and is stored this same frame.
        if (result & Pressed) {
            group.selected = int64_t(i);
            group.flags |= TAB_CLICKED;
        }
    }

    pop_size(ctx);
    pop_layout(ctx);
    pop_font(ctx);
    set_state(ctx, state_id, Basic{group.selected});
    pop_id(ctx);
    return group;
}

}  // namespace tessel
