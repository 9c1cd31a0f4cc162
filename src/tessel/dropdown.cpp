/*
 * Builds every dropdown on one popup routine: each entry point pushes its label as an id scope,
 * then a button toggles the popup named "#dropdown" inside that scope, so the button and
 * dropdown_menu_items resolve the same popup id per dropdown. While the popup is open,
 * dropdown_menu_items first runs the search box, then draws the rows (all items, or fuzzy matches
 * ranked best-first while the box shows), and applies the Up/Down step last. Clicks on rows and
 * steps write the caller's index in place. A per-dropdown Search_Box_State kept by the context
 * holds the search text between frames.
 */
#include "tessel/dropdown.h"

#include <algorithm>
#include <vector>

#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/dropdown_button.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/search.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/text_edit.h"
#include "tessel/textbox.h"

namespace tessel {

namespace {

// Both toggle_popup and begin_popup take this name after the caller's id scope is pushed, which
// keeps one popup per dropdown although every dropdown uses the same string.
constexpr std::string_view POPUP = "#dropdown";
// filtered_items reads the box's result: Changed moves the selection to the top match and
// Submitted closes the popup.
constexpr uint64_t SEARCH_BOX_OPTIONS = uint64_t(Top_Corners_Only) | Live_Update | Search_Icon | Clear_Button;

// Casting the count keeps the comparison signed, so -1 with count 3 is rejected instead of
// wrapping to a huge unsigned value; 3 with count 3 is rejected too.
bool valid_index(int64_t index, size_t count) { return index >= 0 && index < int64_t(count); }


// Walks the Key values numerically from A to Key_0, so it relies on the letters and digits lying
// in one contiguous run of the enum with A first and Key_0 last.
bool letter_or_digit_pressed(const Io& io) {
    for (Key k = Key::A; k <= Key::Key_0; k = Key(uint16_t(k) + 1))
        if (io.key_pressed.has(k)) return true;
    return false;
}

// Up -1, Down +1 (both 0); nothing while a modifier is held.
int64_t keyboard_step(const Io& io) {
    if (!io.modifiers.empty()) return 0;
    // Down alone gives 1, Up alone -1, and both together cancel to 0.
    return (io.key_pressed.has(Key::Down) ? 1 : 0) - (io.key_pressed.has(Key::Up) ? 1 : 0);
}

// The selection moved by `step` among `count` entries with wrap-around; from outside
// them, Down lands on the first and Up on the last.
int64_t stepped(int64_t position, int64_t step, int64_t count) {
    // Callers pass a count of at least one: all_items checks for empty items and filtered_items
    // returns early on no matches.
    if (!valid_index(position, size_t(count))) return step > 0 ? 0 : count - 1;
    const int64_t next = position + step;
    // Wrap example with 3 entries: position 0 and step -1 gives -1, so the last entry 2; position
    // 2 and step +1 gives 3, so entry 0.
    if (next < 0) return count - 1;
    if (next >= count) return 0;
    return next;
}

// An unshown box means the rows are drawn unfiltered; `text` points into the Search_Box_State kept
// by the context, so it stays valid after this returns.
struct Search_Box {
    bool shown = false;
    uint32_t result = 0;  // the text box's
    const std::string* text = nullptr;
};

// After the popup opens the box stays hidden, the list unfiltered, until a letter or
// digit is typed; from then on it shows until the popup is opened again. Its text
// outlives the popup.
Search_Box dropdown_search_box(Context* ctx) {
    const bool typed = letter_or_digit_pressed(ctx->io);
    const uint64_t state_id = get_id(ctx, "#dropdown_searchbox_state");
    // When nothing is typed and the lookup holds no state yet (monostate), return an unshown box
    // without creating the state, so a dropdown that was never searched keeps none.
    if (!typed && std::holds_alternative<std::monostate>(get_state(ctx, state_id, Basic{}))) return {};
    Search_Box_State* state = get_state_object_by_id<Search_Box_State>(ctx, state_id);
    // Must run after begin_popup, since the back of the window stack is taken to be this popup; an
    // open time equal to the current time marks the frame it opened.
    if (ctx->window_stack.back()->open_time == ctx->current_time) state->just_opened = true;
    // The box's id comes from the state object's address, so it stays the same for as long as that
    // state lives.
    const uint64_t box_id = get_id_ptr(ctx, state);
    if (typed) {
        state->just_opened = false;
        // A fresh edit with the kept text selected, so that the letter starts a new search
        // (the box may have lost the focus without running since).
        if (ctx->active_id != box_id) text_edit_begin(ctx, &ctx->text_edit_state, box_id, &state->text);
        // Made active before the box runs, so the typed character goes into it.
        ctx->active_id = box_id;
        ctx->updated_active = true;
    } else if (state->just_opened) {
        return {};
    }
    const uint32_t result = textbox_raw(ctx, box_id, layout_next(ctx), &state->text, "Search", SEARCH_BOX_OPTIONS);
    return {true, result, &state->text};
}

struct Match {
    int64_t index = 0;
    int64_t score = 0;
    std::vector<Match_Range> ranges;
};

// An empty search text keeps every item with score 0; the stable sort keeps item order among equal
// scores, e.g. scores 5, 9, 5 for items 0, 1, 2 give the order 1, 0, 2.
std::vector<Match> ranked_matches(std::span<const std::string_view> items, std::string_view text) {
    std::vector<Match> matches;
    matches.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (text.empty()) {
            matches.push_back({int64_t(i), 0, {}});
            continue;
        }
        Search_Result m = fuzzy_match(items[i], text);
        if (m.matched) matches.push_back({int64_t(i), m.score, std::move(m.ranges)});
    }
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.score > b.score; });
    return matches;
}

uint32_t item_result(Dropdown_Choice choice) {
    switch (choice) {
        case Dropdown_Choice::None: return 0;
        case Dropdown_Choice::Same: return Submitted;
        case Dropdown_Choice::Changed: return Submitted | Changed;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

// Rows are drawn in ranked order, but `*selected` always holds an index into `items`, never a
// position among the matches.
uint32_t filtered_items(Context* ctx, int64_t* selected, std::span<const std::string_view> items,
                        const Search_Box& box, int64_t step) {
    const std::vector<Match> matches = ranked_matches(items, *box.text);
    // With no matches no row is drawn, and the selection and the step are left alone.
    if (matches.empty()) return 0;
    if (box.result & Changed) *selected = matches.front().index;
    uint32_t result = 0;
    for (const Match& m : matches)
        result |= item_result(dropdown_item(ctx, items[size_t(m.index)], m.index, selected, highlight_ranges(m.ranges)));
    // The step moves through the shown matches, not through all items; a selection that is not
    // among them counts as position 0, so with 3 matches Down picks the second match and Up the
    // last.
    if (step != 0) {
        const auto at = std::find_if(matches.begin(), matches.end(), [&](const Match& m) { return m.index == *selected; });
        const int64_t position = at == matches.end() ? 0 : int64_t(at - matches.begin());
        *selected = matches[size_t(stepped(position, step, int64_t(matches.size())))].index;
    }
    if (box.result & Submitted) close_popups(ctx);
    return result;
}

// The step is applied after the rows, so a row clicked this frame sets the selection first and the
// step then starts from it; e.g. -1 with Down becomes 0.
uint32_t all_items(Context* ctx, int64_t* selected, std::span<const std::string_view> items, int64_t step) {
    uint32_t result = 0;
    for (size_t i = 0; i < items.size(); ++i) result |= item_result(dropdown_item(ctx, items[i], int64_t(i), selected, {}));
    if (step != 0 && !items.empty()) *selected = stepped(*selected, step, int64_t(items.size()));
    return result;
}

}  // namespace

// Example: items {"Linear", "Smooth"}, index 1 and "###button" give "Smooth###button"; index 5
// gives "###button".
std::string shown_item(std::span<const std::string_view> items, int64_t index, std::string_view id_suffix) {
    std::string label = valid_index(index, items.size()) ? std::string(items[size_t(index)]) : std::string();
    return label + std::string(id_suffix);
}

uint32_t dropdown_menu_items(Context* ctx, int64_t* selected, std::span<const std::string_view> items,
                             Unit popup_size) {
    // While closed nothing is drawn and the selection is untouched; end_popup below is reached
    // only when begin_popup succeeded.
    if (!begin_popup(ctx, POPUP, popup_size)) return 0;
    // Set on every frame the popup is open.
    ctx->modal_window_active = true;
    const Search_Box box = dropdown_search_box(ctx);
    const int64_t step = keyboard_step(ctx->io);
    const uint32_t result = box.shown ? filtered_items(ctx, selected, items, box, step)
                                      : all_items(ctx, selected, items, step);
    end_popup(ctx);
    return result;
}

uint32_t dropdown(Context* ctx, std::string_view label, int64_t* selected, std::span<const std::string_view> items,
                  Unit popup_size, uint64_t flags) {
    push_id_raw(ctx, label);
    // A second press closes the popup again because the button toggles it.
    if (dropdown_button(ctx, shown_item(items, *selected, "###button"), "", true, flags) & Submitted) toggle_popup(ctx, POPUP);
    const uint32_t result = dropdown_menu_items(ctx, selected, items, popup_size);
    pop_id(ctx);
    return result;
}

// Trace "_auto__x": the leading blank is dropped and the letters after blanks are raised, giving
// "Auto  X" with both inner blanks kept; word_start is cleared by any other character, so "x2y"
// gives "X2y".
std::string enum_display_name(std::string_view member) {
    std::string out;
    bool word_start = true;
    for (char c : member) {
        if (c == '_' || c == '-') c = ' ';
        if (c == ' ' && out.empty()) continue;
        if (word_start && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        word_start = c == ' ' || c == '\t' || c == '\n';
        out += c;
    }
    return out;
}

// The popup writes only a local copy of `matching`, so nothing is stored until the caller applies
// the returned choice.
Preset_Choice dropdown_preset_raw(Context* ctx, std::string_view id_label, int64_t matching,
                                  std::span<const std::string_view> names) {
    push_id_raw(ctx, id_label);
    const std::string label = matching < 0 ? std::string("Custom###button") : shown_item(names, matching, "###button");
    if (dropdown_button(ctx, label, "", true, Hand_Cursor) & Submitted) toggle_popup(ctx, POPUP);
    int64_t selection = matching;
    const uint32_t result = dropdown_menu_items(ctx, &selection, names, Unit::px(0));
    pop_id(ctx);
    // When no row reported anything the index is 0, which is also a valid preset, so callers must
    // look at `result` before using it.
    return {result != 0 ? selection : 0, result};
}

uint32_t dropdown_stepper(Context* ctx, std::string_view label, int64_t* selected,
                          std::span<const std::string_view> items) {
    push_id_raw(ctx, label);
    // The cell is split into a square of the style height at each end for the arrows and the rest
    // in the middle for the value button.
    const Rect cell = layout_next(ctx);
    const int32_t s = ctx->style.size(Size_Id::Height);
    const auto count = int64_t(items.size());
    int64_t d = *selected;

    queue_rect(ctx, {cell.x, cell.y, s, cell.h});
    // Left arrow with 3 items: 2 becomes 1; 0, -1 ("Custom") and any value above 3 become 2; 3
    // itself becomes 2 too, because the test allows d equal to count.
    if ((button(ctx, "###L", "scroll_left", Hand_Cursor | Left_Corners_Only | TEXT_NO_ELLIPSIS | TEXT_CENTER) &
         Submitted) &&
        count > 0)
        d = d > 0 && d <= count ? d - 1 : count - 1;
    queue_rect(ctx, {cell.x + cell.w - s, cell.y, s, cell.h});
    // Right arrow with 3 items: -1 becomes 0 and 1 becomes 2; 2 wraps to 0, and any value outside
    // -1..1 also becomes 0.
    if ((button(ctx, "###R", "scroll_right", Hand_Cursor | Right_Corners_Only | TEXT_NO_ELLIPSIS | TEXT_CENTER) &
         Submitted) &&
        count > 0)
        d = d >= -1 && d < count - 1 ? d + 1 : 0;
    queue_rect(ctx, {cell.x + s, cell.y, cell.w - 2 * s, cell.h});
    // The label shows the stepped value already, so the arrow's effect is visible in the same
    // frame.
    const std::string value = d < 0 ? std::string("Custom###value") : shown_item(items, d, "###value");
    if (button(ctx, value, "", Hand_Cursor | Square_Corners | TEXT_CENTER) & Submitted) toggle_popup(ctx, POPUP);

    uint32_t result = 0;
    // Arrow steps are stored at once and report Submitted | Changed; the popup then runs on the
    // new value and its bits are ORed in.
    if (d != *selected) {
        *selected = d;
        result = Submitted | Changed;
    }
    result |= dropdown_menu_items(ctx, selected, items, Unit::px(0));
    pop_id(ctx);
    return result;
}

void dropdown_multi(Context* ctx, std::string_view popup_label) {
    Color multi = ctx->style.color(Color_Id::Selected);
    // Half the alpha of the selection colour, e.g. 255 gives 127, so the button's background marks
    // the mixed state.
    multi.a = uint8_t(multi.a / 2);
    push_color(ctx, Color_Id::Widget, multi);
    if (dropdown_button(ctx, "Multi", "", true, Hand_Cursor) & Submitted) toggle_popup(ctx, popup_label);
    pop_color(ctx);
}

}  // namespace tessel
