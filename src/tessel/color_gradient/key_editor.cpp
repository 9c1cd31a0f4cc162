/*
 * Runs the gradient key editor each frame. It draws the bar, turns presses on it into new keys or
 * the bar menu, places and drags one handle per key, then applies a removal, shows the picker for
 * the selected key and stores the selection. The selected index is the only state kept between
 * frames: it is stored under SELECTION_ID inside the label's id scope and checked against the key
 * count on every read. Menu commands change the keys before the handles are drawn, while Reset
 * clears them only at the end of the frame.
 */
#include "tessel/color_gradient/key_editor.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "runtime/context.h"
#include "tessel/clipboard.h"
#include "tessel/color_gradient/key_commands.h"
#include "tessel/color_gradient/texture_cache.h"
#include "tessel/color_picker.h"
#include "tessel/color_widgets.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace tessel_color_gradient {

namespace {

using color_gradient::Color_Gradient;
using color_gradient::Key;
using tessel::Context;
using tessel::Mouse_Button;
using tessel::Rect;

constexpr uint64_t ENTRY_OPTIONS = tessel::Hand_Cursor | tessel::Square_Corners;
constexpr std::string_view SELECTION_ID = "##color_gradient_ctx";
constexpr std::string_view GRADIENT_MENU = "#gradient_context_menu";
constexpr std::string_view HANDLE_MENU = "#handle_context_menu";
constexpr std::string_view PICKER = "Color Picker";

bool chosen(Context* ctx, std::string_view label) {
    return tessel::menu_item(ctx, label, "", "", ENTRY_OPTIONS) & tessel::Submitted;
}

bool only(const tessel::Mouse_Buttons& buttons, Mouse_Button button) {
    return buttons == tessel::set_of(button);
}

// Ctrl with no other modifier, so Ctrl+Shift+C does not copy.
bool ctrl_only(const Context* ctx) { return ctx->io.modifiers == tessel::set_of(tessel::Modifier_Key::Ctrl); }

// The bar's menu; true when "Reset" was chosen.
bool gradient_menu(Context* ctx, Color_Gradient* gradient) {
    if (!tessel::begin_context_menu(ctx, GRADIENT_MENU)) return false;
    const bool reset = chosen(ctx, "Reset");
    // The reorder entries are offered only with two or more keys.
    if (gradient->keys.size() >= 2) {
        if (chosen(ctx, "Sort By Luminance")) sort_and_distribute(*gradient, Key_Order::Luminance);
        if (chosen(ctx, "Sort By Hue")) sort_and_distribute(*gradient, Key_Order::Hue);
        if (chosen(ctx, "Sort By Saturation")) sort_and_distribute(*gradient, Key_Order::Saturation);
        if (chosen(ctx, "Equally Distribute")) sort_and_distribute(*gradient, Key_Order::Position);
        if (chosen(ctx, "Shuffle")) shuffle_keys(*gradient, runtime::context().random);
        if (chosen(ctx, "Reverse")) reverse_keys(*gradient);
    }
    tessel::end_popup(ctx);
    return reset;
}

// A left press on the bar adds a key of the colour found there, unless one sits exactly
// there already or the gradient is full; a bar without width has no place to press.
void add_key_at_mouse(Context* ctx, Color_Gradient* gradient, Rect bar, int64_t* selected) {
    if (bar.w <= 0 || gradient->keys.size() >= color_gradient::max_keys) return;
    // p is the press's place along the bar: with bar x 100, width 200 and the mouse at 150 it is
    // 0.25. The new key is appended and becomes the selection.
    const double p = double(ctx->io.mouse_pos[0] - bar.x) / double(bar.w);
    for (const Key& key : gradient->keys)
        if (key.position == p) return;
    gradient->keys.push_back({color_gradient::sample(*gradient, p), p});
    *selected = int64_t(gradient->keys.size()) - 1;
}

void copy_or_paste_color(Context* ctx, Key* key) {
    const tessel::Io& io = ctx->io;
    // The copied text holds only red, green and blue; alpha is left out.
    if (ctrl_only(ctx) && io.key_pressed.has(tessel::Key::C)) tessel::set_clipboard_text(ctx, hex_text(key->color));
    if (!ctrl_only(ctx) || !io.key_pressed.has(tessel::Key::V)) return;
    const tessel::Clipboard_Value pasted = tessel::get_clipboard(ctx);
    // A typed clipboard payload is ignored. Only plain text is parsed, and a valid colour
    // overwrites the first three channels while alpha stays.
    if (pasted.type_id != tessel::CLIPBOARD_TEXT_TYPE) return;
    if (const auto rgb = parse_hex_text(pasted.bytes)) std::copy(rgb->begin(), rgb->end(), key->color.begin());
}

void draw_handle(Context* ctx, uint64_t id, Rect rect, const Key& key, bool selected) {
    // Text is read before the push so the selection border keeps the normal text colour, not the
    // key's.
    const tessel::Color text = ctx->style.color(tessel::Color_Id::Text);
    tessel::push_color(ctx, tessel::Color_Id::Text,
                       {tessel::channel_byte(key.color[0]), tessel::channel_byte(key.color[1]),
                        tessel::channel_byte(key.color[2]), 255});
    tessel::draw_icon(ctx, id, rect, "gradient_handle", 0);
    tessel::pop_color(ctx);
    if (selected) tessel::draw_icon_image(ctx, rect, "gradient_handle_border", text);
}

struct Handle_Result {
    bool pressed = false;  // some handle became active this frame
    bool remove = false;   // the selected key is to go
};

Handle_Result key_handles(Context* ctx, Color_Gradient* gradient, Rect bar, int64_t* selected) {
    const tessel::Io& io = ctx->io;
    // A handle is as wide as the style's Height and as tall as the bar. It is centred on the key's
    // x and overlaps the bar's lower edge by the resolved 4 px. For example, bar x 100, width 200,
    // position 0.5 and width 20 give x 190.
    const int32_t width = ctx->style.size(tessel::Size_Id::Height);
    const int32_t overlap = tessel::resolve_unit(ctx, tessel::Unit::px(4));
    Handle_Result out;
    for (size_t k = 0; k < gradient->keys.size(); ++k) {
        Key& key = gradient->keys[k];
        // Ids follow array slots, so after a reorder the id at slot k belongs to whatever key now
        // sits there.
        const uint64_t id = tessel::get_id(ctx, fmt::format("gradient_handle{}", k));
        Rect rect{bar.x + int32_t(std::trunc(key.position * bar.w)) - width / 2, bar.y + bar.h - overlap, width,
                  bar.h};
        const uint32_t result = tessel::update_control(ctx, id, rect, 0);
        if (result & tessel::Pressed) {
            *selected = int64_t(k);
            out.pressed = true;
            if (io.mouse_pressed.has(Mouse_Button::Right)) tessel::open_popup(ctx, HANDLE_MENU);
        }
        // While dragged, the key follows the mouse with its position clamped to 0..1, and its
        // handle is drawn at the clamped x in the same frame. A zero-width bar is skipped so the
        // division never has a zero divisor.
        if ((result & tessel::Held) && bar.w > 0) {
            const int32_t x = std::clamp(io.mouse_pos[0], bar.x, bar.x + bar.w);
            rect.x = x - width / 2;
            key.position = std::clamp(double(io.mouse_pos[0] - bar.x) / double(bar.w), 0.0, 1.0);
        }
        if (ctx->hover_id == id && only(io.mouse_pressed, Mouse_Button::Left) && io.click_count == 2)
            tessel::open_popup(ctx, PICKER);
        const bool is_selected = int64_t(k) == *selected;
        draw_handle(ctx, id, rect, key, is_selected);
        // Clipboard keys and Delete act only on the selected handle, and Delete needs no modifier
        // held.
        if (!is_selected) continue;
        copy_or_paste_color(ctx, &key);
        if (io.modifiers.empty() && io.key_pressed.has(tessel::Key::Delete)) out.remove = true;
    }
    return out;
}

// The handle's menu; true while it is open. Sets `remove` when "delete" is chosen.
bool handle_menu(Context* ctx, bool* remove) {
    if (!tessel::begin_context_menu(ctx, HANDLE_MENU)) return false;
    const bool change_color = chosen(ctx, "Change Color");
    if (tessel::shortcut_menu_item(ctx, "delete", tessel::get_command_label(ctx, "delete"), "", ENTRY_OPTIONS) &
        tessel::Submitted)
        *remove = true;
    tessel::end_popup(ctx);
    // Opened in the editor's scope, where the picker looks for its window.
    if (change_color) tessel::open_popup(ctx, PICKER);
    return true;
}

int64_t read_selection(Context* ctx, size_t key_count) {
    const tessel::Basic stored = tessel::get_state(ctx, tessel::get_id(ctx, SELECTION_ID), tessel::Basic{int64_t(-1)});
    const int64_t* index = std::get_if<int64_t>(&stored);
    // A missing value, a value of another type, or an index past the keys (for example after the
    // caller shrank the array) reads as no selection, -1.
    if (index == nullptr || *index < 0 || *index >= int64_t(key_count)) return -1;
    return *index;
}

}  // namespace

void color_gradient(Context* ctx, std::string_view label, Color_Gradient* gradient,
                    tessel::Color_Picker_Config* config) {
    tessel::push_id_raw(ctx, label);
    tessel::window_layer(ctx);
    std::vector<Key>& keys = gradient->keys;
    // The default keys are written into the caller's gradient, so an empty gradient gains two keys
    // as soon as it is shown.
    if (keys.empty()) keys = {{{0, 0, 0, 1}, 0}, {{1, 1, 1, 1}, 1}};
    int64_t selected = read_selection(ctx, keys.size());

    const Rect cell = tessel::layout_next(ctx);
    // The queued rect of twice the cell's height is what the next layout_next returns, so the
    // editor spans the cell and the space below it. The bar is its upper half.
    tessel::queue_rect(ctx, {cell.x, cell.y, cell.w, 2 * cell.h});
    const Rect editor = tessel::layout_next(ctx);
    const Rect bar{editor.x, editor.y, editor.w, editor.h / 2};

    draw_gradient(ctx, bar, *gradient);
    const uint64_t bar_id = tessel::get_id(ctx, "gradient_box");
    const uint32_t bar_result = tessel::update_control(ctx, bar_id, bar, 0);
    const tessel::Io& io = ctx->io;
    if (bar_result & tessel::Pressed) {
        if (io.mouse_pressed.has(Mouse_Button::Left)) add_key_at_mouse(ctx, gradient, bar, &selected);
        if (io.mouse_pressed.has(Mouse_Button::Right)) tessel::open_popup(ctx, GRADIENT_MENU);
    }
    // The bar menu runs before the handles, so a sort or shuffle is already drawn in the same
    // frame.
    const bool reset = gradient_menu(ctx, gradient);

    Handle_Result handles = key_handles(ctx, gradient, bar, &selected);
    const bool handle_menu_open = handle_menu(ctx, &handles.remove);

    const bool removed = handles.remove && selected >= 0 && selected < int64_t(keys.size());
    if (removed) {
        remove_key(*gradient, size_t(selected));
        selected = -1;
    }
    // No picker is shown in the frame of a removal, because the index no longer names that key.
    if (!removed && selected >= 0 && selected < int64_t(keys.size())) {
        Key& key = keys[size_t(selected)];
        tessel::color_picker_window_alpha(ctx, PICKER, std::span<double, 3>(key.color.data(), 3), &key.color[3],
                                          config);
    }

    // A press this frame on none of the bar, a handle or the open handle menu clears the selection
    // while this editor's window is the hovered one. Presses in other windows, such as the
    // picker's, keep it.
    const bool pressed_here = (bar_result & tessel::Pressed) || handles.pressed || handle_menu_open;
    const bool in_hovered_window = !ctx->window_stack.empty() && ctx->window_stack.back() == ctx->hover_window;
    if (!io.mouse_pressed.empty() && !pressed_here && in_hovered_window) selected = -1;

    // The clear comes last, so this frame's drawing still used the keys; the next call refills the
    // empty array with black to white.
    if (reset) keys.clear();
    ctx->last_id = bar_id;
    ctx->last_rect = editor;
    tessel::set_state(ctx, tessel::get_id(ctx, SELECTION_ID), tessel::Basic{selected});
    tessel::pop_id(ctx);
}

}  // namespace tessel_color_gradient
