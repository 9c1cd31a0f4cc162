/*
 * Runs the body of a picker window: a search textbox on top, and below it a scrolling panel of
 * rows for the items whose labels fuzzy-match the search, best score first. State kept per label
 * id holds the list's own search text, the selected row index and a pending scroll request.
 * list_row reads and updates that state through a Row_Frame, and the body applies the scroll the
 * selected row asked for once the panel has ended. Up and Down move the selection with wraparound,
 * and Enter or a click picks a row, closes the window and copies the item out.
 */
#include "tessel/searchable_list.h"

#include <algorithm>
#include <vector>

#include "tessel/control_text.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/search.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"

namespace tessel {

namespace {

constexpr uint64_t LIST_PANEL_FLAGS = Square_Corners | No_Content_Padding | Compact_Scrollbars;
// Seconds after opening in which the window counts as just opened.
constexpr double JUST_OPENED_SECONDS = 0.1;
// A row takes the keyboard selection only from a mouse that moved this recently.
constexpr double MOUSE_MOVE_SECONDS = 0.1;

struct Filtered_Item {
    const List_Item* item = nullptr;
    int64_t score = 0;
    std::vector<Match_Range> ranges;
};

// Entries point into `items`, so the span must outlive the result. The stable sort keeps the
// caller's order among equal scores, such as two labels of the same length matched the same way.
std::vector<Filtered_Item> filter(std::span<const List_Item> items, std::string_view search) {
    std::vector<Filtered_Item> out;
    for (const List_Item& item : items) {
        Search_Result m = fuzzy_match(item.label, search);
        if (m.matched) out.push_back({&item, m.score, std::move(m.ranges)});
    }
    if (out.size() > 1)
        std::stable_sort(out.begin(), out.end(),
                         [](const Filtered_Item& a, const Filtered_Item& b) { return a.score > b.score; });
    return out;
}

// The scroll that brings the row inside the list area.
int32_t scroll_into_list(Rect row, Rect list) {
    // Negative scrolls up by how far the row's top sits above the list, and positive scrolls down
    // by how far its bottom overruns. For example, a row at y=300 with h=20 in a list at y=100
    // with h=200 gives 320 - 300 = 20.
    if (row.y < list.y) return row.y - list.y;
    if (row.y + row.h > list.y + list.h) return row.y + row.h - (list.y + list.h);
    return 0;
}

// What a row needs of the list around it.
struct Row_Frame {
    Searchable_List_State* state = nullptr;
    Rect list;             // the list's area on the screen
    bool entered = false;  // the search box reported Enter
    int32_t scroll = 0;    // what brings the selected row into view
};

// One row; true when it is chosen.
bool list_row(Context* ctx, Row_Frame* frame, const Filtered_Item& entry, int64_t index) {
    Searchable_List_State* state = frame->state;
    const Unit fill[] = {Unit::fill()};
    const Unit height[] = {Unit::of(Size_Id::Height)};
    layout_row(ctx, fill, height, true);
    if (index == state->selected) {
        separator(ctx, Color_Id::Selected);
        // The request is cleared here, so the scroll is computed once, and only in a frame where
        // the selected row is drawn.
        if (state->scroll_to_selected) {
            frame->scroll = scroll_into_list(ctx->last_rect, frame->list);
            state->scroll_to_selected = false;
        }
    }
    const Rect row = layout_next(ctx);
    queue_rect(ctx, row);
    const uint64_t id = get_id(ctx, entry.item->label);
    const uint32_t interaction = update_control(ctx, id, row, Hand_Cursor);
    // A resting mouse does not take the keyboard's selection.
    if (ctx->hover_id == id && ctx->current_time - ctx->io.last_mouse_move_time < MOUSE_MOVE_SECONDS)
        state->selected = index;

    // A nested layout inside the row: the label fills it, and the detail gets a fixed 160 px
    // column at the right only when it is not empty.
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit with_detail[] = {Unit::fill(), Unit::px(160)};
    layout_row(ctx, entry.item->detail.empty() ? std::span<const Unit>(fill) : std::span<const Unit>(with_detail),
               fill, true);
    draw_text_highlighted(ctx, layout_next(ctx), entry.item->label, highlight_ranges(entry.ranges), 0);
    if (!entry.item->detail.empty())
        draw_control_text(ctx, layout_next(ctx), entry.item->detail, ctx->style.color(Color_Id::Text_Dim), Font_Id::Font,
                          TEXT_RIGHT);
    pop_layout(ctx);
    // A click picks any row, and Enter in the search box picks only the keyboard-selected one.
    return (interaction & Clicked) || (index == state->selected && frame->entered);
}

}  // namespace

bool searchable_list_window_body(Context* ctx, std::string_view label, std::span<const List_Item> items,
                                 bool clear_on_open, std::string* search, List_Item* chosen) {
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    Searchable_List_State* state = get_state_object_by_id<Searchable_List_State>(ctx, get_id(ctx, label));
    Window* window = ctx->window_stack.back();
    // A caller's string replaces the state's own, so the search text lives with the caller.
    std::string* text = search != nullptr ? search : &state->search;
    // Every frame within the first 0.1 s after opening resets the selection to the top and asks
    // for it to be scrolled into view.
    const bool just_opened = ctx->current_time - window->open_time < JUST_OPENED_SECONDS;
    if (just_opened) {
        if (clear_on_open) *text = std::string();
        state->selected = 0;
        state->scroll_to_selected = true;
    }

    const Unit fill[] = {Unit::fill()};
    const Unit rows[] = {Unit::of(Size_Id::Height), Unit::fill()};
    layout_row(ctx, fill, rows, true);
    // The id comes from the string's address, so the same string keeps the same box across frames.
    const uint64_t box_id = get_id_ptr(ctx, text);
    if (just_opened) {
        // Typing goes into the box at once.
        ctx->active_id = box_id;
        ctx->updated_active = true;
    }
    const uint32_t box = textbox_raw(ctx, box_id, layout_next(ctx), text, "Search",
                                     Live_Update | Search_Icon | Clear_Button);
    // Filtered after the textbox ran, so this frame's typing already narrows the list.
    const std::vector<Filtered_Item> filtered = filter(items, *text);

    push_color(ctx, Color_Id::Background, Color{});
    push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    const Rect list = layout_next(ctx);
    queue_rect(ctx, list);
    begin_panel(ctx, "#items", LIST_PANEL_FLAGS);
    Panel* panel = ctx->panel_stack.back();
    // A changed search resets the selection and sets both the current and the target scroll to the
    // top, so the list jumps there.
    if (box & Changed) {
        state->selected = 0;
        panel->scroll[1] = panel->scroll_target[1] = 0;
    }

    bool chose = false;
    Row_Frame frame{state, list, (box & Submitted) != 0, 0};
    for (size_t i = 0; i < filtered.size(); ++i) {
        push_id_int(ctx, int64_t(i));
        // Only the first chosen row is taken, and the remaining rows are still drawn this frame.
        if (list_row(ctx, &frame, filtered[i], int64_t(i)) && !chose) {
            window->open = false;
            *chosen = *filtered[i].item;
            chose = true;
        }
        pop_id(ctx);
    }
    end_panel(ctx, LIST_PANEL_FLAGS);
    // The row's scroll is known only after the rows ran, so it is added to both values here.
    panel->scroll[1] += frame.scroll;
    panel->scroll_target[1] += frame.scroll;

    const Key_Set& keys = ctx->io.key_pressed;
    const auto n = int64_t(filtered.size());
    if (n > 0 && keys.has(Key::Down)) {
        // Wraps at both ends: with n=3, Down from 2 gives 0, and Up from 0 gives (0 + 3 - 1) % 3 =
        // 2.
        state->selected = (state->selected + 1) % n;
        state->scroll_to_selected = true;
    }
    if (n > 0 && keys.has(Key::Up)) {
        state->selected = (state->selected + n - 1) % n;
        state->scroll_to_selected = true;
    }
    // The first Escape leaves the search box, the next one closes the window.
    if (keys.has(Key::Escape) && ctx->active_id == 0 && ctx->last_active_id == 0) window->open = false;

    pop_size(ctx);
    pop_color(ctx);
    pop_layout(ctx);
    return chose;
}

bool searchable_list_body(Context* ctx, void* data) {
    auto* body = static_cast<Searchable_List_Body*>(data);
    return searchable_list_window_body(ctx, body->label, body->items, body->clear_on_open, body->search, &body->chosen);
}

}  // namespace tessel
