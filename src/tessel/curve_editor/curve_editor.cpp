/*
 * An interactive editor for a curve held as keys whose positions and values lie in 0..1, drawn in
 * a square mapped onto a layout cell. curve_editor fetches the editor's state (selection, focus,
 * zoom and pan) by id, lets a framed editor zoom and pan, runs the context menu, adds keys on
 * clicks, draws the background and the curve, then walks the keys to update interaction,
 * selection, tangent handles and per-key menus. Dragging and keyboard commands follow, and
 * deletions are collected into a set during the frame and applied once the pass is over. While the
 * curve generator window is open, its keys are shown in place of the curve, with no per-key
 * interaction or dragging. Every call ends by sorting the keys by position and recomputing
 * automatic tangents.
 */
#include "tessel/curve_editor/curve_editor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "curve/key_sampler.h"
#include "runtime/log.h"
#include "tessel/button.h"
#include "tessel/curve_editor/curve_file.h"
#include "tessel/curve_editor/curve_generator.h"
#include "tessel/curve_editor/curve_polyline.h"
#include "tessel/curve_editor/tangent_handle.h"
#include "tessel/curve_key_menu.h"
#include "tessel/dialog_box/dialog_box.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/selection/selection.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"
#include "vfsys/dialog_provider.h"

namespace tessel_curve_editor {

// Kept per editor id between frames; zoom multiplies each axis of the view, and pan is the view's
// offset in pixels from the cell's corner.
struct Curve_Editor_State {
    selection::Selection<curve::Key*> selection;
    bool focused = false;
    std::array<double, 2> zoom{1, 1};
    std::array<double, 2> pan{0, 0};
    bool panning = false;
};

namespace {

using tessel::Color_Id;
using tessel::Context;
using tessel::Modifier_Key;
using tessel::Mouse_Button;
using tessel::Rect;

// A wheel turned hard the other way would otherwise shrink the view to nothing.
constexpr double MIN_ZOOM = 0.05;
constexpr double RESET_HANDLE_LENGTH = 0.1;

// Rounds a scaled size and never returns less than 1: scale 0.2 times 3 pixels gives 0.6, which
// becomes 1.
int32_t scaled(const Context* ctx, double pixels) {
    return std::max(int32_t(std::lround(ctx->style.scale * pixels)), 1);
}

// True for any view other than scale 1 with no offset; it decides whether the outline and the
// reset badge appear.
bool zoomed(const Curve_Editor_State* s) { return s->zoom != std::array<double, 2>{1, 1} || s->pan != std::array<double, 2>{0, 0}; }

void zoom_and_pan(Context* ctx, Curve_Editor_State* s, Rect e) {
    const tessel::Io& io = ctx->io;
    const bool over = tessel::mouse_over_rect(ctx, e);
    // Panning starts only on a press of the middle button alone over the cell, and continues while
    // the middle button alone is held, even outside the cell.
    if (over && io.mouse_pressed == tessel::set_of(Mouse_Button::Middle)) s->panning = true;
    if (s->panning && io.mouse_down != tessel::set_of(Mouse_Button::Middle)) s->panning = false;
    if (s->panning)
        for (int a = 0; a < 2; ++a) s->pan[a] -= io.mouse_delta[a];
    const double steps = io.scroll_steps[1];
    if (steps == 0 || !over) return;
    const bool emulated =
        io.use_scroll_wheel_emulation && io.mouse_down == tessel::set_of(Mouse_Button::Left, Mouse_Button::Middle);
    // With wheel emulation, while left and middle are held, zoom centres on where the press began
    // rather than on the moving mouse.
    const std::array<int32_t, 2> at = emulated ? io.mouse_pressed_pos : io.mouse_pos;
    const std::array<double, 2> q{double(at[0] - e.x), double(at[1] - e.y)};
    // Each wheel step changes the zoom by 5%: +2 steps give a factor of 1.1 and -2 give 0.9.
    const double f = steps / 20 + 1;
    for (int a = 0; a < 2; ++a) {
        const double old_zoom = s->zoom[a];
        s->zoom[a] = std::max(f * old_zoom, MIN_ZOOM);
        // Keeps the point under the mouse fixed: with pan 0, zoom going from 1 to 1.1 and q = 100,
        // pan becomes 100 × 1.1 − 100 = 10, so content that moved to 110 is drawn at 100 again.
        s->pan[a] = (s->pan[a] + q[a]) * (s->zoom[a] / old_zoom) - q[a];
    }
}

const vfsys::File_Filter CURVE_FILTERS[] = {{std::string(CURVE_FILE_FILTER_NAME), {std::string(CURVE_FILE_EXTENSION)}}};

void load_with_dialog(Context* ctx, curve::Key_Array& keys) {
    // Without a file-system context the Load and Save items do nothing.
    if (ctx->vfsys_ctx == nullptr) return;
    const std::optional<std::string> path = vfsys::dialog_open_file(ctx->vfsys_ctx, "Open Curve", "", "", CURVE_FILTERS);
    // A cancelled dialog leaves the keys untouched.
    if (path) load_curve_file(ctx->vfsys_ctx, *path, keys);
}

void save_with_dialog(Context* ctx, const curve::Key_Array& keys, dialog_box::Dialog_Box* dialog) {
    if (ctx->vfsys_ctx == nullptr) return;
    const std::optional<std::string> path = vfsys::dialog_save_file(ctx->vfsys_ctx, "Save Curve", "", "", CURVE_FILTERS);
    // Returns on cancel and on success; only a failed write goes on to the log and the warning
    // dialog.
    if (!path || save_curve_file(ctx->vfsys_ctx, *path, keys)) return;
    runtime::log_error("Could not save the curve to \"{}\"", *path);
    if (dialog != nullptr)
        dialog_box::show_dialog(dialog, "Save Curve", "Could not save the curve",
                                fmt::format("The file \"{}\" could not be written.", *path), "popup_warning", {"OK"},
                                nullptr, nullptr, tessel::Text_Origin::Outside);
}

bool chosen(Context* ctx, std::string_view label) { return tessel::menu_item(ctx, label, "", "", 0) & tessel::Submitted; }

void editor_menu(Context* ctx, Curve_Editor_State* s, Rect e, curve::Key_Array& keys, dialog_box::Dialog_Box* dialog) {
    const tessel::Io& io = ctx->io;
    // The menu opens only when no widget is active, the editor has focus, the right button alone
    // was released and the press began inside the cell, so a right drag that started elsewhere
    // does not open it.
    if (ctx->active_id == 0 && s->focused && io.mouse_released == tessel::set_of(Mouse_Button::Right) &&
        tessel::rect_contains(e, io.mouse_pressed_pos[0], io.mouse_pressed_pos[1]))
        tessel::open_popup(ctx, "#context_menu");
    if (!tessel::begin_context_menu(ctx, "#context_menu")) return;
    const bool generator = chosen(ctx, "Curve Generator...");
    if (chosen(ctx, "Load...")) load_with_dialog(ctx, keys);
    if (chosen(ctx, "Save...")) save_with_dialog(ctx, keys, dialog);
    if (chosen(ctx, "Flip Horizontally")) flip_horizontally(keys);
    if (chosen(ctx, "Flip Vertically")) flip_vertically(keys);
    tessel::end_popup(ctx);
    // The generator window is opened only after end_popup, outside the context menu's own popup.
    if (generator) tessel::open_popup(ctx, CURVE_GENERATOR_WINDOW);
}

void draw_curve(Context* ctx, Rect v, const curve::Key_Array& keys, tessel::Color color) {
    // An empty curve or a view with no width draws nothing, which also keeps t below from dividing
    // by zero.
    if (keys.empty() || v.w <= 0) return;
    const tessel::Color dim = ctx->style.color(Color_Id::Dimmer);
    const int32_t d = scaled(ctx, 3);
    const double first = keys.front()->position, last = keys.back()->position;
    // Keys that the step from the previous column passed over give their own value, so
    // that steps and spikes show wherever they fall.
    curve::Key_Sampler sample(keys, curve::Key_Loop_Mode::None);
    Curve_Polyline line(ctx, float(ctx->style.scale));
    double t_prev = 0;
    // Samples every 3 scaled pixels across the view, including its right edge.
    for (int32_t x = v.x; x <= v.x + v.w; x += d) {
        const double t = double(x - v.x) / v.w;
        const double value = sample(t, t - t_prev);
        t_prev = t;
        // Value 1 sits at the top of the view and 0 at the bottom; stretches before the first key
        // or after the last are drawn in the dim colour.
        line.add({float(x), float(v.y + (1 - value) * v.h)}, t >= first && t <= last ? color : dim);
    }
    line.finish();
}

void draw_background(Context* ctx, const Curve_Editor_State* s, Rect e, Rect v, bool framed) {
    const int32_t radius = ctx->style.size(tessel::Size_Id::Corner_Radius);
    if (framed) tessel::draw_rect_rounded(ctx, e, ctx->style.color(Color_Id::Background3), radius, tessel_renderer::ALL_CORNERS);
    tessel::draw_rect_rounded(ctx, v, ctx->style.color(Color_Id::Background4), radius, tessel_renderer::ALL_CORNERS);
    // A faint outline marks a view that has been zoomed or panned.
    if (zoomed(s)) tessel::draw_rect_outline(ctx, v, {255, 255, 255, 20});
    const tessel::Color dim = ctx->style.color(Color_Id::Dimmer);
    // The dashed cross marks the middle of the view, value and position 0.5, and moves with zoom
    // and pan.
    const int32_t mx = v.x + v.w / 2, my = v.y + v.h / 2;
    tessel::draw_dashed_line(ctx, {v.x + 1, my}, {v.x + v.w, my}, dim, 3, 3);
    tessel::draw_dashed_line(ctx, {mx, v.y}, {mx, v.y + v.h}, dim, 3, 3);
}

// A 16-pixel scaled square centred on the key's point in the view, with truncation toward zero.
Rect key_rect(const Context* ctx, Rect v, const curve::Key& k) {
    const int32_t size = scaled(ctx, 16);
    return {v.x + int32_t(std::trunc(v.w * k.position)) - size / 2,
            v.y + int32_t(std::trunc((1 - k.value) * v.h)) - size / 2, size, size};
}

void key_menu(Context* ctx, Curve_Editor_State* s, curve::Key* key, std::unordered_set<curve::Key*>* doomed) {
    if (!tessel::begin_context_menu(ctx, "#key_context_menu")) return;
    // The menu acts on the whole selection, collected into a vector from the selection's entries.
    const std::vector<curve::Key*> selected = [&] {
        std::vector<curve::Key*> out;
        for (const auto& [k, on] : s->selection.selected) out.push_back(k);
        return out;
    }();
    tessel::curve_key_menu(ctx, key, selected, RESET_HANDLE_LENGTH);
    // Delete only records the keys; they are removed after the pass, while nothing is iterating
    // the array.
    if (chosen(ctx, "Delete")) doomed->insert(selected.begin(), selected.end());
    tessel::end_popup(ctx);
}

void keys_pass(Context* ctx, Curve_Editor_State* s, Rect v, curve::Key_Array& keys, tessel::Color color, bool preview,
               bool handle_clip, std::unordered_set<curve::Key*>* doomed) {
    const tessel::Color accent = ctx->style.color(Color_Id::Accent);
    const int32_t radius = ctx->style.size(tessel::Size_Id::Corner_Radius);
    const bool one_selected = s->selection.selected.size() == 1;
    for (size_t j = 0; j < keys.size(); ++j) {
        curve::Key* key = keys[j].get();
        // The key's address scopes its id, so it keeps the same id while the array is re-sorted
        // between frames.
        tessel::push_id_ptr(ctx, key);
        const Rect r = key_rect(ctx, v, *key);
        const uint64_t id = tessel::get_id(ctx, "#key");
        if (!preview) {
            const uint32_t result = tessel::update_control(ctx, id, r, 0);
            ctx->last_id = id;
            selection::update_item(ctx, &s->selection, key, r);
            // A right-button press on a key opens that key's menu.
            if ((result & tessel::Pressed) && ctx->io.mouse_pressed.has(Mouse_Button::Right))
                tessel::open_popup(ctx, "#key_context_menu");
        }
        const bool selected = selection::is_selected(s->selection, key);
        // Handles appear only when exactly one key is selected: the incoming one when the previous
        // segment is Bezier, and the outgoing one when this key's segment is Bezier and a key
        // follows.
        if (one_selected && selected) {
            const std::array<double, 2> scale{double(v.w), double(v.h)};
            if (j > 0 && segment_mode(*keys[j - 1]) == curve::Tangent_Mode::Bezier)
                tangent_handle(ctx, key, r, scale, false, handle_clip);
            if (j + 1 < keys.size() && segment_mode(*key) == curve::Tangent_Mode::Bezier)
                tangent_handle(ctx, key, r, scale, true, handle_clip);
        }
        tessel::draw_icon_image(ctx, r, "animation_curve_point", color);
        if (selected) {
            tessel::Color faint = accent;
            // The selection fill uses 20% of the accent's alpha, so 255 becomes 51.
            faint.a = uint8_t(accent.a * 0.2);
            tessel::draw_rect_rounded(ctx, r, faint, radius, tessel_renderer::ALL_CORNERS);
            tessel::draw_rect_rounded_outline(ctx, r, accent, radius, tessel_renderer::ALL_CORNERS);
        }
        if (!preview) key_menu(ctx, s, key, doomed);
        tessel::pop_id(ctx);
    }
}

// Moves the selection with the mouse, shrunk so that no selected key leaves the square.
void drag_selection(Context* ctx, Curve_Editor_State* s, Rect v) {
    // Acts only while the selection is being dragged; a view with no width or height would divide
    // by zero.
    if (!s->selection.dragging || v.w <= 0 || v.h <= 0) return;
    double dp = ctx->io.mouse_delta[0] / double(v.w);
    // Screen y grows downward while values grow upward, hence the flipped sign.
    double dv = -ctx->io.mouse_delta[1] / double(v.h);
    for (const auto& [k, on] : s->selection.selected) {
        // The key nearest an edge limits the move for every key: a key at 0.95 with dp 0.1 cuts dp
        // to 0.05, so all selected keys move together and keep their spacing.
        if (k->position + dp < 0) dp = -k->position;
        if (k->position + dp > 1) dp = 1 - k->position;
        if (k->value + dv < 0) dv = -k->value;
        if (k->value + dv > 1) dv = 1 - k->value;
    }
    for (const auto& [k, on] : s->selection.selected) {
        k->position += dp;
        k->value += dv;
    }
}

void keyboard(Context* ctx, Curve_Editor_State* s, curve::Key_Array& keys, std::unordered_set<curve::Key*>* doomed) {
    if (!s->focused) return;
    const tessel::Io& io = ctx->io;
    // Ctrl alone with A selects every key of the real curve.
    if (io.modifiers == tessel::set_of(Modifier_Key::Ctrl) && io.key_pressed.has(tessel::Key::A))
        for (const std::unique_ptr<curve::Key>& k : keys) selection::select(&s->selection, k.get());
    // Delete with no modifiers marks every selected key.
    if (io.modifiers.empty() && io.key_pressed.has(tessel::Key::Delete))
        for (const auto& [k, on] : s->selection.selected) doomed->insert(k);
}

// The last key is never deleted: a curve always has a value.
void delete_keys(Curve_Editor_State* s, curve::Key_Array& keys, const std::unordered_set<curve::Key*>& doomed) {
    for (curve::Key* k : doomed) {
        // Stops once a single key remains, so deleting everything keeps one key.
        if (keys.size() <= 1) break;
        const auto found = std::find_if(keys.begin(), keys.end(), [&](const auto& p) { return p.get() == k; });
        // A pointer not found in this array is skipped.
        if (found == keys.end()) continue;
        // Dropped from the selection first, so the selection never holds the pointer of a removed
        // key.
        s->selection.selected.erase(k);
        curve::remove_key_from_array(keys, k);
    }
}

void zoom_badge(Context* ctx, Curve_Editor_State* s, Rect e) {
    // A badge 42 by 18 scaled pixels, set 12 pixels in from the cell's top-right corner.
    const int32_t w = scaled(ctx, 42), h = scaled(ctx, 18), margin = scaled(ctx, 12);
    tessel::queue_rect(ctx, {e.x + e.w - margin - w, e.y + margin, w, h});
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.font(tessel::Font_Id::Font_Small_Bold));
    tessel::push_color(ctx, Color_Id::Widget, {255, 255, 255, 30});
    // Shows the horizontal zoom as a percentage; the part after ## keeps the button's id fixed
    // while the number changes.
    const std::string label = fmt::format("{:.0f}%##reset_zoom", s->zoom[0] * 100);
    if (tessel::button(ctx, label, "", 0) & tessel::Submitted) {
        s->zoom = {1, 1};
        s->pan = {0, 0};
    }
    tessel::tooltip(ctx, "Reset zoom and pan", "", false, false);
    tessel::pop_color(ctx);
    tessel::pop_font(ctx);
}

}  // namespace

void flip_horizontally(curve::Key_Array& keys) {
    for (const std::unique_ptr<curve::Key>& k : keys) {
        // Mirrors around 0.5; each key's incoming and outgoing tangents swap and their time deltas
        // change sign, so the handles mirror as well.
        k->position = 1 - k->position;
        std::swap(k->tangents[0], k->tangents[1]);
        for (curve::Tangent& t : k->tangents) t.delta_time = -t.delta_time;
    }
    // Mirrored positions run backwards: reversing keeps the array sorted for callers that
    // evaluate it before the editor sorts again.
    std::reverse(keys.begin(), keys.end());
}

void flip_vertically(curve::Key_Array& keys) {
    for (const std::unique_ptr<curve::Key>& k : keys) {
        k->value = 1 - k->value;
        // Mirrors values around 0.5 and turns each tangent's slope over.
        for (curve::Tangent& t : k->tangents) t.delta_value = -t.delta_value;
    }
}

void curve_editor(Context* ctx, std::string_view label, curve::Key_Array& keys, tessel::Color color, bool framed,
                  Rect* view_rect, bool handle_clip, dialog_box::Dialog_Box* dialog) {
    // The label scopes every id used below, so two editors keep separate state and separate menus.
    tessel::push_id_raw(ctx, label);
    const Rect e = tessel::layout_next(ctx);
    // Only a framed editor clips, zooms and pans; unframed, the view is exactly the cell.
    if (framed) tessel::push_clip_rect(ctx, e, true, 0);
    auto* s = tessel::get_state_object_by_id<Curve_Editor_State>(ctx, tessel::get_id(ctx, "#object"));
    const tessel::Io& io = ctx->io;

    if (framed) zoom_and_pan(ctx, s, e);
    // The cell shifted by −pan and scaled by zoom: a 200-pixel-wide cell with zoom 2 and pan 50
    // gives a 400-pixel view starting 50 pixels left of the cell.
    const Rect v = framed ? Rect{e.x - int32_t(std::trunc(s->pan[0])), e.y - int32_t(std::trunc(s->pan[1])),
                                 int32_t(std::trunc(e.w * s->zoom[0])), int32_t(std::trunc(e.h * s->zoom[1]))}
                          : e;
    // Lets the caller map positions and values onto the same screen area.
    if (view_rect != nullptr) *view_rect = v;

    editor_menu(ctx, s, e, keys, dialog);
    // Any mouse press moves the focus: a press inside the cell takes it and one outside drops it.
    if (!io.mouse_pressed.empty()) s->focused = tessel::mouse_over_rect(ctx, e);

    // The generator window is looked up without creating it; curve_generator_window runs only
    // while that window exists.
    const bool generator_open = tessel::get_window_by_id(ctx, tessel::get_id(ctx, CURVE_GENERATOR_WINDOW), tessel::No_Create) != nullptr &&
                                curve_generator_window(ctx, keys);
    const bool preview = generator_open;
    // While the generator is open its keys are drawn in place of the real curve.
    curve::Key_Array& shown = preview ? curve_generator_state(ctx)->keys : keys;

    // A double click, or a click with Shift alone, over empty space (no hovered widget) adds a key
    // at the mouse's position and value in the view.
    if (!preview && tessel::mouse_over_rect(ctx, v) && io.mouse_pressed == tessel::set_of(Mouse_Button::Left) &&
        (io.click_count == 2 || io.modifiers == tessel::set_of(Modifier_Key::Shift)) && ctx->hover_id == 0 && v.w > 0 &&
        v.h > 0)
        curve::add_key_to_array(keys, double(io.mouse_pos[0] - v.x) / v.w, 1 - double(io.mouse_pos[1] - v.y) / v.h,
                                false);

    draw_background(ctx, s, e, v, framed);
    tessel::push_clip_rect(ctx, v, true, 0);
    draw_curve(ctx, v, shown, color);
    tessel::pop_clip_rect(ctx);

    // Filled by the key menus and the keyboard, and applied only after the key pass.
    std::unordered_set<curve::Key*> doomed;
    // The key pass runs between begin_items and end_items, which bracket the selection's per-item
    // updates for this frame.
    selection::begin_items(io, &s->selection);
    keys_pass(ctx, s, v, shown, color, preview, handle_clip, &doomed);
    if (!preview) drag_selection(ctx, s, v);
    selection::end_items(ctx, &s->selection, e);
    keyboard(ctx, s, keys, &doomed);
    delete_keys(s, keys, doomed);

    // While the generator is open, a frame at 30% of the curve colour's alpha marks the view as a
    // preview.
    if (preview) {
        tessel::Color frame = color;
        frame.a = uint8_t(color.a * 0.3);
        tessel::draw_attention_rect(ctx, v, frame, 1.0);
    }
    if (zoomed(s)) zoom_badge(ctx, s, e);

    if (framed) tessel::pop_clip_rect(ctx);
    ctx->last_rect = e;
    // Sorting after every edit puts keys that were dragged past their neighbours back in order
    // before the tangents are recomputed.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a->position < b->position; });
    curve::update_auto_tangents(keys);
    tessel::pop_id(ctx);
}

}  // namespace tessel_curve_editor
